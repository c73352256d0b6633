/*
 * Nested scopes set and restore one file-wide asking top-level window, which becomes the owner of
 * dialogs that have no parent for as long as it lives.
 */
#include "user/modal_owner.h"

#include "layer/window_manager.h"

namespace platform {
namespace {

HWND asking = nullptr;  // user-interface thread only

HWND TopLevelOf(HWND window) {
    WindowObject* w = Live(window);
    while (w && w->parent) w = Live(w->parent);
    return w;
}

}  // namespace

AskingWindowScope::AskingWindowScope(HWND window) : previous_(asking) { asking = TopLevelOf(window); }

AskingWindowScope::~AskingWindowScope() { asking = previous_; }

HWND ModalOwnerWithoutParent(HWND dialog, HWND fallback) {
    // A destroyed asking window counts as none, so the fallback is used; neither choice may be the
    // dialog itself.
    if (HWND window = Live(asking) ? asking : nullptr; window && window != dialog) return window;
    return fallback != dialog ? fallback : nullptr;
}

}  // namespace platform
