// Keys, message boxes and the shell: what reaches the program, and what the user sees.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "desktop_fixture.h"
#include "message_box_dialog.h"

namespace platform::desktop::testing {
namespace {

using Key = KeyRecorder::Key;

// Each key test gets a 400x300 top-level window holding an edit child, with a KeyRecorder attached
// to the window, so one test can compare what the program was told about each key (recorder_) with
// what the user sees in the entry (EditText).
class GtkKeyTest : public DesktopTest {
protected:
    // The recorder is attached before focus moves and before any key is typed, so the recorder
    // sees every key a test types.
    void SetUp() override {
        DesktopTest::SetUp();
        // After a skip nothing is built, so recorder_ stays unattached and TearDown must not
        // detach it.
        if (IsSkipped()) return;
        window_ = MakeTopLevel(RECT{0, 0, 400, 300});
        edit_ = MakeChild(window_, WindowClass::Edit, RECT{10, 10, 200, 34});
        recorder_.Attach(window_);
        // Waits for the entry's GTK widget to be mapped; the test stops here if it is not, instead
        // of typing into an edit that is not showing.
        ASSERT_TRUE(WaitUntil([&] { return gtk_widget_get_mapped(WidgetOf(edit_)); }));
        SetFocus(edit_);
        // A short pump lets the focus change be handled before the first synthesized key arrives.
        Pump(std::chrono::milliseconds(50));
    }
    void TearDown() override {
        // m_hWnd is only set once Attach has run, which a skipped SetUp never reaches.
        if (recorder_.m_hWnd) recorder_.Detach();
        DesktopTest::TearDown();
    }
    // Each pair is a virtual-key code and whether the event is a release. All of them are
    // synthesized in order, then one 150 ms pump delivers them before the test reads the recorder
    // or the entry.
    void Type(std::initializer_list<std::pair<int, bool>> keys) {
        for (auto [code, up] : keys) CurrentBackend().SynthesizeKey(code, up);
        Pump(std::chrono::milliseconds(150));
    }
    // Reads the GtkEntry directly, so this is the text the user sees and not what the program was
    // told.
    std::string EditText() { return gtk_entry_get_text(GTK_ENTRY(WidgetOf(edit_))); }

    HWND window_ = nullptr, edit_ = nullptr;
    KeyRecorder recorder_;
};

TEST_F(GtkKeyTest, SynthesizedKeysReachTheProgramAsTypedKeysWithModifierState) {
    // Ctrl down, N down, N up, Ctrl up. In each expected Key, the third field marks a repeat and
    // the fourth tells whether Ctrl is held. That field is still true on N's release and false on
    // Ctrl's own release.
    Type({{VK_CONTROL, false}, {'N', false}, {'N', true}, {VK_CONTROL, true}});
    std::vector<Key> expected{{WM_KEYDOWN, VK_CONTROL, false, true},
                              {WM_KEYDOWN, 'N', false, true},
                              {WM_KEYUP, 'N', false, true},
                              {WM_KEYUP, VK_CONTROL, false, false}};
    EXPECT_EQ(recorder_.keys, expected);
    // After the synthesized releases, the backend's own key state shows neither key as held.
    EXPECT_FALSE(CurrentBackend().IsKeyDown(VK_CONTROL));
    EXPECT_FALSE(CurrentBackend().IsKeyDown('N'));
}

TEST_F(GtkKeyTest, HeldKeysRepeatAndAltMakesSystemKeys) {
    // A second 'A' press with no release in between is recorded as a repeat (third field true).
    // While Alt (VK_MENU) is down, every message becomes a WM_SYS* one, including Alt's own press
    // and release.
    Type({{'A', false}, {'A', false}, {'A', true}, {VK_MENU, false}, {'F', false}, {'F', true}, {VK_MENU, true}});
    std::vector<Key> expected{{WM_KEYDOWN, 'A', false, false},    {WM_KEYDOWN, 'A', true, false},
                              {WM_KEYUP, 'A', false, false},      {WM_SYSKEYDOWN, VK_MENU, false, false},
                              {WM_SYSKEYDOWN, 'F', false, false}, {WM_SYSKEYUP, 'F', false, false},
                              {WM_SYSKEYUP, VK_MENU, false, false}};
    EXPECT_EQ(recorder_.keys, expected);
}

TEST_F(GtkKeyTest, KeysTheProgramTakesNeverReachTheWidget) {
    // Keys in consume are still recorded but are taken by the program before the entry sees them.
    recorder_.consume = {'X', VK_F11};
    Type({{'X', false}, {'X', true}, {'Y', false}, {'Y', true}, {VK_F11, false}, {VK_F11, true}});
    // Only Y reaches the entry, and it arrives lowercase because no Shift is held. The recorder
    // still logs all six events, in the order X down, X up, Y down, Y up, F11 down, F11 up, so
    // index 4 is F11's press.
    EXPECT_EQ(EditText(), "y");
    ASSERT_EQ(recorder_.keys.size(), 6u);
    EXPECT_EQ(recorder_.keys[4], (Key{WM_KEYDOWN, VK_F11, false, false}));
}

TEST_F(GtkKeyTest, AltF4LeftByTheProgramAsksTheWindowToClose) {
    // Alt+F4 that the program leaves alone becomes a close request; RunMessages gives that request
    // time to be handled.
    Type({{VK_MENU, false}, {VK_F4, false}, {VK_F4, true}, {VK_MENU, true}});
    RunMessages(std::chrono::milliseconds(100));
    // WM_CLOSE on a dialog becomes its Cancel command.
    EXPECT_EQ(recorder_.commands, (std::vector<UINT>{IDCANCEL}));
    // Cleared so the second round is judged only on its own commands.
    recorder_.commands.clear();
    // Once the program takes F4, the same keys lead to no close and so to no Cancel command.
    recorder_.consume = {VK_F4};
    Type({{VK_MENU, false}, {VK_F4, false}, {VK_F4, true}, {VK_MENU, true}});
    RunMessages(std::chrono::milliseconds(100));
    EXPECT_TRUE(recorder_.commands.empty());
}

TEST_F(GtkKeyTest, ShiftedSymbolsAreTheirKeysCode) {
    // Shift plus VK_OEM_PLUS: the program is told the key's own code, while the entry shows the
    // shifted character.
    Type({{VK_SHIFT, false}, {VK_OEM_PLUS, false}, {VK_OEM_PLUS, true}, {VK_SHIFT, true}});
    ASSERT_EQ(recorder_.keys.size(), 4u);
    EXPECT_EQ(recorder_.keys[1].virtualKey, VK_OEM_PLUS);
    EXPECT_EQ(EditText(), "+");
}

// Answers the message box that is showing, once it is there, the way a user would.
struct Answer {
    GtkResponseType response;  // GTK_RESPONSE_DELETE_EVENT: the dialog is closed
    // The dialog's title and its "text" property, converted to std::string as the callback found
    // them.
    std::string seenTitle, seenText;
    // True when the dialog has a transient-for parent window.
    bool transient = false;
    // Set only once a dialog has been found and answered; the tests use it to decide whether the
    // timeout source is still registered.
    bool answered = false;
};

// A GLib timeout callback. It scans the top-level windows for a mapped GtkMessageDialog (the last
// one in the list wins) and returns G_SOURCE_CONTINUE to try again on the next tick until one
// shows. It then records what it saw, answers, and removes itself.
gboolean AnswerWhenShown(gpointer data) {
    auto* answer = static_cast<Answer*>(data);
    GList* windows = gtk_window_list_toplevels();
    GtkWidget* dialog = nullptr;
    for (GList* w = windows; w; w = w->next)
        if (GTK_IS_MESSAGE_DIALOG(w->data) && gtk_widget_get_mapped(GTK_WIDGET(w->data))) dialog = GTK_WIDGET(w->data);
    // Frees only the list itself; the widgets in it are not owned by the list.
    g_list_free(windows);
    if (!dialog) return G_SOURCE_CONTINUE;
    answer->seenTitle = gtk_window_get_title(GTK_WINDOW(dialog));
    gchar* text = nullptr;
    // The "text" property comes back as a new string that must be g_free'd, and it may be null,
    // which is recorded as an empty string.
    g_object_get(dialog, "text", &text, nullptr);
    answer->seenText = text ? text : "";
    g_free(text);
    answer->transient = gtk_window_get_transient_for(GTK_WINDOW(dialog)) != nullptr;
    answer->answered = true;
    // DELETE_EVENT closes the window as the title bar would. Any other response acts as a press of
    // the button with that response.
    if (answer->response == GTK_RESPONSE_DELETE_EVENT) gtk_window_close(GTK_WINDOW(dialog));
    else gtk_dialog_response(GTK_DIALOG(dialog), answer->response);
    return G_SOURCE_REMOVE;
}

class GtkMessageBoxTest : public DesktopTest {};

TEST_F(GtkMessageBoxTest, TheUsersAnswerIsTheResult) {
    HWND owner = MakeTopLevel(RECT{0, 0, 400, 300});
    ASSERT_TRUE(WaitUntil([&] { return gtk_widget_get_mapped(WidgetOf(owner)); }));
    struct Case {
        UINT type;
        GtkResponseType response;
        int result;
    };
    // Closing a box without answering maps by type: an OK-only box yields IDOK, an OK/Cancel box
    // yields IDCANCEL.
    const Case cases[] = {
        {MB_OK, GTK_RESPONSE_OK, IDOK},
        {MB_OK | MB_ICONWARNING, GTK_RESPONSE_DELETE_EVENT, IDOK},
        {MB_OKCANCEL | MB_ICONQUESTION, GTK_RESPONSE_OK, IDOK},
        {MB_OKCANCEL | MB_ICONQUESTION, GTK_RESPONSE_CANCEL, IDCANCEL},
        {MB_OKCANCEL, GTK_RESPONSE_DELETE_EVENT, IDCANCEL},
        {MB_YESNO | MB_ICONERROR, GTK_RESPONSE_NO, IDNO},
        {MB_YESNOCANCEL | MB_ICONINFORMATION, GTK_RESPONSE_YES, IDYES},
    };
    for (const Case& c : cases) {
        Answer answer{c.response, {}, {}, false, false};
        // The answer has to come from a main-loop source: MessageBox returns the user's answer, so
        // the callback must fire while that call is still waiting.
        guint source = g_timeout_add(20, AnswerWhenShown, &answer);
        int result = CurrentBackend().MessageBox(owner, WIDE("Do you want to allow this? \u00e9"), WIDE("Message"), c.type);
        // If no box was ever found, the source is still live and points at this stack Answer;
        // removing it stops it from firing after the loop iteration ends.
        if (!answer.answered) g_source_remove(source);
        EXPECT_EQ(result, c.result) << std::hex << c.type << " response " << std::dec << c.response;
        EXPECT_EQ(answer.seenTitle, "Message");
        // The wide caption and text arrive in GTK as UTF-8, so é becomes the two bytes C3 A9.
        EXPECT_EQ(answer.seenText, "Do you want to allow this? \xc3\xa9");
        EXPECT_TRUE(answer.transient);
    }
}

// With a null owner, the box is still made transient, here for the only window the test has
// created.
TEST_F(GtkMessageBoxTest, WithoutAnOwnerTheBoxBelongsToTheWindowInUse) {
    HWND window = MakeTopLevel(RECT{0, 0, 400, 300});
    ASSERT_TRUE(WaitUntil([&] { return gtk_widget_get_mapped(WidgetOf(window)); }));
    Answer answer{GTK_RESPONSE_CANCEL, {}, {}, false, false};
    guint source = g_timeout_add(20, AnswerWhenShown, &answer);
    EXPECT_EQ(CurrentBackend().MessageBox(nullptr, WIDE("Text"), WIDE("Caption"), MB_OKCANCEL), IDCANCEL);
    if (!answer.answered) g_source_remove(source);
    EXPECT_TRUE(answer.transient);
}

class GtkShellTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        if (IsSkipped()) return;
        const char* base = std::getenv("PELMARIN_TEST_TMP");
        // The folder name includes the process id, so concurrent test processes do not share a
        // record file.
        folder_ = std::string(base ? base : "/tmp") + "/gtk-shell-" + std::to_string(getpid());
        std::filesystem::create_directories(folder_ + "/bin");
        record_ = folder_ + "/opened.txt";
        // Removes any old record, so the file existing afterwards means this test started the
        // opener.
        std::filesystem::remove(record_);
        std::ofstream script(folder_ + "/bin/xdg-open");
        script << "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" << record_ << "'\n";
        script.close();
        // owner_all gives the owner execute permission, which the shell script needs to run as a
        // command.
        std::filesystem::permissions(folder_ + "/bin/xdg-open", std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        savedPath_ = path ? path : "";
        setenv("PATH", (folder_ + "/bin:" + savedPath_).c_str(), 1);
    }
    void TearDown() override {
        // Restores the PATH saved in SetUp, including after a test has pointed PATH somewhere
        // else.
        if (!savedPath_.empty()) setenv("PATH", savedPath_.c_str(), 1);
        DesktopTest::TearDown();
    }
    // The opener runs as a separate process, so this waits up to five seconds for the record to
    // appear and pumps once more before reading all of it. If the file never appears, the result
    // is empty.
    std::string Opened() {
        WaitUntil([&] { return std::filesystem::exists(record_); }, std::chrono::seconds(5));
        Pump(std::chrono::milliseconds(100));
        std::ifstream in(record_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string folder_, record_, savedPath_;
};

TEST_F(GtkShellTest, AddressesAndPathsGoToTheDesktopsOpener) {
    EXPECT_TRUE(CurrentBackend().OpenWithDesktop(WIDE("mailto:someone@example.org?subject=a b")));
    // The count 1 shows the address, space included, reached the opener as one argument.
    EXPECT_EQ(Opened(), "1|mailto:someone@example.org?subject=a b\n");
    std::filesystem::remove(record_);
    // A path given with a drive letter and backslashes reaches the opener as the Unix path
    // /tmp/Logs folder.
    EXPECT_TRUE(CurrentBackend().OpenWithDesktop(WIDE("Z:\\tmp\\Logs folder")));
    EXPECT_EQ(Opened(), "1|/tmp/Logs folder\n");
}

TEST_F(GtkShellTest, WhatCannotBeOpenedIsReportedAsSuch) {
    EXPECT_FALSE(CurrentBackend().OpenWithDesktop(WIDE("")));
    EXPECT_FALSE(CurrentBackend().OpenWithDesktop(WIDE("C:\\Windows\\notepad.exe")));
    // Points PATH at a folder that was never created, so no opener can be found.
    setenv("PATH", (folder_ + "/empty").c_str(), 1);
    EXPECT_FALSE(CurrentBackend().OpenWithDesktop(WIDE("https://example.org/")));
    Pump(std::chrono::milliseconds(100));
    EXPECT_FALSE(std::filesystem::exists(record_));
}

}  // namespace
}  // namespace platform::desktop::testing
