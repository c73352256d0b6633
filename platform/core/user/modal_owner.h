// Which window a dialog without a parent belongs to. A browser's page asking the user
// something (a login) is answered over the window that shows the page, be it the main
// window or a popup: its dialog is owned by, centred on and modal for that window.
#pragma once

#include "win32/types.h"

namespace platform {

// While it lives, the top-level window of `window` is the one asking. Scopes nest.
class AskingWindowScope {
public:
    explicit AskingWindowScope(HWND window);
    ~AskingWindowScope();
    AskingWindowScope(const AskingWindowScope&) = delete;
    AskingWindowScope& operator=(const AskingWindowScope&) = delete;

private:
    HWND previous_;
};

// The owner of a modal dialog that was given no parent: the asking window when there is
// one still alive, else fallback (the application's main window). Never the dialog itself.
HWND ModalOwnerWithoutParent(HWND dialog, HWND fallback);

}  // namespace platform
