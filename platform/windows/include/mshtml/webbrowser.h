// Windows: the WebBrowser control's interfaces, events and constants are the platform's own.
#pragma once

#include "com/com.h"
#include "com/connection_points.h"

#include <docobj.h>
#include <exdisp.h>
#include <exdispid.h>
