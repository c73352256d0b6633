// Windows: the API calls the program makes are the platform's own.
#pragma once

#include "win32/constants.h"
#include "win32/types.h"

#include <shellapi.h>
#include <winver.h>
