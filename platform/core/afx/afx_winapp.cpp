// The application object's life and the process entry.
#include "afx/wnd.h"
#include "afx/host.h"
#include "crt/crt.h"

namespace {
// Points at the most recently constructed CWinApp; AfxGetApp returns it.
CWinApp* currentApp = nullptr;
// Nesting depth of BeginWaitCursor calls, one count shared by every command target.
int waitCursorCount = 0;

WString ExecutableBaseName() {
    WCHAR path[MAX_PATH] = {};
    if (!GetModuleFileNameW(nullptr, path, MAX_PATH)) return {};
    WString name(path);
    auto slash = name.find_last_of(WIDE("\\/"));
    if (slash != WString::npos) name.erase(0, slash + 1);
    auto dot = name.rfind(WIDE('.'));
    // Requiring dot > 0 keeps a name that starts with a dot whole: ".hidden" stays as is,
    // "tool.exe" becomes "tool".
    if (dot != WString::npos && dot > 0) name.erase(dot);
    return name;
}
}  // namespace

CWinApp::CWinApp(LPCWSTR appName) {
    currentApp = this;
    exeName_ = ExecutableBaseName();
    // With a null name, the executable's base name becomes the application name, and m_pszAppName
    // points into appName_.
    appName_ = appName ? WString(appName) : exeName_;
    m_pszAppName = appName_.c_str();
    m_pszExeName = exeName_.c_str();
    m_hInstance = GetModuleHandleW(nullptr);
}

CWinApp::~CWinApp() {
    // Clears the global only while it still refers to this object, so destroying an older
    // application leaves a newer one in place.
    if (currentApp == this) currentApp = nullptr;
}

BOOL CWinApp::InitInstance() {
    afx::host::RegisterForRestart(m_dwRestartManagerSupportFlags);
    return TRUE;
}

int CWinApp::ExitInstance() { return m_exitCode; }

CWinApp* AfxGetApp() { return currentApp; }
HINSTANCE AfxGetInstanceHandle() { return GetModuleHandleW(nullptr); }
HINSTANCE AfxGetResourceHandle() { return GetModuleHandleW(nullptr); }

// Hosting of controls is always available in this layer.
void AfxEnableControlContainer() {}

void CMFCVisualManager::SetDefaultManager(const char*) {}
void ControlBarCleanUp() {}

void CCmdTarget::BeginWaitCursor() {
    // Only the outermost of nested calls sets the wait cursor.
    if (waitCursorCount++ == 0) SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32514)));  // IDC_WAIT
}

void CCmdTarget::EndWaitCursor() {
    // Extra calls without a matching Begin are ignored; the arrow returns only when the count
    // reaches zero.
    if (waitCursorCount == 0) return;
    if (--waitCursorCount == 0) SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)));  // IDC_ARROW
}

int AfxRunApplication() {
    CWinApp* app = AfxGetApp();
    if (!app) return 1;
    // ExitInstance runs even when InitInstance fails, and its result becomes the process's exit
    // code.
    if (app->InitInstance()) afx::host::RunApplicationLoop(*app);
    return app->ExitInstance();
}

int AfxWinMain(int argc, char** argv) {
    AfxSetArguments(argc, argv);
    return AfxRunApplication();
}
