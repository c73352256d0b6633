// Windows: the basic types and constants are the platform's own. This folder comes first on
// the Windows include path; each of its headers takes the place of the header of the same
// name in platform/include, includes the platform's headers and adds only what the program
// uses of this layer beyond them. The build defines UNICODE, NOMINMAX and the Windows
// version the program needs.
#pragma once

#include <windows.h>

#include "crt/wide.h"

static_assert(sizeof(WCHAR) == 2 && sizeof(DWORD) == 4 && sizeof(LONG) == 4, "the types of the Windows API");
