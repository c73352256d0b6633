/*
 * Implements the shared GTK test fixture. SetUp makes sure a display and the backend exist. The
 * Make helpers create windows through the layer, and TearDown destroys the top-level ones that
 * MakeTopLevel remembered and then lets the desktop settle. Pump and WaitUntil drive the default
 * GLib main context by draining pending events and sleeping briefly, while RunMessages runs the
 * layer's own loop instead. KeyRecorder sits in a window's pre-translation and window procedure to
 * record keys, commands and position changes.
 */
#include "desktop_fixture.h"

#include <algorithm>

namespace platform::desktop::testing {

BOOL KeyRecorder::PreTranslateMessage(MSG* msg) {
    // The range also covers the character messages between key-down and key-up, so those are
    // recorded too, with their wParam as the code.
    if (msg->message < WM_KEYDOWN || msg->message > WM_SYSKEYUP) return FALSE;
    int code = static_cast<int>(msg->wParam);
    // Bit 30 of lParam is the previous key state, so repeat is set on auto-repeated key-downs and
    // on every key-up.
    keys.push_back({msg->message, code, (msg->lParam & (LPARAM{1} << 30)) != 0,
                    CurrentBackend().IsKeyDown(VK_CONTROL)});
    bool down = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    // Only key-downs are swallowed: returning TRUE stops the message, while the matching key-up
    // still passes on.
    return down && std::find(consume.begin(), consume.end(), code) != consume.end();
}

LRESULT KeyRecorder::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) commands.push_back(LOWORD(wParam));
    if (message == WM_WINDOWPOSCHANGED) ++positionChanges;
    return DefaultWindowProc(m_hWnd, message, wParam, lParam);
}

void DesktopTest::SetUp() {
    std::string whyNot;
    if (!EnsureDisplay(&whyNot)) GTEST_SKIP() << whyNot;
    if (!HasBackend()) InstallBackend(std::make_unique<GtkBackend>());
}

void DesktopTest::TearDown() {
    // Top-level windows take their children with them.
    for (HWND window : made_)
        if (Live(window) && !window->parent) DestroyWindow(window);
    made_.clear();
    // The short pump lets the destruction events reach GTK before the next test starts.
    if (HasBackend()) Pump(std::chrono::milliseconds(50));
}

GtkBackend& DesktopTest::backend() { return static_cast<GtkBackend&>(CurrentBackend()); }

void DesktopTest::Pump(std::chrono::milliseconds duration) {
    auto end = std::chrono::steady_clock::now() + duration;
    // Each round drains every pending event without blocking and then sleeps 2 ms, so a long drain
    // can run past the deadline.
    while (std::chrono::steady_clock::now() < end) {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        g_usleep(2000);
    }
}

bool DesktopTest::WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    // done() is checked before any event runs, so a condition that already holds returns true at
    // once, even with a zero limit.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        while (g_main_context_iteration(nullptr, FALSE)) {
            if (done()) return true;
        }
        g_usleep(2000);
    }
    return true;
}

void DesktopTest::RunMessages(std::chrono::milliseconds duration) {
    auto end = std::chrono::steady_clock::now() + duration;
    // Timers wake the loop so that it returns on time.
    guint tick = g_timeout_add(10, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    RunMessageLoop([&] { return std::chrono::steady_clock::now() >= end; });
    g_source_remove(tick);
}

HWND DesktopTest::MakeTopLevel(const RECT& rect, DWORD style) {
    HWND window = CreateWindowObject(WindowClass::Dialog, 0, WIDE("Test window"), style, rect, nullptr, 0);
    made_.push_back(window);
    return window;
}

HWND DesktopTest::MakeChild(HWND parent, WindowClass cls, const RECT& rect, DWORD style, const WString& text) {
    return CreateWindowObject(cls, 0, text, style | WS_CHILD, rect, parent, 0);
}

GtkWidget* DesktopTest::WidgetOf(HWND window) {
    NativeWindow* native = NativeOf(window);
    return native ? native->widget.get() : nullptr;
}

GtkWindow* DesktopTest::GtkWindowOf(HWND window) { return GTK_WINDOW(WidgetOf(window)); }

RECT DesktopTest::ScreenRect(HWND window) {
    GdkWindow* gdkWindow = gtk_widget_get_window(WidgetOf(window));
    // An unrealized widget has no GdkWindow and gives an all-zero rectangle.
    if (!gdkWindow) return RECT{};
    int x = 0, y = 0;
    gdk_window_get_origin(gdkWindow, &x, &y);
    // Right and bottom are exclusive: an origin of (10, 20) with a size of 800x600 gives {10, 20,
    // 810, 620}.
    return RECT{x, y, x + gdk_window_get_width(gdkWindow), y + gdk_window_get_height(gdkWindow)};
}

}  // namespace platform::desktop::testing
