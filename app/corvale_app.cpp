// Start-up: command line, settings location, COM, the Flash control, the main window.
#include "app/corvale_app.h"

#include <string>

#include "app/command_line.h"
#include "app/flash_control.h"
#include "app/version_info.h"
#include "afx/file.h"
#include "com/com.h"
#include "crt/crt.h"
#include "diagnostics/log_writer.h"
#include "mainwindow/corvale_dlg.h"

using namespace startup;

WString startup::ExeNameOf(const WString& internalName) {
    return internalName.size() > 4 ? internalName.substr(0, internalName.size() - 4) : WString();
}

namespace {
// Creates one settings directory; an existing one is fine. CreateDirectoryW reports a file
// of that name as existing too, and settings kept under a file would be lost: a path that
// opens as a file is no directory.
bool MakeSettingsDirectory(const WString& path) {
    if (CreateDirectoryW(path.c_str(), nullptr)) return true;
    if (GetLastError() != ERROR_ALREADY_EXISTS) return false;
    WString folder = path;
    while (!folder.empty() && folder.back() == WIDE('\\')) folder.pop_back();
    CStdioFile file;
    return !file.Open(folder.c_str(), CStdioFile::modeRead | CStdioFile::shareDenyNone);
}

// The settings file: application data, CompanyName, ExeName, "AppSettings.ini". Returns
// false when there is no such file to use: no application-data folder, a settings folder
// that can neither be made nor exists, or a path that does not fit MAX_PATH. The registry
// then keeps the settings, so that bookmarks and the proxy choice still last.
bool LocateSettings(CWinApp& app) {
    WCHAR appData[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData))) return false;
    WString path(appData);
    // Appended piece by piece: GCC 12 at -O3 misreads `u"\\" + temporary` as an overlapping
    // copy (-Wrestrict, GCC bug 105651).
    path += WIDE('\\');
    path += GetVersionString(WIDE("CompanyName"));
    if (!MakeSettingsDirectory(path)) return false;
    path += WIDE('\\');
    path += ExeNameOf(GetVersionString(WIDE("InternalName")));
    path += WIDE('\\');
    if (!MakeSettingsDirectory(path)) return false;
    path += kSettingsFileName;
    if (path.size() >= MAX_PATH) return false;
    app.SetProfileName(path.c_str());
    return true;
}

}  // namespace

CCorvaleApp::CCorvaleApp() : CWinApp(nullptr) { m_dwRestartManagerSupportFlags = AFX_RESTART_MANAGER_SUPPORT_RESTART; }

CCorvaleApp::~CCorvaleApp() = default;

BOOL CCorvaleApp::InitInstance() {
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    CWinApp::InitInstance();
    AfxEnableControlContainer();
    auto* shellManager = new CShellManager;
    CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CMFCVisualManagerWindows));

    CCmdLineParams params;
    ParseCommandLine(params);

    if (!LocateSettings(*this)) SetRegistryKey(kRegistryFallbackKey);

    if (CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED) != S_OK) {
        delete shellManager;
        DestroyActiveLog();
        return FALSE;
    }

    HKEY flashKey = OpenFlashClassKey();
    bool systemWide = false;
    if (!flashKey) {
        if (params.registerSystemWide) systemWide = true;
        else MessageBoxW(nullptr, kFlashNotRegisteredWarning, m_pszAppName, MB_ICONWARNING);
    }

    bool activated = ActivateFlash(FlashModulePath(), systemWide);

    if (!params.registerSystemWide) {
        if (!activated) {
            MessageBoxW(nullptr, kFatalMessage, kFatalCaption, MB_ICONERROR);
        } else {
            CCorvaleDlg window(params.fullScreen);
            m_pMainWnd = &window;
            if (params.startUrl) window.startUrl = params.startUrl;
            window.enableLogging = params.enableLogging;
            window.DoModal();
            m_pMainWnd = nullptr;
        }
    }

    delete shellManager;
    ControlBarCleanUp();
    DestroyActiveLog();
    if (flashKey) RegCloseKey(flashKey);
    return FALSE;
}
