// The main window's navigation policy: which addresses leave for another application, the
// question before they do, frames, and new windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crt/crt.h"
#include "mainwindow/main_window_harness.h"

namespace {

using mainwindow_test::kStartUrl;
using mainwindow_test::MainWindowHarness;

// The exact wording the question box must carry; the question tests compare the box's text with it
// character for character.
constexpr WCHAR kQuestion[] = WIDE("Do you want to allow this website to open an application on your computer?");

// The table shows how the scheme test classifies addresses. A lowercase internal scheme is
// internal. A single letter before the colon, as in a drive path, is internal too. Any other
// scheme is external, including an uppercase spelling of an internal one, text with no colon and
// the empty string.
TEST(NavigationPolicyTest, IsExternalProtocolKnowsTheInternalSchemesExactly) {
    struct Case {
        WString url;
        bool external;
    };
    const Case cases[] = {
        {WIDE("javascript:void(0)"), false},
        {WIDE("about:blank"), false},
        {WIDE("res://Pelmarin.exe/142"), false},
        {WIDE("file:///C:/page.html"), false},
        {WIDE("ftp://files.example/"), false},
        {WIDE("http://example.com/"), false},
        {WIDE("https://example.com/"), false},
        {WIDE("C:\\pages\\x.html"), false},  // a drive letter, whatever follows
        {WIDE("z:rest"), false},
        {WIDE("mailto:someone@example.com"), true},
        {WIDE("ms-settings:display"), true},
        {WIDE("HTTPS://example.com/"), true},  // compared exactly: capitals are not internal
        {WIDE("Http://example.com/"), true},
        {WIDE("http"), true},  // no colon: the scheme is empty
        {WIDE("www.example.com"), true},
        {WIDE("://no-scheme"), true},
        {WIDE("x"), true},
        {WIDE(""), true},
    };
    // The trace prints the address as UTF-8, so a failing case names itself in the output.
    for (const Case& c : cases) EXPECT_EQ(IsExternalProtocol(c.url), c.external) << text::ToUtf8(c.url);
}

// Each case runs in its own harness, so neither the message boxes nor the opened list carry over
// from one address to the next.
TEST(NavigationPolicyTest, OnlyForeignSchemesAskBeforeLeaving) {
    struct Case {
        WString url;
        bool asks;
    };
    const Case cases[] = {
        {WIDE("https://other.example/"), false}, {WIDE("http://other.example/"), false}, {WIDE("res://Pelmarin.exe/142"), false},
        {WIDE("about:blank"), false},           {WIDE("mailto:someone@example.com"), true}, {WIDE("ms-settings:display"), true},
        {WIDE("HTTPS://other.example/"), true},
        // What the engine makes itself never reaches the policy.
        {WIDE("data:text/html,<p>inline</p>"), false}, {WIDE("blob:https://other.example/6c1d"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(text::ToUtf8(c.url));
        MainWindowHarness harness;
        // Cancel is answered in advance, so a case that asks never leaves the start page, while a
        // case that does not ask loads its address; the loaded URL then shows which path was
        // taken.
        harness.desktop.AnswerMessageBox(IDCANCEL);
        WString loaded;
        harness.Then([&] { harness.Engine().ClickLink(c.url); });
        // Steps run in order during Run, so this read sees the engine only after the click has
        // been fully handled.
        harness.Then([&] { loaded = harness.Engine().Url(); });
        harness.Run();
        EXPECT_EQ(harness.desktop.messageBoxes.size(), c.asks ? 1u : 0u);
        EXPECT_EQ(loaded, c.asks ? WString(kStartUrl) : c.url);
        // No case hands anything to the desktop: silent addresses load in the browser, and asking
        // ones are cancelled.
        EXPECT_TRUE(harness.desktop.opened.empty());
    }
}

// Both answers are tried, to show that the answer changes only whether the desktop receives the
// address, never the browser's own page.
TEST(NavigationPolicyTest, TheQuestionDecidesWhetherTheDesktopOpensTheAddress) {
    const WString mail = WIDE("mailto:someone@example.com");
    for (int answer : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(answer == IDOK ? "OK" : "Cancel");
        MainWindowHarness harness;
        harness.desktop.AnswerMessageBox(answer);
        WString loaded, shown;
        harness.Then([&] { harness.Engine().ClickLink(mail); });
        harness.Then([&] {
            loaded = harness.Engine().Url();
            shown = harness.EditText();
        });
        harness.Run();
        ASSERT_EQ(harness.desktop.messageBoxes.size(), 1u);
        const sim::MessageBoxShown& box = harness.desktop.messageBoxes[0];
        EXPECT_EQ(box.text, kQuestion);
        EXPECT_EQ(box.caption, WIDE("Message"));
        EXPECT_EQ(box.type, MB_OKCANCEL | MB_ICONQUESTION);
        // The question box has no owner, unlike the About box, which is owned by the main window.
        EXPECT_EQ(box.owner, nullptr);
        // Only OK passes the address to the desktop, exactly once; Cancel leaves the list empty.
        EXPECT_EQ(harness.desktop.opened, answer == IDOK ? std::vector<WString>{mail} : std::vector<WString>{});
        EXPECT_EQ(loaded, kStartUrl) << "the browser stays on its page either way";
        EXPECT_EQ(shown, kStartUrl);
    }
}

// A foreign scheme inside a frame raises the same question while its page loads, but the outcome
// touches only the frame address; the page itself still finishes loading.
TEST(NavigationPolicyTest, FramesObeyTheRuleToo) {
    const WString frame = WIDE("ms-settings:privacy");
    for (int answer : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(answer == IDOK ? "OK" : "Cancel");
        MainWindowHarness harness;
        sim::Page page;
        page.title = WIDE("With a frame");
        page.frames = {frame};
        harness.desktop.AddPage(WIDE("https://frames.example/"), page);
        harness.desktop.AnswerMessageBox(answer);
        WString loaded;
        harness.Then([&] { harness.Engine().ClickLink(WIDE("https://frames.example/")); });
        harness.Then([&] { loaded = harness.Engine().Url(); });
        harness.Run();
        ASSERT_EQ(harness.desktop.messageBoxes.size(), 1u);
        EXPECT_EQ(harness.desktop.messageBoxes[0].text, kQuestion);
        EXPECT_EQ(harness.desktop.opened, answer == IDOK ? std::vector<WString>{frame} : std::vector<WString>{});
        EXPECT_EQ(loaded, WIDE("https://frames.example/")) << "the page itself loads";
    }
}

// Of the five frames, only the mailto one has a foreign scheme; data:, blob: and about: frames
// load silently. With Cancel answered, nothing is opened.
TEST(NavigationPolicyTest, FramesOfTheEnginesOwnContentLoadWithoutAQuestion) {
    MainWindowHarness harness;
    sim::Page page;
    page.title = WIDE("Inline frames");
    page.frames = {WIDE("data:text/html,<p>inline</p>"), WIDE("blob:https://frames.example/6c1d"), WIDE("about:srcdoc"),
                   WIDE("about:blank"), WIDE("mailto:someone@example.com")};
    harness.desktop.AddPage(WIDE("https://frames.example/"), page);
    harness.desktop.AnswerMessageBox(IDCANCEL);
    harness.Then([&] { harness.Engine().ClickLink(WIDE("https://frames.example/")); });
    harness.Run();
    ASSERT_EQ(harness.desktop.messageBoxes.size(), 1u) << "only the mailto: frame asks";
    EXPECT_TRUE(harness.desktop.opened.empty());
}

// The NewWindow2 event is delivered straight to the window's event handler, with 102 as the source
// id, the same id the layout test uses to find the browser child. The handler must report it
// handled the event and set Cancel through the by-reference argument.
TEST(NavigationPolicyTest, NewWindow2IsCancelled) {
    MainWindowHarness harness;
    VARIANT_BOOL cancel = VARIANT_FALSE;
    IDispatch* newWindow = nullptr;
    harness.Then([&] {
        VARIANT args[2];  // in reverse order: Cancel, then the new window
        args[0].vt = VT_BOOL | VT_BYREF;
        args[0].pboolVal = &cancel;
        args[1].vt = VT_DISPATCH | VT_BYREF;
        args[1].ppdispVal = &newWindow;
        DISPPARAMS params;
        params.rgvarg = args;
        params.cArgs = 2;
        EXPECT_TRUE(harness.window.OnEvent(102, DISPID_NEWWINDOW2, &params));
    });
    harness.Run();
    EXPECT_EQ(cancel, VARIANT_TRUE);
    // The new-window slot is left null, so the engine gets no object to open a window in.
    EXPECT_EQ(newWindow, nullptr);
}

// A window opened by a script, unlike NewWindow2, is allowed: a new top-level popup appears whose
// owner is the main window, and no question is asked.
TEST(NavigationPolicyTest, AScriptsNewWindowIsAPopupOwnedByTheMainWindow) {
    MainWindowHarness harness;
    bool opened = false;
    std::vector<HWND> before, after;
    HWND owner = nullptr;
    harness.Then([&] {
        // The snapshot is taken before the popup exists; the test later takes its first entry to
        // be the main window.
        before = harness.desktop.TopLevelWindows();
        platform::WindowFeatures features;
        features.width = 400;
        features.height = 300;
        opened = harness.Engine().OpenWindow(WIDE("https://popup.example/"), features) != nullptr;
    });
    harness.Then([&] {
        after = harness.desktop.TopLevelWindows();
        // The guard keeps the step from reading past the list when no popup was created; the size
        // assertion then reports that failure.
        if (after.size() > before.size()) {
            owner = GetWindow(after.back(), GW_OWNER);
            harness.desktop.ClickClose(after.back());  // the user closes the popup
        }
    });
    bool popupClosed = false;
    // Checking in a later step lets the close the user asked for be processed first.
    harness.Then([&] { popupClosed = !after.empty() && !IsWindow(after.back()); });
    harness.Run();
    EXPECT_TRUE(popupClosed);
    EXPECT_TRUE(opened);
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(owner, before.front());
    EXPECT_TRUE(harness.desktop.messageBoxes.empty());
}

}  // namespace
