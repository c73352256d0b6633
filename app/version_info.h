// Named strings of the program's own version resource ("CompanyName", "ProductVersion", ...).
#pragma once

#include <string>

#include "crt/wide.h"

// The value, or an empty string when the resource, its string block or the value is missing.
// Reads the resource anew on every call.
WString GetVersionString(const WString& name);
