// The bookmark dialog on its own: what it refuses, what it returns, and how it closes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bookmarks/bookmark_dlg.h"
#include "bookmarks/main_window_run.h"

namespace {

using pelmarin_test::U8;
using pelmarin_test::WindowText;

// Runs CBookmarkDlg modally in a fresh simulated session. Queued desktop steps type into its name
// and url edits and close it by button, key or close box, and the test then checks the returned
// code, the texts kept and the message boxes raised. RunDialog queues one step per attempt, and a
// step finds the dialog still open only while earlier attempts were refused. A refusal therefore
// shows as a message followed by the next attempt. The first step also records the caption and the
// texts shown before any typing.
constexpr int kNameEdit = 1006;
constexpr int kUrlEdit = 1005;

// Ways to close the dialog; the tests expect IDOK from the first two and IDCANCEL from the other
// three.
enum class Close { OkButton, EnterKey, CancelButton, EscapeKey, CloseBox };

struct Outcome {
    INT_PTR result = 0;
    WString caption, shownName, shownUrl;
    WString name, url;
    std::vector<WString> messages;
    std::vector<HWND> messageOwners;
    // Window of the open dialog, set by the first step; the owners of message boxes are compared
    // with it.
    HWND dialog = nullptr;
};

// Opens the dialog with name and url, types each attempt in turn and closes it with how;
// attempts after the dialog has closed are not typed.
Outcome RunDialog(const WString& name, const WString& url,
                  const std::vector<std::pair<WString, WString>>& attempts, Close how) {
    // SharedApp is called before the dialog is made. Each run gets its own Session, so message
    // boxes of earlier runs are not counted.
    pelmarin_test::SharedApp();
    sim::Session session;
    sim::Desktop& desktop = session.desktop;
    Outcome out;
    CBookmarkDlg dialog(WIDE("Edit bookmark"), name, url, nullptr);
    bool first = true;
    for (const auto& attempt : attempts) {
        // Copied by name: clang 14 cannot capture structured bindings.
        desktop.Then([&, typedName = attempt.first, typedUrl = attempt.second] {
            // A refused attempt leaves the dialog open; once the dialog has closed, the step
            // returns and the attempt is not typed.
            if (!dialog.m_hWnd) return;
            HWND window = dialog.m_hWnd;
            if (first) {
                out.dialog = window;
                out.caption = WindowText(window);
                out.shownName = WindowText(GetDlgItem(window, kNameEdit));
                out.shownUrl = WindowText(GetDlgItem(window, kUrlEdit));
                first = false;
            }
            desktop.Type(GetDlgItem(window, kNameEdit), typedName);
            desktop.Type(GetDlgItem(window, kUrlEdit), typedUrl);
            switch (how) {
            case Close::OkButton: desktop.ClickButton(GetDlgItem(window, IDOK)); break;
            case Close::EnterKey:
                // Focus is moved into an edit first, so Enter and Escape are tested from inside a
                // text box.
                SetFocus(GetDlgItem(window, kUrlEdit));
                desktop.PressKey(VK_RETURN);
                break;
            case Close::CancelButton: desktop.ClickButton(GetDlgItem(window, IDCANCEL)); break;
            case Close::EscapeKey:
                SetFocus(GetDlgItem(window, kNameEdit));
                desktop.PressKey(VK_ESCAPE);
                break;
            case Close::CloseBox: desktop.ClickClose(window); break;
            }
        });
    }
    // The queued steps run while DoModal holds the dialog open, and it returns the code the dialog
    // closed with.
    out.result = dialog.DoModal();
    out.name = dialog.name;
    out.url = dialog.url;
    for (const auto& box : desktop.messageBoxes) {
        out.messages.push_back(box.text);
        out.messageOwners.push_back(box.owner);
        EXPECT_EQ(box.type, MB_OK | MB_ICONEXCLAMATION);
        EXPECT_EQ(U8(box.caption), "Pelmarin") << "the application's title";
    }
    return out;
}

TEST(BookmarkDialogTest, RefusesEmptyTextsAndTheSeparatorAndKeepsTheTypedText) {
    using Attempts = std::vector<std::pair<WString, WString>>;
    struct Case {
        const char* what;
        Attempts attempts;
        std::vector<WString> messages;
        WString name, url;  // returned after IDOK
    };
    const Case cases[] = {
        {"both given", {{WIDE("Name"), WIDE("https://a.example/")}}, {}, WIDE("Name"), WIDE("https://a.example/")},
        {"blanks only are text", {{WIDE("  "), WIDE(" ")}}, {}, WIDE("  "), WIDE(" ")},
        {"no name, then both",
         {{WIDE(""), WIDE("https://a.example/")}, {WIDE("Name"), WIDE("https://a.example/")}},
         {WIDE("Please enter bookmark name")},
         WIDE("Name"),
         WIDE("https://a.example/")},
        {"neither: only the name is asked for, then the url",
         {{WIDE(""), WIDE("")}, {WIDE("Name"), WIDE("")}, {WIDE("Name"), WIDE("u")}},
         {WIDE("Please enter bookmark name"), WIDE("Please enter bookmark url")},
         WIDE("Name"),
         WIDE("u")},
        {"the list separator in the name",
         {{WIDE("a \\-\\ b"), WIDE("https://a.example/")}, {WIDE("a - b"), WIDE("https://a.example/")}},
         {WIDE("Bookmark name and url must not contain \\-\\")},
         WIDE("a - b"),
         WIDE("https://a.example/")},
        {"the list separator in the url",
         {{WIDE("a"), WIDE("https://a.example/\\-\\")}, {WIDE("a"), WIDE("https://a.example/")}},
         {WIDE("Bookmark name and url must not contain \\-\\")},
         WIDE("a"),
         WIDE("https://a.example/")},
        {"quotes and angle brackets are text", {{WIDE("<b>\"x\"</b>"), WIDE("https://a.example/?a=<1>")}}, {},
         WIDE("<b>\"x\"</b>"), WIDE("https://a.example/?a=<1>")},
    };
    // Every case runs once closing by the OK button and once by Enter.
    for (Close how : {Close::OkButton, Close::EnterKey}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (how == Close::OkButton ? " (OK button)" : " (Enter)"));
            Outcome out = RunDialog(WIDE("Old"), WIDE("https://old.example/"), c.attempts, how);
            EXPECT_EQ(out.result, IDOK);
            EXPECT_EQ(out.messages, c.messages);
            for (HWND owner : out.messageOwners) EXPECT_EQ(owner, out.dialog) << "owned by the dialog";
            EXPECT_EQ(U8(out.name), U8(c.name));
            EXPECT_EQ(U8(out.url), U8(c.url));
        }
    }
}

TEST(BookmarkDialogTest, ShowsItsCaptionAndTextsAndCancelsWithoutAQuestion) {
    for (Close how : {Close::CancelButton, Close::EscapeKey, Close::CloseBox}) {
        SCOPED_TRACE(static_cast<int>(how));
        // Empty edits are typed before closing, to show that cancelling skips the checks that OK
        // applies.
        Outcome out = RunDialog(WIDE("Old name"), WIDE("https://old.example/"), {{WIDE(""), WIDE("")}}, how);
        EXPECT_EQ(out.result, IDCANCEL);
        EXPECT_TRUE(out.messages.empty()) << "empty boxes are not refused on the way out";
        EXPECT_EQ(U8(out.caption), "Edit bookmark") << "the template's own title is replaced";
        EXPECT_EQ(U8(out.shownName), "Old name");
        EXPECT_EQ(U8(out.shownUrl), "https://old.example/");
    }
}

}  // namespace
