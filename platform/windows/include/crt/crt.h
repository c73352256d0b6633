// Windows: the C runtime is the platform's own (its wide character is WCHAR); the layer's
// additions come on top.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "crt/extensions.h"
#include "win32/types.h"
