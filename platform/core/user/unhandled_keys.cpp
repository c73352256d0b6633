/*
 * A browser control may claim a key first; otherwise only Alt+F4 without Ctrl is used, and it
 * closes the focused window's top-level window.
 */
#include "user/unhandled_keys.h"

#include "engine/browser_control.h"
#include "layer/window_manager.h"

namespace platform {

bool DispatchUnhandledKey(const MSG& msg) {
    WindowObject* window = Live(msg.hwnd);
    if (!window) return false;
    if (window->cls == WindowClass::Browser && window->browser && window->browser->OwnKey(msg)) return true;
    const bool control = (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
    if (msg.message == WM_SYSKEYDOWN && msg.wParam == static_cast<WPARAM>(VK_F4) && !control) {
        WindowObject* top = window;
        while (top->parent) top = top->parent;
        // Posted rather than sent, so the close runs later from the message loop.
        PostMessageW(top, WM_CLOSE, 0, 0);
        return true;
    }
    return false;
}

}  // namespace platform
