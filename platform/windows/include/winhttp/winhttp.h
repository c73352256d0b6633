// Windows: the HTTP services are the platform's own. The Internet functions' header
// (wininet/wininet.h) cannot be included in the same translation unit.
#pragma once

#include "win32/types.h"

#include <winhttp.h>
