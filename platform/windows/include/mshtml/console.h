// Windows: the developer console's receiver interface is the platform's own.
#pragma once

#include "mshtml/document.h"
