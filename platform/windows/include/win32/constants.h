// Windows: the documented constants come with the platform's headers.
#pragma once

#include "win32/types.h"

#include <commctrl.h>
#include <shlobj.h>
