// The band container and the extended combo box.
#include "afx/controls.h"

#include "afx/host.h"

BOOL CReBar::Create(CWnd* parent, DWORD barStyle, DWORD style, UINT id) {
    if (!parent || !parent->m_hWnd || m_hWnd) return FALSE;
    // The bar's own style bits (CBRS_*) are the framework's; the window keeps the rest.
    DWORD windowStyle = (style & ~(CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM)) | barStyle;
    RECT client{};
    ::GetClientRect(parent->m_hWnd, &client);
    RECT rect{0, 0, client.right, 0};
    HWND window = afx::host::CreateReBarWindow(windowStyle, rect, parent->m_hWnd, id);
    return window && Attach(window);
}

BOOL CReBar::AddBar(CWnd* child, LPCWSTR text, void*, DWORD bandStyle) {
    if (!child) return FALSE;
    return afx::host::AddReBarBand(m_hWnd, child->m_hWnd, text, bandStyle) ? TRUE : FALSE;
}

BOOL CComboBoxEx::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    if (!parent || !parent->m_hWnd || m_hWnd) return FALSE;
    HWND window = afx::host::CreateComboBoxExWindow(style, rect, parent->m_hWnd, id);
    return window && Attach(window);
}

HWND CComboBoxEx::GetEditCtrlHandle() const {
    return reinterpret_cast<HWND>(::SendMessageW(m_hWnd, CBEM_GETEDITCONTROL, 0, 0));
}
