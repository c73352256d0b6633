// The main window's template, menu, address bar layout, closing and wait cursor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crt/crt.h"
#include "mainwindow/main_window_harness.h"

namespace {

using mainwindow_test::Describe;
using mainwindow_test::MainWindowHarness;
using mainwindow_test::RectInParentClient;

// Template 102: 840 x 480 dialog units of "MS Shell Dlg" 8 point (base units 6 x 13).
constexpr LONG kClientWidth = 1260, kClientHeight = 780;
// The outer size adds two thick frame borders on each axis, plus the caption and the menu bar in
// height, to the client size. The client size itself comes from the template: 840 × 6 / 4 = 1260
// pixels wide and 480 × 13 / 8 = 780 pixels high.
constexpr LONG kWindowWidth = kClientWidth + 2 * sim::kThickFrame;
constexpr LONG kWindowHeight = kClientHeight + 2 * sim::kThickFrame + sim::kCaptionHeight + sim::kMenuHeight;

// The buffer starts zeroed, so an item with no text, such as a separator, or a failed read returns
// an empty string; longer text is cut at 127 characters.
WString MenuText(HMENU menu, int position) {
    WCHAR text[128] = {};
    GetMenuStringW(menu, static_cast<UINT>(position), text, 128, MF_BYPOSITION);
    return text;
}

TEST(MainWindowLayoutTest, TheTemplateGivesCaptionSizeAndACentredPlace) {
    MainWindowHarness harness;
    RECT window{}, client{};
    WString caption;
    DWORD style = 0;
    harness.Then([&] {
        GetWindowRect(harness.window.m_hWnd, &window);
        GetClientRect(harness.window.m_hWnd, &client);
        caption = harness.window.GetWindowText();
        style = static_cast<DWORD>(GetWindowLongW(harness.window.m_hWnd, GWL_STYLE));
    });
    harness.Run();
    EXPECT_EQ(caption, WIDE("Pelmarin"));
    EXPECT_EQ(client, (RECT{0, 0, kClientWidth, kClientHeight})) << Describe(client);
    // The window is centred on a 1280 × 1024 screen by halving the space left over on each axis;
    // integer division drops an odd pixel.
    const LONG left = (1280 - kWindowWidth) / 2, top = (1024 - kWindowHeight) / 2;
    EXPECT_EQ(window, (RECT{left, top, left + kWindowWidth, top + kWindowHeight})) << Describe(window);
    // A failing style bit is printed in hex.
    for (DWORD bit : {WS_CAPTION, WS_SYSMENU, WS_THICKFRAME, WS_MINIMIZEBOX, WS_MAXIMIZEBOX, WS_VISIBLE})
        EXPECT_TRUE(style & bit) << std::hex << bit;
}

TEST(MainWindowLayoutTest, Menu140IsAttachedWithRefreshOnTheBar) {
    struct Item {
        WString text;
        UINT id;  // 0: a separator; (UINT)-1: a submenu
    };
    // GetMenuItemID reports a submenu item as (UINT)-1, so this sentinel lets one field hold
    // either a command id or the mark of a submenu.
    const UINT popup = static_cast<UINT>(-1);
    const std::vector<Item> bar{{WIDE("File"), popup}, {WIDE("View"), popup}, {WIDE("Refresh"), 32778}, {WIDE("Compatibility"), popup},
                                {WIDE("Help"), popup}};
    // The outer list is indexed by bar position, so Refresh takes an empty placeholder entry to
    // keep the later submenus lined up with their bar items.
    const std::vector<std::vector<Item>> menus{
        {{WIDE("Internet options"), 32774}, {WIDE("Add to bookmarks"), 32771}, {WIDE("Bookmarks..."), 32772},
         {WIDE("Proxy settings..."), 32775}, {WIDE("Clear cache"), 32792}, {WIDE(""), 0}, {WIDE("Logging"), 32776},
         {WIDE("Open logs folder"), 32777}, {WIDE(""), 0}, {WIDE("Exit"), 32773}},
        {{WIDE("Actual Size\tCtrl+0"), 32791}, {WIDE("Zoom In\tCtrl+="), 32789}, {WIDE("Zoom Out\tCtrl+-"), 32790}},
        {},
        {{WIDE("IE11 (11001)"), 32779}, {WIDE("IE11 (11000)"), 32780}, {WIDE("IE10 (10001)"), 32781}, {WIDE("IE10 (10000)"), 32782},
         {WIDE("IE9   (9999)"), 32783}, {WIDE("IE9   (9000)"), 32784}, {WIDE("IE8   (8888)"), 32785}, {WIDE("IE8   (8000)"), 32786},
         {WIDE("IE7   (7777)"), 32787}, {WIDE("IE7   (7000)"), 32788}},
        {{WIDE("About"), 32793}},
    };
    MainWindowHarness harness;
    harness.Then([&] {
        HMENU menu = GetMenu(harness.window.m_hWnd);
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(GetMenuItemCount(menu), static_cast<int>(bar.size()));
        for (std::size_t i = 0; i < bar.size(); ++i) {
            SCOPED_TRACE(text::ToUtf8(bar[i].text));
            const int position = static_cast<int>(i);
            EXPECT_EQ(MenuText(menu, position), bar[i].text);
            EXPECT_EQ(GetMenuItemID(menu, position), bar[i].id);
            HMENU sub = GetSubMenu(menu, position);
            // A submenu must exist exactly where the bar entry is marked as a popup; a command on
            // the bar has none.
            EXPECT_EQ(sub != nullptr, bar[i].id == popup);
            if (!sub) continue;
            ASSERT_EQ(GetMenuItemCount(sub), static_cast<int>(menus[i].size()));
            for (std::size_t j = 0; j < menus[i].size(); ++j) {
                const int at = static_cast<int>(j);
                EXPECT_EQ(MenuText(sub, at), menus[i][j].text) << j;
                EXPECT_EQ(GetMenuItemID(sub, at), menus[i][j].id) << j;
                if (menus[i][j].id == 32776) continue;  // the Logging mark follows the switch
                // Apart from Logging, every item starts neither checked nor grayed.
                EXPECT_EQ(GetMenuState(sub, static_cast<UINT>(at), MF_BYPOSITION) & (MF_CHECKED | MF_GRAYED), 0u) << j;
            }
        }
    });
    harness.Run();
}

TEST(MainWindowLayoutTest, TheLoggingCheckMarkFollowsTheLogsSwitch) {
    for (bool logs : {false, true}) {
        SCOPED_TRACE(logs ? "logging on" : "logging off");
        MainWindowHarness harness;
        // The switch is set before Run, so the window builds its menu with it already in place.
        harness.window.enableLogging = logs;
        UINT state = 0;
        bool loggingOn = false;
        harness.Then([&] {
            // MF_BYCOMMAND finds the item by its id, searching through the submenus, so its bar
            // position does not matter.
            state = GetMenuState(GetMenu(harness.window.m_hWnd), 32776, MF_BYCOMMAND);
            loggingOn = IsLoggingEnabled();
        });
        harness.Run();
        EXPECT_EQ((state & MF_CHECKED) != 0, logs);
        EXPECT_EQ(loggingOn, logs);
    }
}

TEST(MainWindowLayoutTest, TheAddressBarLiesOnTopAndTheBrowserBelowIt) {
    MainWindowHarness harness;
    harness.Then([&] {
        HWND bar = GetDlgItem(harness.window.m_hWnd, 0xE804);
        HWND browser = GetDlgItem(harness.window.m_hWnd, 102);
        HWND box = GetDlgItem(harness.window.m_hWnd, 1004);
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(browser, nullptr);
        ASSERT_NE(box, nullptr);
        // The bar takes a band 27 pixels high across the full client width, and the browser fills
        // everything below it; the two together cover the client area with no gap.
        EXPECT_EQ(RectInParentClient(bar), (RECT{0, 0, kClientWidth, 27})) << Describe(RectInParentClient(bar));
        EXPECT_EQ(RectInParentClient(browser), (RECT{0, 27, kClientWidth, kClientHeight}))
            << Describe(RectInParentClient(browser));
        EXPECT_TRUE(IsWindowVisible(bar));
        EXPECT_TRUE(IsWindowVisible(box));
        EXPECT_TRUE(GetWindowLongW(bar, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
        EXPECT_TRUE(GetWindowLongW(harness.Edit(), GWL_STYLE) & WS_TABSTOP);
        EXPECT_TRUE(GetWindowLongW(browser, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);
        // The simulated bar records its bands; there must be exactly one, labelled and holding the
        // address box, with no gripper.
        ASSERT_EQ(bar->bands.size(), 1u);
        EXPECT_EQ(bar->bands[0].text, WIDE("Address:"));
        EXPECT_EQ(bar->bands[0].child, box);
        EXPECT_EQ(bar->bands[0].style, RBBS_NOGRIPPER);
    });
    harness.Run();
}

TEST(MainWindowLayoutTest, ResizingLaysTheBarAndTheBrowserOutAgain) {
    struct Case {
        RECT window;
    };
    // The third case is the full 1280 × 1024 screen; the second is far smaller than the template.
    const Case cases[] = {{{100, 50, 1000, 750}}, {{0, 0, 400, 300}}, {{10, 10, 1290, 1034}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.window));
        MainWindowHarness harness;
        RECT client{}, bar{}, browser{};
        // MoveByUser resizes the window the way a user drag would, so the window's own relayout
        // runs in response rather than the test placing the children.
        harness.Then([&] { harness.desktop.MoveByUser(harness.window.m_hWnd, c.window); });
        harness.Then([&] {
            GetClientRect(harness.window.m_hWnd, &client);
            bar = RectInParentClient(GetDlgItem(harness.window.m_hWnd, 0xE804));
            browser = RectInParentClient(GetDlgItem(harness.window.m_hWnd, 102));
        });
        harness.Run();
        // The client width follows the new outer width less both frames; in the first case that is
        // 900 − 2 × kThickFrame.
        EXPECT_EQ(client.right, c.window.right - c.window.left - 2 * sim::kThickFrame);
        EXPECT_EQ(bar, (RECT{0, 0, client.right, 27})) << Describe(bar);
        EXPECT_EQ(browser, (RECT{0, 27, client.right, client.bottom})) << Describe(browser);
    }
}

TEST(MainWindowLayoutTest, CloseEndsTheWindowButTheOkAndCancelCommandsDoNot) {
    MainWindowHarness harness;
    HWND window = nullptr;
    bool aliveAfterCommands = false;
    bool ranAfterClose = false;
    harness.Then([&] {
        window = harness.window.m_hWnd;
        // Plain OK and Cancel commands are posted as well; a default dialog would end on either of
        // them, but this window must survive both.
        PostMessageW(window, WM_COMMAND, IDOK, 0);
        PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
    });
    harness.Then([&] {
        aliveAfterCommands = IsWindow(window) && IsWindowVisible(window);
        harness.desktop.ClickClose(window);
    });
    harness.Then([&] { ranAfterClose = true; });
    // DoModal runs the message loop in which the steps execute, and it returns only when the
    // window closes.
    INT_PTR result = harness.window.DoModal();
    EXPECT_TRUE(aliveAfterCommands);
    EXPECT_EQ(result, 0) << "WM_CLOSE ends the dialog with 0";
    // The step after the close never runs, which shows that the loop stopped at the close itself.
    EXPECT_FALSE(ranAfterClose) << "the loop ended at the close";
    EXPECT_FALSE(IsWindow(window));
}

TEST(MainWindowLayoutTest, TheWaitCursorEndsAtTheFirstCompletedDocument) {
    MainWindowHarness harness;
    // Starting at a refused address means no document completes at start, so the wait cursor must
    // still be showing when the first step runs.
    harness.window.startUrl = WIDE("mailto:nobody@example.com");  // refused: no document completes
    harness.desktop.AnswerMessageBox(IDCANCEL);
    bool waitingBefore = false, waitingAfter = true;
    harness.Then([&] {
        waitingBefore = harness.desktop.waitCursor;
        harness.Engine().ClickLink(mainwindow_test::kStartUrl);
    });
    // The click loads the start page, which is the first document to complete; by this step the
    // cursor has been restored.
    harness.Then([&] { waitingAfter = harness.desktop.waitCursor; });
    harness.Run();
    EXPECT_TRUE(waitingBefore) << "the wait cursor shows from the window's start";
    EXPECT_FALSE(waitingAfter);
}

}  // namespace
