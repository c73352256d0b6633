// The full-screen view and the main window's keyboard rules.
#include "mainwindow/corvale_dlg.h"

using namespace mainwindow;

BOOL CCorvaleDlg::PreTranslateMessage(MSG* msg) {
    // Only key presses are given special handling; every other message takes the base path.
    if (msg->message != WM_KEYDOWN) return CDHtmlDialog::PreTranslateMessage(msg);
    HWND edit = addressBox.m_hWnd ? addressBox.GetEditCtrlHandle() : nullptr;
    // Enter in the address box navigates and is consumed, so neither the dialog nor the browser
    // sees it.
    if (edit && ::GetFocus() == edit && msg->wParam == static_cast<WPARAM>(VK_RETURN)) {
        NavigateToTypedAddress();
        return TRUE;
    }
    // Enter and Escape go to the focused window unchanged and never become OK or Cancel.
    if (msg->wParam == static_cast<WPARAM>(VK_RETURN) || msg->wParam == static_cast<WPARAM>(VK_ESCAPE)) return FALSE;
    if (msg->wParam == static_cast<WPARAM>(VK_F11)) {
        // The flag is flipped before the switch because OnSize reads it: while entering, the bar
        // is left alone, and while leaving, the window is laid out again.
        fullScreen = !fullScreen;
        if (fullScreen) EnterFullScreen();
        else ExitFullScreen();
        return TRUE;
    }
    return CDHtmlDialog::PreTranslateMessage(msg);
}

void CCorvaleDlg::EnterFullScreen() {
    // The bar is hidden at zero size.
    if (addressBar.m_hWnd) addressBar.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_FRAMECHANGED);
    // The menu is saved before it is detached, so that it can be restored on exit or freed by the
    // destructor.
    savedMenu = ::GetMenu(m_hWnd);
    ::SetMenu(m_hWnd, nullptr);
    // Styles and the window rectangle are saved before anything is stripped; ExitFullScreen adds
    // them back.
    savedStyle = GetStyle();
    savedExStyle = GetExStyle();
    GetWindowRect(&savedRect);
    ModifyStyle(WS_CAPTION | WS_THICKFRAME, 0, SWP_FRAMECHANGED);
    ModifyStyleEx(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE | WS_EX_STATICEDGE, 0, SWP_FRAMECHANGED);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    // The window covers the whole nearest monitor, taskbar area included: a monitor at
    // (1920,0)-(3840,1080) gives a 1920x1080 window at x 1920.
    if (::GetMonitorInfoW(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &info)) {
        const RECT& r = info.rcMonitor;
        SetWindowPos(nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    // Focus goes to the browser so that keys reach the page.
    if (m_wndBrowser.m_hWnd) m_wndBrowser.SetFocus();
}

void CCorvaleDlg::ExitFullScreen() {
    SetWindowPos(nullptr, savedRect.left, savedRect.top, savedRect.right - savedRect.left,
                 savedRect.bottom - savedRect.top, SWP_FRAMECHANGED);
    // Adding the saved bits back brings back the caption and frame that were stripped.
    ModifyStyle(0, savedStyle, SWP_FRAMECHANGED);
    ModifyStyleEx(0, savedExStyle, SWP_FRAMECHANGED);
    if (savedMenu) ::SetMenu(m_hWnd, savedMenu);
    RECT client{};
    GetClientRect(&client);
    // The same layout as CreateAddressBar: the browser under a bar 27 pixels high.
    if (m_wndBrowser.m_hWnd)
        m_wndBrowser.MoveWindow(0, kAddressBarHeight, client.right, client.bottom - kAddressBarHeight, TRUE);
    if (addressBar.m_hWnd)
        addressBar.SetWindowPos(nullptr, 0, 0, client.right, kAddressBarHeight, SWP_SHOWWINDOW | SWP_FRAMECHANGED);
}

HRESULT CCorvaleDlg::TranslateAccelerator(MSG* msg, const GUID*, DWORD) {
    // The high bit set means Ctrl is held down right now.
    bool control = (::GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
    // Ctrl with either of these two keys is reported as handled, so the browser does not act on
    // it; S_FALSE leaves every other key to the browser.
    if (control && msg && (msg->wParam == 0x4E || msg->wParam == 0x4F)) return S_OK;
    return S_FALSE;
}
