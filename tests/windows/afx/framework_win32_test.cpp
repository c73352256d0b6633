// The framework over the real Win32 API, run as a Windows program: dialogs from the templates
// compiled into this program, message maps, data exchange, the modal loop, the common
// controls, the profile (INI file and registry) and the buffered file.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "afx/buttons.h"
#include "afx/controls.h"
#include "afx/file.h"
#include "afx/wnd.h"
#include "framework_test_ids.h"

// The one application object: AfxGetApp() hands it to the profile and command-line tests, its name
// becomes the registry subkey checked below, and the test expects m_pszAppName to be exactly this
// string.
CWinApp testApp(WIDE("FrameworkTest"));

namespace {

// Each wide character is cut to a char, so only ASCII text comes through unchanged; its results
// only go into failure messages.
std::string Narrow(const WString& text) { return std::string(text.begin(), text.end()); }

// One folder per process, so parallel runs never share files; calling it again returns the same
// name, and CreateDirectoryW's failure when the folder already exists is ignored.
WString TempFolder() {
    WCHAR path[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, path);
    // For example, a temp path of "C:\Temp\" and process 1234 give "C:\Temp\framework-test-1234";
    // callers add their own "\\name".
    WString folder = WString(path) + WIDE("framework-test-") + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

// The share flags let it open files that other handles still hold; a file that does not open reads
// as an empty string.
std::string ReadBytes(const WString& path) {
    std::string bytes;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    char buffer[4096];
    // ReadFile reports 0 bytes at the end of the file, and a failed read also ends the loop.
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

// ASSERT_NE in a void helper returns only from this helper, so the calling test keeps running
// after a failed create; CREATE_ALWAYS replaces any earlier content.
void WriteBytes(const WString& path, const std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

// ---- A dialog that plays its user from a timer ------------------------------------------------
// Each tick runs the next step of its script; the modal loop has to deliver the timer, the
// posted commands and keys, and end when the dialog ends.
class ScriptedDialog : public CDialog {
    DECLARE_MESSAGE_MAP()
public:
    explicit ScriptedDialog(CWnd* parent = nullptr) : CDialog(IDD_FRAMEWORK_TEST, parent) {}

    // One step runs per WM_TIMER tick, in order; each test's last step ends the dialog.
    std::vector<std::function<void(ScriptedDialog&)>> steps;
    WString name = WIDE("initial");
    CButton option;
    // -1 means no save-direction exchange has run yet.
    int checkedOption = -1;
    int pings = 0;
    bool ownerDisabledWhileModal = false;
    bool initialised = false;
    // Both are sentinels for "no WM_SIZE yet"; the first test expects SIZE_RESTORED and 0 in their
    // place.
    UINT sizeType = 0xFFFF;
    LRESULT defaultSizeResult = -1;

    // Timer 1 fires every 30 ms and reaches OnTimer through the message map; it is never killed,
    // so it lasts as long as the window.
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        initialised = true;
        SetTimer(m_hWnd, 1, 30, nullptr);
        return TRUE;
    }
    // On load it puts name into IDC_NAME and binds option to its control; on save it reads the
    // text back and records the check, read after DDX_Control so that option already has its
    // window.
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Text(dx, IDC_NAME, name);
        DDX_Control(dx, IDC_OPTION, option);
        if (dx->m_bSaveAndValidate) checkedOption = option.GetCheck();
    }
    // Ticks after the last step do nothing, so the dialog stays open until a step ends it.
    void OnTimer() {
        if (next < steps.size()) steps[next++](*this);
    }
    void OnPing() { ++pings; }
    // The test expects Default() to return 0, which shows the message was passed on to the
    // system's dialog procedure.
    void OnSize(UINT type, int, int) {
        sizeType = type;
        defaultSizeResult = Default();
    }

private:
    std::size_t next = 0;
};

// Links this class's three entries to CDialog's map; std::size keeps the count in step with the
// array.
const AFX_MSGMAP* ScriptedDialog::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {
        afx::OnMessage<WM_TIMER, &ScriptedDialog::OnTimer>(),
        afx::OnMessage<WM_SIZE, &ScriptedDialog::OnSize>(),
        afx::OnCommand<IDC_PING, &ScriptedDialog::OnPing>(),
    };
    static const AFX_MSGMAP map{&CDialog::GetThisMessageMap, entries, std::size(entries)};
    return &map;
}
const AFX_MSGMAP* ScriptedDialog::GetMessageMap() const { return GetThisMessageMap(); }

// lParam 1 sets a repeat count of one, as a single real key press would.
void PostKey(HWND window, WPARAM key) { PostMessageW(window, WM_KEYDOWN, key, 1); }

TEST(FrameworkDialog, ModalLoopRunsTheMessageMapAndDataExchangeUntilEndDialog) {
    ScriptedDialog dialog;
    dialog.steps = {
        [](ScriptedDialog& d) {
            // The controls of the template exist, filled by the exchange.
            EXPECT_EQ(d.GetWindowText(), WIDE("Framework test"));
            WString shown;
            d.GetDlgItemText(IDC_NAME, shown);
            EXPECT_EQ(shown, WIDE("initial"));
            EXPECT_EQ(CWnd::FromHandlePermanent(d.m_hWnd), &d);
            EXPECT_TRUE(d.IsWindowVisible());
            SetDlgItemTextW(d.m_hWnd, IDC_NAME, WIDE("typed by the user"));
            d.option.SetCheck(BST_CHECKED);
            // The posted command has to pass through the modal loop, while the sent one goes
            // straight to the window; pings ends at 2 only if both reach OnPing.
            d.PostMessage(WM_COMMAND, IDC_PING, 0);
            d.SendMessage(WM_COMMAND, IDC_PING, 0);
            // Moving a window that is neither minimised nor maximised sends WM_SIZE with
            // SIZE_RESTORED.
            d.MoveWindow(10, 10, 400, 300);
        },
        [](ScriptedDialog& d) { d.PostMessage(WM_COMMAND, IDOK, 0); },
    };
    // DoModal returns on the second tick, after IDOK has run the save-direction exchange that
    // fills name and checkedOption.
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(dialog.initialised);
    EXPECT_EQ(dialog.name, WIDE("typed by the user"));
    EXPECT_EQ(dialog.checkedOption, BST_CHECKED);
    EXPECT_EQ(dialog.pings, 2);
    EXPECT_EQ(dialog.sizeType, static_cast<UINT>(SIZE_RESTORED));
    EXPECT_EQ(dialog.defaultSizeResult, 0) << "Default() reached the system's dialog procedure";
    EXPECT_EQ(dialog.m_hWnd, nullptr) << "the window is gone";
    EXPECT_EQ(dialog.option.m_hWnd, nullptr) << "its controls let go of their objects";
}

// The keys go to the edit control, not the dialog, so the modal loop itself must turn them into
// IDOK or IDCANCEL.
TEST(FrameworkDialog, KeysAndCloseEndTheDialog) {
    struct Case {
        const char* what;
        std::function<void(ScriptedDialog&)> act;
        INT_PTR expected;
    };
    const Case cases[] = {
        {"Enter in the edit field", [](ScriptedDialog& d) { PostKey(GetDlgItem(d.m_hWnd, IDC_NAME), VK_RETURN); }, IDOK},
        {"Escape", [](ScriptedDialog& d) { PostKey(GetDlgItem(d.m_hWnd, IDC_NAME), VK_ESCAPE); }, IDCANCEL},
        {"the close box", [](ScriptedDialog& d) { d.PostMessage(WM_CLOSE); }, IDCANCEL},
        {"EndDialog inside a handler", [](ScriptedDialog& d) { d.EndDialog(42); }, 42},
    };
    for (const Case& c : cases) {
        // A fresh dialog per case, so each DoModal starts again at the first step.
        ScriptedDialog dialog;
        dialog.steps = {c.act};
        EXPECT_EQ(dialog.DoModal(), c.expected) << c.what;
        EXPECT_EQ(dialog.m_hWnd, nullptr) << c.what;
    }
}

// The owner is a modeless window built from the same template; its steps list is empty, so its own
// timer ticks do nothing.
TEST(FrameworkDialog, TheOwnerIsDisabledOnlyWhileTheDialogRuns) {
    ScriptedDialog owner;
    ASSERT_TRUE(owner.Create(IDD_FRAMEWORK_TEST));
    owner.ShowWindow(SW_SHOW);
    ScriptedDialog dialog(&owner);
    dialog.steps = {[&](ScriptedDialog& d) {
        // The owner's state has to be read here, while the dialog runs, because the test expects
        // it enabled again once DoModal returns.
        d.ownerDisabledWhileModal = !::IsWindowEnabled(owner.m_hWnd);
        EXPECT_EQ(::GetWindow(d.m_hWnd, GW_OWNER), owner.m_hWnd);
        d.EndDialog(IDOK);
    }};
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(dialog.ownerDisabledWhileModal);
    EXPECT_TRUE(::IsWindowEnabled(owner.m_hWnd));
    // Create made a modeless window, which DoModal's cleanup does not touch, so the test destroys
    // it itself.
    owner.DestroyWindow();
}

TEST(FrameworkDialog, AMissingTemplateFailsWithoutAWindow) {
    // 4242 names no dialog template in this program, so both the modal and the modeless path must
    // fail and leave m_hWnd null.
    CDialog dialog(4242);
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_FALSE(dialog.Create(4242));
}

class SelfDeletingWindow : public CDialog {
public:
    explicit SelfDeletingWindow(bool& gone) : CDialog(IDD_FRAMEWORK_TEST), gone_(gone) {}
    // The object deletes itself here, so gone_ must refer to storage that outlives it, here the
    // test's local flag.
    void PostNcDestroy() override {
        gone_ = true;
        delete this;
    }

private:
    bool& gone_;
};

TEST(FrameworkWindow, DestroyingTheWindowDetachesAndCallsPostNcDestroy) {
    bool gone = false;
    auto* window = new SelfDeletingWindow(gone);
    ASSERT_TRUE(window->Create(IDD_FRAMEWORK_TEST));
    HWND handle = window->m_hWnd;
    EXPECT_EQ(CWnd::FromHandlePermanent(handle), window);
    ::DestroyWindow(handle);
    EXPECT_TRUE(gone);
    EXPECT_EQ(CWnd::FromHandlePermanent(handle), nullptr);
}

TEST(FrameworkWindow, AttachRoutesMessagesAndDetachGivesTheWindowBack) {
    ScriptedDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_FRAMEWORK_TEST));
    HWND edit = GetDlgItem(dialog.m_hWnd, IDC_NAME);
    // Saved so the test can check that Detach puts back the edit's own window procedure.
    const LONG_PTR ownProcedure = GetWindowLongPtrW(edit, GWLP_WNDPROC);
    CEdit field;
    ASSERT_TRUE(field.Attach(edit));
    // A second object may not take a window that already has one.
    EXPECT_FALSE(CEdit().Attach(edit)) << "one object per window";
    EXPECT_EQ(CWnd::FromHandlePermanent(edit), &field);
    field.SetWindowText(WIDE("through the object"));
    WString text;
    dialog.GetDlgItemText(IDC_NAME, text);
    EXPECT_EQ(text, WIDE("through the object"));
    EXPECT_EQ(field.Detach(), edit);
    EXPECT_EQ(GetWindowLongPtrW(edit, GWLP_WNDPROC), ownProcedure);
    EXPECT_EQ(CWnd::FromHandlePermanent(edit), nullptr);
    dialog.DestroyWindow();
}

TEST(FrameworkControls, ReBarHoldsTheComboBoxExWithItsEditField) {
    ScriptedDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_FRAMEWORK_TEST));
    CReBar bar;
    ASSERT_TRUE(bar.Create(&dialog));
    CComboBoxEx box;
    RECT rect{0, 0, 300, 200};
    ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, rect, &bar, 1234));
    ASSERT_TRUE(bar.AddBar(&box, WIDE("Address:"), nullptr, RBBS_NOGRIPPER));
    EXPECT_EQ(bar.SendMessage(RB_GETBANDCOUNT), 1);

    WCHAR className[64] = {};
    GetClassNameW(bar.m_hWnd, className, 64);
    EXPECT_EQ(WString(className), WString(REBARCLASSNAMEW));
    HWND edit = box.GetEditCtrlHandle();
    ASSERT_NE(edit, nullptr);
    GetClassNameW(edit, className, 64);
    // Compared without case, and the actual name is printed if it differs.
    EXPECT_EQ(_wcsicmp(className, WIDE("Edit")), 0) << Narrow(className);
    EXPECT_FALSE(bar.AddBar(nullptr)) << "a band needs a child";
    // Bar and box are children of the dialog; destroying it must also destroy them and clear their
    // handles.
    dialog.DestroyWindow();
    EXPECT_EQ(bar.m_hWnd, nullptr);
    EXPECT_EQ(box.m_hWnd, nullptr);
}

// ---- The profile ------------------------------------------------------------------------------
class ProfileTest : public ::testing::Test {
protected:
    // Each test starts with no INI file and no test key; TearDown removes only the key.
    void SetUp() override {
        iniFile_ = TempFolder() + WIDE("\\AppSettings.ini");
        DeleteFileW(iniFile_.c_str());
        RegDeleteTreeW(HKEY_CURRENT_USER, WIDE("Software\\Framework Test Key"));
    }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, WIDE("Software\\Framework Test Key")); }
    WString iniFile_;
    // A reference to the single application object, so settings made in one test stay set for the
    // next.
    CWinApp& app_ = *AfxGetApp();
};

TEST_F(ProfileTest, IniFileThroughTheSystemsProfileCalls) {
    app_.SetProfileName(iniFile_.c_str());
    // Expected values: " 12 " and "12abc" give 12 from their leading digits, "abc" and an empty
    // value give the default 77, and "-3" comes back as the UINT 4294967293.
    WriteBytes(iniFile_, "[Features]\r\nA= 12 \r\nB=12abc\r\nC=abc\r\nD=\r\nE=-3\r\n");
    struct Case {
        const WCHAR* entry;
        UINT expected;
    };
    const Case cases[] = {
        {WIDE("A"), 12u}, {WIDE("B"), 12u}, {WIDE("C"), 77u}, {WIDE("D"), 77u}, {WIDE("E"), static_cast<UINT>(-3)}, {WIDE("Absent"), 77u},
    };
    for (const Case& c : cases) EXPECT_EQ(app_.GetProfileIntW(WIDE("Features"), c.entry, 77), c.expected) << Narrow(c.entry);

    ASSERT_TRUE(app_.WriteProfileInt(WIDE("Features"), WIDE("ProxyMode"), 2));
    // Section and entry names match without case, so the lowercase names find the same entry.
    EXPECT_EQ(app_.GetProfileIntW(WIDE("features"), WIDE("proxymode"), 0), 2u);
    ASSERT_TRUE(app_.WriteProfileStringW(WIDE("Features"), WIDE("Proxy"), WIDE("  10.0.0.1:8080 \t")));
    // The blanks and the tab around the value are stripped when it is read back.
    EXPECT_EQ(app_.GetProfileStringW(WIDE("Features"), WIDE("Proxy"), WIDE("default")), WIDE("10.0.0.1:8080"));
    EXPECT_EQ(app_.GetProfileStringW(WIDE("Features"), WIDE("D"), WIDE("default")), WIDE("")) << "present but empty";
    EXPECT_EQ(app_.GetProfileStringW(WIDE("Features"), WIDE("Absent"), WIDE("default")), WIDE("default"));
    WString longText = WIDE("text");
    while (longText.size() < 5000) longText += WIDE(" \\-\\ more text");
    ASSERT_TRUE(app_.WriteProfileStringW(WIDE("Features"), WIDE("Bookmarks"), longText.c_str()));
    EXPECT_EQ(app_.GetProfileStringW(WIDE("Features"), WIDE("Bookmarks")), longText) << "longer than any first buffer";

    ASSERT_TRUE(app_.WriteProfileStringW(WIDE("Features"), WIDE("Proxy"), nullptr));
    EXPECT_EQ(app_.GetProfileStringW(WIDE("Features"), WIDE("Proxy"), WIDE("gone")), WIDE("gone"));
    ASSERT_TRUE(app_.WriteProfileStringW(WIDE("Features"), nullptr, nullptr));
    EXPECT_EQ(ReadBytes(iniFile_).find("Features"), std::string::npos);
}

TEST_F(ProfileTest, RegistryFallbackUnderTheApplicationsKey) {
    // From here on, settings go to the registry under this key rather than to a file.
    app_.SetRegistryKey(WIDE("Framework Test Key"));
    EXPECT_EQ(app_.GetProfileStringW(WIDE("Features"), WIDE("Proxy"), WIDE("d")), WIDE("d"));
    HKEY key = nullptr;
    EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, WIDE("Software\\Framework Test Key"), 0, KEY_READ, &key), ERROR_SUCCESS)
        << "reading creates no key";

    WString longText = WIDE(" blanks kept ");
    while (longText.size() < 10000) longText += WIDE("\\-\\ more text ");
    ASSERT_TRUE(app_.WriteProfileStringW(WIDE("Features"), WIDE("Bookmarks"), longText.c_str()));
    EXPECT_EQ(app_.GetProfileStringW(WIDE("Features"), WIDE("Bookmarks")), longText);
    ASSERT_TRUE(app_.WriteProfileInt(WIDE("Features"), WIDE("ProxyMode"), 2));
    EXPECT_EQ(app_.GetProfileIntW(WIDE("Features"), WIDE("ProxyMode"), 5), 2u);
    // ProxyMode is stored as a number, so reading it as a string gives the default.
    EXPECT_EQ(app_.GetProfileStringW(WIDE("Features"), WIDE("ProxyMode"), WIDE("other kind")), WIDE("other kind"));

    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, WIDE("Software\\Framework Test Key\\FrameworkTest\\Features"), 0,
                            KEY_READ, &key),
              ERROR_SUCCESS);
    DWORD type = 0, value = 0, size = sizeof value;
    EXPECT_EQ(RegQueryValueExW(key, WIDE("ProxyMode"), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(value, 2u);
    RegCloseKey(key);

    ASSERT_TRUE(app_.WriteProfileStringW(WIDE("Features"), WIDE("Bookmarks"), nullptr));
    EXPECT_EQ(app_.GetProfileStringW(WIDE("Features"), WIDE("Bookmarks"), WIDE("gone")), WIDE("gone"));
    // SetUp deleted the file, and nothing in registry mode may create it again.
    EXPECT_EQ(GetFileAttributesW(iniFile_.c_str()), INVALID_FILE_ATTRIBUTES) << "no INI file";
}

// ---- The buffered file --------------------------------------------------------------------------
constexpr UINT kLogMode = CStdioFile::modeCreate | CStdioFile::modeNoTruncate | CStdioFile::modeWrite |
                          CStdioFile::shareDenyNone | CStdioFile::typeText;

// Text mode turns each "\n" into "\r\n" but WriteText counts the characters given: "one\n\ntwo"
// returns 8 and writes 10 bytes.
TEST(StdioFile, TextModeLineEndsAndAppendingAfterOthersWrote) {
    const WString path = TempFolder() + WIDE("\\a.log");
    WriteBytes(path, "old\r\n");
    CStdioFile file;
    ASSERT_TRUE(file.Open(path.c_str(), kLogMode));
    EXPECT_EQ(file.GetLength(), 5u);
    // The write position starts at 0 when the file is opened; seeking moves it past the 5 bytes
    // kept by modeNoTruncate.
    EXPECT_EQ(file.SeekToEnd(), 5u);
    EXPECT_EQ(file.WriteText("one\n\ntwo"), 8u);
    file.Flush();
    // Another writer, allowed by the share mode, adds to the end; ours still lands after it.
    CStdioFile other;
    ASSERT_TRUE(other.Open(path.c_str(), kLogMode));
    other.WriteText("other\n");
    other.Close();
    EXPECT_EQ(file.WriteText("!\n"), 2u);
    // 5 old bytes plus 10, plus "other\r\n" (7) from the other writer, plus "!\r\n" (3), makes 25.
    EXPECT_EQ(file.GetLength(), 5u + 10 + 7 + 3);
    file.Close();
    EXPECT_EQ(ReadBytes(path), "old\r\none\r\n\r\ntwoother\r\n!\r\n");

    // With typeBinary the "\n" is written unchanged.
    ASSERT_TRUE(file.Open(path.c_str(), CStdioFile::modeCreate | CStdioFile::modeWrite | CStdioFile::typeBinary));
    EXPECT_EQ(file.GetLength(), 0u) << "without modeNoTruncate the file is emptied";
    file.WriteText("a\nb");
    file.Close();
    EXPECT_EQ(ReadBytes(path), "a\nb");
}

TEST(StdioFile, OpenFailuresLeaveTheFileClosedAndSayWhy) {
    const WString folder = TempFolder();
    struct Case {
        WString path;
        UINT flags;
        DWORD error;
    };
    const Case cases[] = {
        {folder + WIDE("\\missing\\a.log"), kLogMode, ERROR_PATH_NOT_FOUND},
        {folder + WIDE("\\absent.txt"), CStdioFile::modeRead, ERROR_FILE_NOT_FOUND},
        {folder, CStdioFile::modeRead | CStdioFile::shareDenyNone, ERROR_ACCESS_DENIED},
    };
    for (const Case& c : cases) {
        CStdioFile file;
        // Cleared so that an error left over from an earlier call cannot match by chance.
        SetLastError(0);
        EXPECT_FALSE(file.Open(c.path.c_str(), c.flags)) << Narrow(c.path);
        EXPECT_EQ(GetLastError(), c.error) << Narrow(c.path);
        EXPECT_FALSE(file.IsOpen());
    }
    // An exclusive file keeps others out.
    const WString path = folder + WIDE("\\exclusive.txt");
    CStdioFile first, second;
    ASSERT_TRUE(first.Open(path.c_str(), CStdioFile::modeCreate | CStdioFile::modeWrite | CStdioFile::shareExclusive));
    // The first handle is still open and exclusive, so even a shareDenyNone request is refused.
    EXPECT_FALSE(second.Open(path.c_str(), CStdioFile::modeRead | CStdioFile::shareDenyNone));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
}

// ---- The command line ---------------------------------------------------------------------------
class RecordingParser : public CCommandLineInfo {
public:
    // Each parameter is recorded, then passed on to the base class, which sets m_bRestart and
    // m_strFileName.
    void ParseParam(const WCHAR* param, BOOL isFlag, BOOL isLast) override {
        seen.push_back((isFlag ? WString(WIDE("flag:")) : WString()) + param + (isLast ? WIDE(" (last)") : WIDE("")));
        CCommandLineInfo::ParseParam(param, isFlag, isLast);
    }
    std::vector<WString> seen;
};

TEST(CommandLine, TheProgramsOwnCommandLineSplitByTheShellsRules) {
    // The test's own arguments come last: /URL "http://a.example/x y" -k /RestartByRestartManager:7
    const int count = AfxGetArgc();
    // The test skips unless "/URL" sits fourth from the end, where the test's arguments put it.
    if (count < 5 || WString(AfxGetArgv()[count - 4]) != WIDE("/URL"))
        GTEST_SKIP() << "started without the test's arguments";
    RecordingParser parser;
    AfxGetApp()->ParseCommandLine(parser);
    ASSERT_GE(parser.seen.size(), 4u);
    const std::vector<WString> expected = {WIDE("flag:URL"), WIDE("http://a.example/x y"), WIDE("flag:k"),
                                           WIDE("flag:RestartByRestartManager:7 (last)")};
    // Only the last four are compared, because the --gtest arguments also come before them on the
    // program's command line.
    EXPECT_EQ(std::vector<WString>(parser.seen.end() - 4, parser.seen.end()), expected);
    // The expected list shows a leading "/" or "-" removed as a flag marker, and the quoted
    // argument kept as one parameter with its space.
    EXPECT_TRUE(parser.m_bRestart);
    EXPECT_EQ(parser.m_strFileName, WIDE("http://a.example/x y"));
    // The argument array ends with a null pointer after its last element.
    EXPECT_EQ(AfxGetArgv()[count], nullptr);
}

TEST(Application, NamesComeFromTheExecutable) {
    WCHAR path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    WString name(path);
    // Strips the folder and then the extension, for example "C:\bin\framework_win32_test.exe"
    // becomes "framework_win32_test".
    name = name.substr(name.find_last_of(WIDE('\\')) + 1);
    name = name.substr(0, name.rfind(WIDE('.')));
    EXPECT_EQ(WString(AfxGetApp()->m_pszExeName), name);
    EXPECT_EQ(WString(AfxGetApp()->m_pszAppName), WIDE("FrameworkTest")) << "the name the constructor was given";
}

}  // namespace

int main(int argc, char** argv) {
    // The framework reads the program's command line itself; GoogleTest gets the rest.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
    // Registers the common control classes before any test creates the rebar or the extended combo
    // box.
    InitCommonControlsEx(&controls);
    std::vector<char*> gtestArguments{argv[0]};
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind("--gtest", 0) == 0) gtestArguments.push_back(argv[i]);
    // InitGoogleTest takes the count by pointer and may change it, so it gets a local copy.
    int count = static_cast<int>(gtestArguments.size());
    ::testing::InitGoogleTest(&count, gtestArguments.data());
    return RUN_ALL_TESTS();
}
