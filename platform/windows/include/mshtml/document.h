// Windows: the document interfaces are the platform's own.
#pragma once

#include "com/com.h"

#include <mshtml.h>
