// Button objects, control exchange, and the CWnd helpers that dialogs use on their controls.
#include "afx/buttons.h"


// BM_SETCHECK takes the check state in wParam; GetCheck reads the same state back with
// BM_GETCHECK.
void CButton::SetCheck(int state) { ::SendMessageW(m_hWnd, BM_SETCHECK, static_cast<WPARAM>(state), 0); }

int CButton::GetCheck() const { return static_cast<int>(::SendMessageW(m_hWnd, BM_GETCHECK, 0, 0)); }

BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }

BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }

// Allocates the reported length plus one for the terminator, then shrinks the text to the count
// actually copied. Returns 0 with empty text when no control has that id.
int CWnd::GetDlgItemText(int id, WString& text) const {
    text.clear();
    HWND control = ::GetDlgItem(m_hWnd, id);
    if (!control) return 0;
    int length = ::GetWindowTextLengthW(control);
    text.assign(static_cast<std::size_t>(length) + 1, WIDE('\0'));
    text.resize(static_cast<std::size_t>(::GetWindowTextW(control, text.data(), length + 1)));
    return static_cast<int>(text.size());
}

// Attaches only once, so later exchanges keep the first attachment.
void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    if (control.m_hWnd) return;  // attached by an earlier exchange
    if (HWND window = ::GetDlgItem(dx->m_pDlgWnd->m_hWnd, id)) control.Attach(window);
}
