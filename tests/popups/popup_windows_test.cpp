// Popup windows as pages open them: placement, ownership, captions, closing by the page and
// by downloads, the event tracer's lines, and the keys that reach a popup's page.
#include <gtest/gtest.h>

#include <regex>

#include "popups/popup_fixture.h"

namespace {

using testing_support::PopupTest;

// The features of a window.open call with a position and a page-area size and no menu bar. The
// other fields keep their defaults.
platform::WindowFeatures Geometry(LONG left, LONG top, LONG width, LONG height) {
    platform::WindowFeatures features;
    features.left = left;
    features.top = top;
    features.width = width;
    features.height = height;
    features.menuBar = false;
    return features;
}

// Calls OpenWindow directly instead of Open, so the popup can be seen before its events run:
// hidden at first, visible after RunPending. The 400x300 asked for is the page area, so the window
// at 100,50 is larger by two frames across and by two frames plus a caption down.
TEST_F(PopupTest, WindowOpenPlacesAndShowsAPopupOwnedByTheMainWindow) {
    OpenMainWindow();
    auto* engine = static_cast<sim::Engine*>(MainEngine()->OpenWindow(kPopupPage, Geometry(100, 50, 400, 300)));
    ASSERT_NE(engine, nullptr);
    HWND popup = PopupOf(engine);
    ASSERT_NE(DialogOf(popup), nullptr);
    EXPECT_FALSE(::IsWindowVisible(popup)) << "hidden until the engine shows it";
    EXPECT_EQ(::GetWindow(popup, GW_OWNER), Main());

    desktop.RunPending();
    EXPECT_TRUE(::IsWindowVisible(popup));
    EXPECT_EQ(engine->navigations.size(), 0u) << "the page loads through the new window, not a second navigation";
    // The page's size is that of its page area; the window is larger by its frame and caption.
    EXPECT_EQ(RectOf(popup), (RECT{100, 50, 100 + 400 + 2 * sim::kThickFrame,
                                   50 + 300 + 2 * sim::kThickFrame + sim::kCaptionHeight}));
    EXPECT_EQ(::GetMenu(popup), nullptr);
    // The browser let go after showing it; the showing's reference is what keeps it.
    EXPECT_EQ(ObjectOf(popup)->ReferenceCount(), 1);
    // The caption is the popup page's title.
    EXPECT_EQ(DialogOf(popup)->GetWindowText(), WIDE("Popup page"));
}

// Compares the popup's style to a fixed value with the visible bit masked off, since that bit
// depends on showing. It also compares its extended style, its host flags and one dialog flag. The
// icons must be the main window's, the inner browser must register as a browser, and the event
// connection must have a cookie.
TEST_F(PopupTest, PopupTemplateAndHostFlags) {
    OpenMainWindow();
    HWND popup = PopupOf(Open(MainEngine()));
    CDerivedHtmlDialog* dialog = DialogOf(popup);
    ASSERT_NE(dialog, nullptr);
    DWORD style = static_cast<DWORD>(::GetWindowLongW(popup, GWL_STYLE));
    EXPECT_EQ(style & ~WS_VISIBLE, static_cast<DWORD>(0x80CF0048));
    EXPECT_EQ(::GetWindowLongW(popup, GWL_EXSTYLE), 0);
    EXPECT_EQ(dialog->m_dwHostFlags, static_cast<DWORD>(0x40000004));
    EXPECT_NE(dialog->m_nFlags & 0x1000u, 0u);
    EXPECT_EQ(::SendMessageW(popup, WM_GETICON, ICON_BIG, 0), ::SendMessageW(Main(), WM_GETICON, ICON_BIG, 0));
    EXPECT_EQ(::SendMessageW(popup, WM_GETICON, ICON_SMALL, 0), ::SendMessageW(Main(), WM_GETICON, ICON_SMALL, 0));
    VARIANT_BOOL registered = VARIANT_FALSE;
    dialog->m_pBrowserApp->get_RegisterAsBrowser(&registered);
    EXPECT_EQ(registered, VARIANT_TRUE);
    EXPECT_NE(dialog->eventCookie, 0u);
}

// A popup opened by another popup is still owned by the main window, so closing its opener leaves
// it visible. One OnNewWindow3 line is expected: the first popup handled the second open, while
// the main window's handler logs none (see the last test). Each close ends exactly one object, so
// the destructor count goes to 1 and then to 2.
TEST_F(PopupTest, APopupOpenedByAPopupIsOwnedByTheMainWindowAndOutlivesItsOpener) {
    OpenMainWindow();
    SetLoggingEnabled(true);
    sim::Engine* first = Open(MainEngine());
    HWND firstPopup = PopupOf(first);
    sim::Engine* second = Open(first);
    ASSERT_NE(second, nullptr);
    HWND secondPopup = PopupOf(second);
    EXPECT_EQ(::GetWindow(secondPopup, GW_OWNER), Main());
    EXPECT_TRUE(::IsWindowVisible(secondPopup));
    EXPECT_EQ(Occurrences(LogText(), "CDerivedHtmlDialog::OnNewWindow3()"), 1u) << "only the popup's handler logs";

    desktop.ClickClose(firstPopup);
    RunLoop();
    EXPECT_FALSE(::IsWindow(firstPopup));
    EXPECT_TRUE(::IsWindowVisible(secondPopup));
    EXPECT_EQ(Occurrences(LogText(), "CBrowserWindow::~CBrowserWindow()"), 1u);

    desktop.ClickClose(secondPopup);
    RunLoop();
    EXPECT_FALSE(::IsWindow(secondPopup));
    EXPECT_EQ(Occurrences(LogText(), "CBrowserWindow::~CBrowserWindow()"), 2u);
    EXPECT_TRUE(::IsWindowVisible(Main()));
}

// The caption follows every title, including an empty one and one with non-ASCII characters.
TEST_F(PopupTest, CaptionFollowsEveryTitleChange) {
    OpenMainWindow();
    sim::Engine* engine = Open(MainEngine());
    HWND popup = PopupOf(engine);
    for (const WCHAR* title : {WIDE("First title"), WIDE(""), WIDE("Ünïcödé ✓ title")}) {
        engine->SetTitle(title);
        EXPECT_EQ(DialogOf(popup)->GetWindowText(), title);
    }
}

// The page's close posts a cancel. Only when RunLoop runs it does the popup go, with OnCancel
// logged before the object's destructor.
TEST_F(PopupTest, WindowCloseHidesThroughThePostedCancelAndDestroysThePopup) {
    OpenMainWindow();
    SetLoggingEnabled(true);
    sim::Engine* engine = Open(MainEngine());
    HWND popup = PopupOf(engine);
    engine->CloseWindow();
    // Deferred: the popup is still there while the event runs and right after it.
    EXPECT_TRUE(::IsWindowVisible(popup));
    RunLoop();
    EXPECT_FALSE(::IsWindow(popup));
    std::string log = LogText();
    EXPECT_EQ(Occurrences(log, "CDerivedHtmlDialog::OnWindowClosing()"), 1u);
    EXPECT_EQ(Occurrences(log, "CDerivedHtmlDialog::OnCancel()"), 1u);
    EXPECT_EQ(Occurrences(log, "CBrowserWindow::~CBrowserWindow()"), 1u);
    EXPECT_LT(log.find("CDerivedHtmlDialog::OnCancel()"), log.find("CBrowserWindow::~CBrowserWindow()"));
}

// The cases run one after another on one main window, each with a fresh popup. The download goes
// ahead in all three, but only an empty page whose download is not shown in the browser closes the
// popup. A popup left open is closed by a click, so the next case starts without it.
TEST_F(PopupTest, DownloadsGoAheadAndCloseOnlyAnEmptyPopup) {
    struct Case {
        const char* name;
        const WCHAR* page;
        bool activeDocument;
        bool closes;
    };
    const Case cases[] = {
        {"empty page, saved download", kEmptyPage, false, true},
        {"page with content", kPopupPage, false, false},
        {"empty page, shown in the browser", kEmptyPage, true, false},
    };
    OpenMainWindow();
    for (const Case& c : cases) {
        sim::Engine* engine = Open(MainEngine(), c.page);
        HWND popup = PopupOf(engine);
        EXPECT_TRUE(engine->Download(c.activeDocument)) << c.name << ": the download must go ahead";
        RunLoop();
        EXPECT_EQ(!::IsWindow(popup), c.closes) << c.name;
        if (::IsWindow(popup)) {
            EXPECT_TRUE(::IsWindowVisible(popup)) << c.name;
            desktop.ClickClose(popup);
            RunLoop();
        }
    }
}

// A hand-made popup whose first event is a download. OnFileDownload sets cancel to false and the
// popup hides, giving back the showing's reference (2 to 1). It stays while the browser's
// reference is held, and the browser's Release then destroys it.
TEST_F(PopupTest, APopupWhoseFirstPageIsTheDownloadClosesToo) {
    OpenMainWindow();
    auto* object = new CBrowserWindow(window.get());
    IDispatch* reference = nullptr;
    object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&reference));
    object->put_Visible(VARIANT_TRUE);
    HWND popup = object->Dialog()->m_hWnd;
    VARIANT_BOOL cancel = VARIANT_TRUE;
    object->Dialog()->OnFileDownload(VARIANT_FALSE, &cancel);
    EXPECT_EQ(cancel, VARIANT_FALSE);
    RunLoop();
    ASSERT_TRUE(::IsWindow(popup)) << "the browser still holds it";
    EXPECT_FALSE(::IsWindowVisible(popup));
    EXPECT_EQ(object->ReferenceCount(), 1);
    reference->Release();
    EXPECT_FALSE(::IsWindow(popup));
}

// Each event that reaches the popup's browser sink logs one INVOKE line. The regex checks that the
// decimal and hex dispids agree and counts the lines per dispid. There are two title changes: the
// page's own, and "Again".
TEST_F(PopupTest, EveryEventOfThePopupsBrowserGivesOneTracerLine) {
    OpenMainWindow();
    SetLoggingEnabled(true);
    sim::Engine* engine = Open(MainEngine());
    HWND popup = PopupOf(engine);
    engine->SetTitle(WIDE("Again"));
    std::string log = LogText();
    std::smatch m;
    std::regex invoke("INVOKE -> (\\d+) \\(0x([0-9A-F]{2,})\\), riid = 0, lcid = 0x00000000, flags = 0x00000001\r\n");
    std::map<int, int> byDispid;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), invoke); it != std::sregex_iterator(); ++it) {
        int dispid = std::stoi((*it)[1]);
        EXPECT_EQ(std::stoi((*it)[2], nullptr, 16), dispid);
        ++byDispid[dispid];
    }
    // The popup's page: navigation, its completion, two titles and the completed document.
    EXPECT_EQ(byDispid[DISPID_BEFORENAVIGATE2], 1);
    EXPECT_EQ(byDispid[DISPID_NAVIGATECOMPLETE2], 1);
    EXPECT_EQ(byDispid[DISPID_TITLECHANGE], 2);
    EXPECT_EQ(byDispid[DISPID_DOCUMENTCOMPLETE], 1);
    // The literal pins the exact format of one line, terminator aside.
    EXPECT_NE(log.find("INVOKE -> 250 (0xFA), riid = 0, lcid = 0x00000000, flags = 0x00000001"), std::string::npos);
    EXPECT_EQ(Occurrences(log, "CDerivedHtmlDialog::OnTitleChange() : Again"), 1u);
    EXPECT_EQ(Occurrences(log, "CDerivedHtmlDialog::OnDocumentComplete() : http://127.0.0.1/popup.html"), 1u);
    EXPECT_EQ(Occurrences(log, "CDerivedHtmlDialog::OnNavigateComplete() : http://127.0.0.1/popup.html"), 1u);

    // Disconnected when the popup closes: later events of its browser give no line.
    CDerivedHtmlDialog* dialog = DialogOf(popup);
    // Holds a reference so the object and its dialog outlive the cancel. The browser behind them
    // can then still fire events after the sink is disconnected.
    IDispatch* keep = nullptr;
    ObjectOf(popup)->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&keep));
    ::SendMessageW(popup, WM_COMMAND, IDCANCEL, 0);
    // Counted after the close, so only the later title change could add a line.
    std::size_t before = Occurrences(LogText(), "INVOKE -> ");
    engine->SetTitle(WIDE("After closing"));
    EXPECT_EQ(Occurrences(LogText(), "INVOKE -> "), before);
    EXPECT_EQ(dialog->GetWindowText(), WIDE("After closing")) << "the dialog still follows its browser";
    keep->Release();
}

// With logging off, a whole popup life, from open through title change to close, creates no log
// file at all.
TEST_F(PopupTest, NothingIsLoggedWithLoggingOff) {
    OpenMainWindow();
    sim::Engine* engine = Open(MainEngine());
    engine->SetTitle(WIDE("Quiet"));
    desktop.ClickClose(PopupOf(engine));
    RunLoop();
    EXPECT_TRUE(LogFiles().empty());
}

// With Control held, the popup's page receives both N and O, and PressKey answers false there. In
// the main window it answers true and its page receives neither. Focus is set before each press so
// that the key goes to that browser.
TEST_F(PopupTest, ControlNAndControlOReachThePageInAPopupButNotInTheMainWindow) {
    OpenMainWindow();
    sim::Engine* engine = Open(MainEngine());
    for (int key : {'N', 'O'}) {
        desktop.HoldKey(VK_CONTROL, true);
        ::SetFocus(engine->window);
        EXPECT_FALSE(desktop.PressKey(key)) << "popup, key " << key;
        ::SetFocus(window->m_wndBrowser.m_hWnd);
        EXPECT_TRUE(desktop.PressKey(key)) << "main window, key " << key;
        desktop.HoldKey(VK_CONTROL, false);
    }
    EXPECT_EQ(engine->keysReceived, (std::vector<int>{'N', 'O'}));
    EXPECT_TRUE(MainEngine()->keysReceived.empty());
}

// Control with plus in a focused popup moves only the popup's page to zoom level 1. The main page
// stays at 0.
TEST_F(PopupTest, ZoomKeysInAPopupZoomThePopupsPage) {
    OpenMainWindow();
    sim::Engine* engine = Open(MainEngine());
    ::SetFocus(engine->window);
    desktop.HoldKey(VK_CONTROL, true);
    EXPECT_TRUE(desktop.PressKey(VK_OEM_PLUS));
    desktop.HoldKey(VK_CONTROL, false);
    EXPECT_EQ(engine->zoomLevel, 1);
    EXPECT_EQ(MainEngine()->zoomLevel, 0);
}

// The main window answers NewWindow3 by creating the object and its browser without an
// OnNewWindow3 line. Its OnNewWindow2, called directly, sets cancel to true.
TEST_F(PopupTest, MainWindowAnswersNewWindow3WithAPopupAndNewWindow2IsNotAsked) {
    OpenMainWindow();
    SetLoggingEnabled(true);
    sim::Engine* engine = Open(MainEngine());
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(Occurrences(LogText(), "CBrowserWindow: Creating browser window"), 1u);
    EXPECT_EQ(Occurrences(LogText(), "CDerivedHtmlDialog::CreateBrowser()"), 1u);
    EXPECT_EQ(Occurrences(LogText(), "CDerivedHtmlDialog::OnNewWindow3()"), 0u);
    VARIANT_BOOL cancel = VARIANT_FALSE;
    window->OnNewWindow2(nullptr, &cancel);
    EXPECT_EQ(cancel, VARIANT_TRUE);
}

}  // namespace
