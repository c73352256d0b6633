// AfxMessageBox: the framework's box for the application's own messages.
#include "afx/wnd.h"

// The third parameter is ignored. When no icon bit is set, OK and OK/Cancel boxes get the
// exclamation icon, Yes/No and Yes/No/Cancel the question icon, and any other button set stays
// without an icon.
int AfxMessageBox(LPCWSTR text, UINT type, UINT) {
    if ((type & MB_ICONMASK) == 0) {
        UINT buttons = type & MB_TYPEMASK;
        if (buttons == MB_OK || buttons == MB_OKCANCEL) type |= MB_ICONEXCLAMATION;
        else if (buttons == MB_YESNO || buttons == MB_YESNOCANCEL) type |= MB_ICONQUESTION;
    }
    HWND owner = ::GetActiveWindow();
    CWinApp* app = AfxGetApp();
    // With no active window, the main window's handle becomes the owner, so the box still has one.
    if (!owner && app && app->m_pMainWnd) owner = app->m_pMainWnd->m_hWnd;
    LPCWSTR caption = app && app->m_pszAppName ? app->m_pszAppName : nullptr;
    return ::MessageBoxW(owner, text, caption, type);
}
