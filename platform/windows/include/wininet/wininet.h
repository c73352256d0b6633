// Windows: the Internet functions are the platform's own. The HTTP services' header
// (winhttp/winhttp.h) cannot be included in the same translation unit.
#pragma once

#include "win32/types.h"

#include <wininet.h>
