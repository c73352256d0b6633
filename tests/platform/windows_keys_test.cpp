// Keys the program's pre-translation leaves, as the message loop goes on with them: the
// focused window's own keys (a browser control's zoom and reload) and the system's default
// Alt+F4. The rules are the layer's own, so the simulated desktop shows what the desktop
// backend does.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/browser_control.h"
#include "windows_test_support.h"

namespace {

using windows_test::Child;
using windows_test::kFramedStyle;
using windows_test::RecordingWindow;
using windows_test::TopLevel;

constexpr RECT kRect{0, 0, 300, 200};
constexpr UINT kSentinel = WM_USER + 7;

// A window whose pre-translation takes the keys it is told to.
class TakingWindow final : public RecordingWindow {
public:
    using RecordingWindow::RecordingWindow;
    BOOL PreTranslateMessage(MSG* msg) override {
        const bool down = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
        return down && std::count(take.begin(), take.end(), static_cast<int>(msg->wParam)) ? TRUE : FALSE;
    }
    std::vector<int> take;
};

// A press of key in the focused window with the modifiers held; true when the key was used.
bool Press(sim::Desktop& desktop, const std::vector<int>& held, int key) {
    for (int modifier : held) desktop.HoldKey(modifier, true);
    const bool taken = desktop.PressKey(key);
    for (int modifier : held) desktop.HoldKey(modifier, false);
    return taken;
}

std::size_t Count(const RecordingWindow& window, UINT message) {
    return static_cast<std::size_t>(std::count_if(window.received.begin(), window.received.end(),
                                                  [&](const auto& r) { return r.message == message; }));
}

// Runs the loop until everything posted so far has arrived.
void RunPosted(RecordingWindow& sentinel) {
    PostMessageW(sentinel.m_hWnd, kSentinel, 0, 0);
    ASSERT_TRUE(platform::RunMessageLoop([&] { return Count(sentinel, kSentinel) > 0; }));
}

TEST(WindowsKeysTest, AltF4LeftByTheProgramClosesTheTopLevelWindowOfTheFocus) {
    struct Case {
        const char* what;
        std::vector<int> held;
        int key;
        bool programTakes;
        bool closes;
    };
    const Case cases[] = {
        {"Alt+F4", {VK_MENU}, VK_F4, false, true},
        {"Ctrl+Alt+F4", {VK_CONTROL, VK_MENU}, VK_F4, false, false},
        {"F4", {}, VK_F4, false, false},
        {"Alt+F5", {VK_MENU}, VK_F5, false, false},
        {"Alt+F4 that the program takes", {VK_MENU}, VK_F4, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::Session session;
        RecordingWindow sentinel(TopLevel(kFramedStyle, kRect));
        TakingWindow top(TopLevel(kFramedStyle, kRect));
        if (c.programTakes) top.take = {c.key};
        HWND field = Child(top.m_hWnd, kRect, 1);
        SetFocus(field);
        EXPECT_EQ(Press(session.desktop, c.held, c.key), c.closes || c.programTakes);
        RunPosted(sentinel);
        EXPECT_EQ(Count(top, WM_CLOSE), c.closes ? 1u : 0u);
    }
}

TEST(WindowsKeysTest, ABrowsersOwnKeysZoomAndReloadWhenTheProgramLeavesThem) {
    sim::Session session;
    TakingWindow host(TopLevel(kFramedStyle, kRect));
    HWND window = platform::CreateControlWindow(platform::WindowClass::Browser, 0, WIDE(""), WS_VISIBLE, kRect,
                                                host.m_hWnd, 102);
    auto* control = new platform::BrowserControl(window, nullptr);
    control->Start();
    sim::Engine* engine = session.desktop.EngineOf(window);
    ASSERT_NE(engine, nullptr);
    SetFocus(window);

    struct Step {
        std::vector<int> held;
        int key;
        bool hostTakes;
        bool taken;
        int zoomAfter;
        int refreshesAfter;
    };
    const Step steps[] = {
        {{VK_CONTROL}, VK_ADD, false, true, 1, 0},
        {{VK_CONTROL}, VK_OEM_PLUS, false, true, 2, 0},
        {{VK_CONTROL}, VK_SUBTRACT, false, true, 1, 0},
        {{VK_CONTROL}, VK_OEM_MINUS, false, true, 0, 0},
        {{VK_CONTROL}, VK_SUBTRACT, false, true, -1, 0},
        {{VK_CONTROL}, VK_NUMPAD0, false, true, 0, 0},
        {{}, VK_ADD, false, false, 0, 0},                      // the page's
        {{VK_CONTROL, VK_MENU}, VK_ADD, false, false, 0, 0},   // a system key, not the browser's
        {{VK_CONTROL}, VK_ADD, true, true, 0, 0},              // the program took it first
        {{}, VK_F5, false, true, 0, 1},
        {{VK_CONTROL}, '0', false, true, 0, 1},
    };
    for (const Step& p : steps) {
        SCOPED_TRACE(p.key);
        host.take = p.hostTakes ? std::vector<int>{p.key} : std::vector<int>{};
        EXPECT_EQ(Press(session.desktop, p.held, p.key), p.taken);
        EXPECT_EQ(engine->zoomLevel, p.zoomAfter);
        EXPECT_EQ(engine->refreshes, p.refreshesAfter);
    }
    EXPECT_EQ(std::count(engine->keysReceived.begin(), engine->keysReceived.end(), VK_ADD), 2)
        << "keys the browser left reach the page";
    control->Release();
}

}  // namespace
