// Windows: connection points are the platform's; the framework adds its two helpers.
#pragma once

#include "com/com.h"

#include <ocidl.h>
#include <olectl.h>  // the connection points' results (CONNECT_E_*), as the layer's header gives them

// The framework's helpers: find the connection point for iid on source and advise or
// unadvise sink with it.
HRESULT AtlAdvise(IUnknown* source, IUnknown* sink, REFIID iid, DWORD* cookie);
HRESULT AtlUnadvise(IUnknown* source, REFIID iid, DWORD cookie);
