// The Flash control at start-up: whether its class is registered, where the private module
// lies, and the module loaded and activated, for this process or system-wide.
#pragma once

#include "crt/wide.h"
#include "win32/api.h"

namespace startup {
// The Flash class key opened for reading, its default value read (and not used); null when
// the class is not registered. The caller closes the key.
HKEY OpenFlashClassKey();

// The private module's path: the program's own folder (with its backslash) and the module's
// name, within MAX_PATH characters. Empty when the program's path is unknown or too long.
WString FlashModulePath();

// Loads the module (never unloaded) and activates it: for this process only through
// DllLocalRegister(0), success above 0; system-wide through DllRegisterServer, success only
// on S_OK. An empty path, a file that does not load and a missing export are failures.
bool ActivateFlash(const WString& modulePath, bool systemWide);
}  // namespace startup
