// A key the program's pre-translation left goes on as the message loop would dispatch it: to
// the focused window's own handling (a browser control's keys), then to the system's default
// handling. Both backends report keys through the core, so every desktop gets the same rules.
#pragma once

#include "win32/api.h"

namespace platform {

// Alt+F4 (without Ctrl) closes the focused window's top-level window, as its system menu's
// Close does. True when the key was used; a backend then keeps it from the native widget.
bool DispatchUnhandledKey(const MSG& msg);

}  // namespace platform
