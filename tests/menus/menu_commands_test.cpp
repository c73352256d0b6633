// The main window's menu: its items as the resource defines them, and what each of the main
// window's own commands does.
#include <gtest/gtest.h>

#include <optional>

#include "crt/crt.h"
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#include "layer/paths.h"
#include "popups/main_window_fixture.h"
#include "support/scoped_resource.h"
#include "win32/resource_registry.h"
#include "win32/version_block.h"

namespace {

using namespace mainwindow;
using testing_support::MainWindowTest;
using testing_support::ScopedResource;

// ---- The menu -----------------------------------------------------------------------------

struct Item {
    // The id is 0 both for a separator and for a submenu.
    UINT id;  // 0 for a separator or a submenu
    const WCHAR* text;
};
struct BarEntry {
    const WCHAR* text;
    // Used only when the item list is empty, which marks a command placed directly on the bar.
    UINT id;                  // a command on the bar itself
    std::vector<Item> items;  // a submenu's items
};

// The buffer starts zeroed, so a separator or a failed read yields an empty string.
WString ItemText(HMENU menu, UINT position) {
    WCHAR text[256] = {};
    ::GetMenuStringW(menu, position, text, static_cast<int>(std::size(text)), MF_BYPOSITION);
    return text;
}

TEST_F(MainWindowTest, MenuBarHoldsEveryCommandInOrderWithRefreshOnTheBar) {
    const std::vector<BarEntry> expected{
        {WIDE("File"), 0,
         {{32774, WIDE("Internet options")}, {32771, WIDE("Add to bookmarks")}, {32772, WIDE("Bookmarks...")},
          {32775, WIDE("Proxy settings...")}, {32792, WIDE("Clear cache")}, {0, WIDE("")}, {32776, WIDE("Logging")},
          {32777, WIDE("Open logs folder")}, {0, WIDE("")}, {32773, WIDE("Exit")}}},
        {WIDE("View"), 0, {{32791, WIDE("Actual Size\tCtrl+0")}, {32789, WIDE("Zoom In\tCtrl+=")}, {32790, WIDE("Zoom Out\tCtrl+-")}}},
        {WIDE("Refresh"), 32778, {}},
        {WIDE("Compatibility"), 0,
         {{32779, WIDE("IE11 (11001)")}, {32780, WIDE("IE11 (11000)")}, {32781, WIDE("IE10 (10001)")}, {32782, WIDE("IE10 (10000)")},
          {32783, WIDE("IE9   (9999)")}, {32784, WIDE("IE9   (9000)")}, {32785, WIDE("IE8   (8888)")}, {32786, WIDE("IE8   (8000)")},
          {32787, WIDE("IE7   (7777)")}, {32788, WIDE("IE7   (7000)")}}},
        {WIDE("Help"), 0, {{32793, WIDE("About")}}},
    };
    OpenMainWindow();
    HMENU bar = Menu();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(::GetMenuItemCount(bar), static_cast<int>(expected.size()));
    for (UINT i = 0; i < expected.size(); ++i) {
        const BarEntry& entry = expected[i];
        EXPECT_EQ(ItemText(bar, i), entry.text);
        HMENU sub = ::GetSubMenu(bar, static_cast<int>(i));
        if (entry.items.empty()) {
            EXPECT_EQ(sub, nullptr) << "a command on the bar";
            EXPECT_EQ(::GetMenuItemID(bar, static_cast<int>(i)), entry.id);
            continue;
        }
        ASSERT_NE(sub, nullptr);
        ASSERT_EQ(::GetMenuItemCount(sub), static_cast<int>(entry.items.size())) << text::ToUtf8(ItemText(bar, i));
        for (UINT j = 0; j < entry.items.size(); ++j) {
            UINT state = ::GetMenuState(sub, j, MF_BYPOSITION);
            // For separators, only the separator flag is checked; their id and text are not
            // compared.
            if (entry.items[j].id == 0) {
                EXPECT_NE(state & MF_SEPARATOR, 0u) << "item " << j;
                continue;
            }
            EXPECT_EQ(::GetMenuItemID(sub, static_cast<int>(j)), entry.items[j].id);
            EXPECT_EQ(ItemText(sub, j), entry.items[j].text);
            EXPECT_EQ(state & (MF_CHECKED | MF_GRAYED), 0u) << "nothing starts checked or disabled";
        }
    }
}

// ---- About --------------------------------------------------------------------------------

VersionInfoContent VersionWith(std::optional<WString> productVersion) {
    // Builds a US English Unicode version block whose string table carries company, internal and
    // product names. ProductVersion is added only when one is given, so passing nullopt leaves
    // that string out entirely.
    VersionInfoContent content;
    std::vector<VersionString> strings{{WIDE("CompanyName"), WIDE("Quendris")}, {WIDE("InternalName"), WIDE("Pelmarin.exe")},
                                       {WIDE("ProductName"), WIDE("Pelmarin")}};
    if (productVersion) strings.push_back({WIDE("ProductVersion"), *productVersion});
    content.stringTables = {VersionStringTable{WIDE("040904B0"), strings}};
    content.translations = std::vector<VersionTranslation>{{0x0409, 0x04B0}};
    return content;
}

TEST_F(MainWindowTest, AboutShowsProductNameAndVersionOnTwoLines) {
    struct Case {
        const char* name;
        std::optional<std::optional<WString>> productVersion;  // outer nullopt: the program's own resource
        WString text;
    };
    // An empty ProductVersion and a missing one produce the same text: the second line ends right
    // after "Version: ".
    const Case cases[] = {
        {"the program's resource", std::nullopt, WIDE("Pelmarin\r\nVersion: 1.1.1")},
        {"an empty product version", std::optional<WString>(WIDE("")), WIDE("Pelmarin\r\nVersion: ")},
        {"no product version", std::optional<WString>(std::nullopt), WIDE("Pelmarin\r\nVersion: ")},
    };
    OpenMainWindow();
    for (const Case& c : cases) {
        // The replacement lives for one loop iteration only, so each case sees just its own
        // version block, and the first case sees the program's own resource.
        std::optional<ScopedResource> replaced;
        // The replacement is installed as version resource 1 in language 0x0409, built from the
        // case's product version.
        if (c.productVersion) replaced.emplace(RT_VERSION, 1, 0x0409, BuildVersionInfoBlock(VersionWith(*c.productVersion)));
        desktop.messageBoxes.clear();
        Choose(ID_ABOUT);
        ASSERT_EQ(desktop.messageBoxes.size(), 1u) << c.name;
        const sim::MessageBoxShown& box = desktop.messageBoxes[0];
        EXPECT_EQ(box.text, c.text) << c.name;
        EXPECT_EQ(box.caption, WIDE("Application Info"));
        // The About box is owned by the main window, unlike the unowned question and restart
        // boxes.
        EXPECT_EQ(box.owner, Main());
        EXPECT_EQ(box.type, MB_ICONINFORMATION | MB_OK);
    }
}

// ---- Exit ---------------------------------------------------------------------------------

// Exit does no clean-up by design: what the window holds is still allocated when the process
// ends, which a leak checker would report as the child's failure.
class LeakCheckPause {
public:
#if defined(__SANITIZE_ADDRESS__)
    // Under AddressSanitizer, leak checking is switched off for the object's lifetime, so the
    // exiting child is not failed for the memory it still holds; in other builds the class is
    // empty.
    LeakCheckPause() { __lsan_disable(); }
    ~LeakCheckPause() { __lsan_enable(); }
#endif
};

TEST_F(MainWindowTest, ExitEndsTheProcessAtOnceWithStatusZeroAndTheLogComplete) {
    [[maybe_unused]] LeakCheckPause noLeakCheck;
    OpenMainWindow();
    // The block runs in a child process. If Exit returned, the child would write to stderr and
    // abort, failing both the exit-code check and the "^$" check that stderr stays empty.
    EXPECT_EXIT(
        {
            Choose(ID_LOGGING);
            LogMessage(LogLevel::Info, nullptr, "the last message before Exit\n");
            Choose(ID_EXIT);
            std::fputs("still running after Exit\n", stderr);
            std::abort();
        },
        ::testing::ExitedWithCode(0), "^$");
    // The parent reads the log after the child has ended, so whatever the child wrote must already
    // be in the file.
    std::string log = LogText();
    ASSERT_FALSE(log.empty()) << "the child's log file";
    const std::string last = "the last message before Exit\r\n";
    ASSERT_GE(log.size(), last.size());
    // Log lines end in "\r\n", and the message written just before Exit must be the very last text
    // in the file.
    EXPECT_EQ(log.substr(log.size() - last.size()), last) << "nothing is written for the exit itself";
}

// ---- Refresh, Internet options ---------------------------------------------------------------

TEST_F(MainWindowTest, RefreshReloadsThroughTheBrowserAndNothingElse) {
    OpenMainWindow();
    sim::Engine* engine = MainEngine();
    auto navigations = engine->navigations;
    // The HTML resource id serves as a marker: refreshing must not reload any resource page.
    UINT marker = window->m_nHtmlResID;
    HWND edit = window->addressBox.GetEditCtrlHandle();
    WCHAR before[256] = {};
    ::GetWindowTextW(edit, before, 256);
    Choose(ID_REFRESH);
    // The refresh is carried out only when pending work runs, so the counts are read after that.
    desktop.RunPending();
    EXPECT_EQ(engine->refreshes, 1);
    // Refresh adds no navigation; it only counts as a refresh.
    EXPECT_EQ(engine->navigations, navigations);
    WCHAR after[256] = {};
    ::GetWindowTextW(edit, after, 256);
    EXPECT_EQ(WString(after), WString(before));
    EXPECT_EQ(window->m_nHtmlResID, marker);
}

TEST_F(MainWindowTest, InternetOptionsRunsTheControlPanelEntryForTheMainWindow) {
    OpenMainWindow();
    Choose(ID_INTERNET_OPTIONS);
    EXPECT_EQ(desktop.internetOptionsShown, (std::vector<HWND>{Main()}));
    EXPECT_TRUE(desktop.messageBoxes.empty());
}

// ---- Zoom ---------------------------------------------------------------------------------

TEST_F(MainWindowTest, ZoomCommandsSendControlChordsThatZoomThePageWithTheFocusInIt) {
    // Every case starts from zoom level 2: Zoom In goes to 3, Zoom Out to 1, and Actual Size back
    // to 0.
    struct Case {
        UINT command;
        int key;
        int levelAfter;  // from two steps in
    };
    const Case cases[] = {
        {ID_ZOOM_IN, VK_OEM_PLUS, 3},
        {ID_ZOOM_OUT, VK_OEM_MINUS, 1},
        {ID_ACTUAL_SIZE, 0x30, 0},
    };
    OpenMainWindow();
    for (const Case& c : cases) {
        // The level and the focus are reset on each pass, so each case starts from the same state
        // with the browser holding the keys.
        MainEngine()->zoomLevel = 2;
        ::SetFocus(window->m_wndBrowser.m_hWnd);
        desktop.synthesizedKeys.clear();
        Choose(c.command);
        // The chord goes Ctrl, key, Ctrl, key, with the flag false for the first two events and
        // true for the last two.
        EXPECT_EQ(desktop.synthesizedKeys, (std::vector<std::pair<int, bool>>{
                                               {VK_CONTROL, false}, {c.key, false}, {VK_CONTROL, true}, {c.key, true}}))
            << c.command;
        // The keys arrive after the handler has returned.
        EXPECT_EQ(MainEngine()->zoomLevel, 2);
        desktop.RunPending();
        EXPECT_EQ(MainEngine()->zoomLevel, c.levelAfter) << c.command;
        // The high bit of GetAsyncKeyState shows whether the key is down now; it must be clear, so
        // Ctrl is not left held.
        EXPECT_FALSE(::GetAsyncKeyState(VK_CONTROL) & 0x8000) << "Ctrl is up again";
    }
}

// With the focus in the address box, the synthesized chord goes to the edit control, so the page's
// zoom stays at 0.
TEST_F(MainWindowTest, ZoomWithTheFocusInTheAddressBoxLeavesThePage) {
    OpenMainWindow();
    ::SetFocus(window->addressBox.GetEditCtrlHandle());
    Choose(ID_ZOOM_IN);
    desktop.RunPending();
    EXPECT_EQ(MainEngine()->zoomLevel, 0);
}

// ---- Logging ------------------------------------------------------------------------------

TEST_F(MainWindowTest, LoggingTogglesItsCheckMarkAndEachSwitchOnStartsAFileWithItsHeader) {
    OpenMainWindow();
    ASSERT_FALSE(Checked(ID_LOGGING));
    // Four presses switch logging on, off, on and off; each switch-on must start the log again,
    // which is why two headers are expected.
    const bool expectedOn[] = {true, false, true, false};
    for (bool on : expectedOn) {
        Choose(ID_LOGGING);
        EXPECT_EQ(Checked(ID_LOGGING), on);
        EXPECT_EQ(IsLoggingEnabled(), on);
    }
    std::string log = LogText();
    // The header written at each switch-on includes the company name and the "Starting..." line,
    // so each appears exactly twice.
    EXPECT_EQ(Occurrences(log, "CompanyName : Quendris"), 2u) << log;
    EXPECT_EQ(Occurrences(log, "Starting..."), 2u);
}

// The command reads the current state from the check mark rather than from the switch, so an
// unmarked item turns logging on even when it is already on.
TEST_F(MainWindowTest, LoggingFollowsTheCheckMarkNotTheSwitch) {
    OpenMainWindow();
    SetLoggingEnabled(true);  // on, but the mark says off: the command switches it on again
    Choose(ID_LOGGING);
    EXPECT_TRUE(Checked(ID_LOGGING));
    EXPECT_TRUE(IsLoggingEnabled());
}

// With no menu there is no mark to read, so the command leaves logging off. The menu is put back
// afterwards for the rest of the fixture.
TEST_F(MainWindowTest, LoggingWithoutAMenuDoesNothing) {
    OpenMainWindow();
    HMENU menu = Menu();
    ::SetMenu(Main(), nullptr);
    Choose(ID_LOGGING);
    EXPECT_FALSE(IsLoggingEnabled());
    ::SetMenu(Main(), menu);
}

// ---- Clear cache, logs folder -------------------------------------------------------------

TEST_F(MainWindowTest, ClearCacheClearsCookiesThenCacheWithoutReloading) {
    OpenMainWindow();
    Choose(ID_CLEAR_CACHE);
    // Cookies are cleared first and the cache second, in one call each.
    EXPECT_EQ(desktop.websiteDataCleared,
              (std::vector<unsigned>{platform::kWebsiteCookies, platform::kWebsiteCache}));
    EXPECT_TRUE(desktop.opened.empty()) << "nothing is handed to another application";
    desktop.RunPending();
    EXPECT_EQ(MainEngine()->refreshes, 0);
    // The only navigation is the one made at start; clearing triggers no reload.
    EXPECT_EQ(MainEngine()->navigations.size(), 1u);
}

// The logs folder does not exist beforehand. The command creates the whole directory chain without
// turning logging on, then hands the folder to the desktop.
TEST_F(MainWindowTest, OpenLogsFolderCreatesTheChainWithLoggingOffAndOpensIt) {
    OpenMainWindow();
    ASSERT_FALSE(std::filesystem::exists(logs()));
    Choose(ID_OPEN_LOGS_FOLDER);
    EXPECT_TRUE(std::filesystem::is_directory(logs()));
    EXPECT_FALSE(IsLoggingEnabled());
    // The folder is passed in the program's own path form, converted from the host path.
    EXPECT_EQ(desktop.opened, (std::vector<WString>{FromHostPath(logs().string())}));
    // With logging still off, the new folder contains no log files.
    EXPECT_TRUE(LogFiles().empty());
}

}  // namespace
