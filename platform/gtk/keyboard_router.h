// Keys typed into the program's windows, translated into virtual keys and handed to the
// layer's core, which routes them as the Windows message loop would (the program first, then
// the focused window's own keys and the system's default handling); only what the core leaves
// reaches the widget.
#pragma once

#include "gtk_toolkit.h"

#include <bitset>

#include "backend/window_object.h"
#include "key_event_deduplicator.h"
#include "window_presenter.h"

namespace platform::desktop {

class KeyboardRouter {
public:
    explicit KeyboardRouter(WindowPresenter& presenter);

    void Attach(GtkWindow* window);
    // Puts a key event into the event queue for the window that has the focus, to be
    // processed after the current handler, like a typed key.
    void Synthesize(int virtualKey, bool up);
    bool IsDown(int virtualKey);

private:
    static gboolean OnKey(GtkWidget* widget, GdkEventKey* event, gpointer self);
    bool Route(GtkWindow* window, GdkEventKey* event);
    int VirtualKeyOf(const GdkEventKey* event);

    WindowPresenter& presenter_;
    KeyEventDeduplicator seen_;
    std::bitset<256> down_;
    guint syntheticModifiers_ = 0;
    guint32 lastTime_ = 0;
};

}  // namespace platform::desktop
