// Windows: what a browser asks of its host is declared by the platform.
#pragma once

#include "com/com.h"
#include "mshtml/webbrowser.h"

#include <docobj.h>
#include <downloadmgr.h>
#include <exdisp.h>
#include <mshtmcid.h>
#include <mshtmhst.h>
#include <servprov.h>
#include <urlmon.h>
