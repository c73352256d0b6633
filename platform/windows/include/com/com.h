// Windows: COM is the platform's own.
#pragma once

#include "win32/types.h"

#include <objbase.h>
#include <oleauto.h>
