// Windows: the fixed part of a version-information block and its constants are the
// platform's own.
#pragma once

#include "win32/types.h"

#include <winver.h>
