// Dialogs: created from the program's templates, modal with their own loop or modeless.
#include "afx/wnd.h"
#include "afx/host.h"

namespace {
// Checked against m_nFlags in PreTranslateMessage.
constexpr UINT kNoDialogKeys = 0x1000;  // the framework flag: no dialog keyboard handling
}  // namespace

// Compares the window rectangle before and after OnInitDialog to learn whether the dialog placed
// itself. The m_hWnd check covers a dialog destroyed during initialization.
LRESULT DialogInitThunk(CWnd* w, WPARAM, LPARAM) {
    auto* dialog = static_cast<CDialog*>(w);
    RECT before{};
    ::GetWindowRect(dialog->m_hWnd, &before);
    const BOOL result = dialog->OnInitDialog();
    // A dialog that placed itself is not centred afterwards.
    RECT after{};
    if (dialog->m_hWnd) ::GetWindowRect(dialog->m_hWnd, &after);
    dialog->m_movedDuringInit = dialog->m_hWnd && (before.left != after.left || before.top != after.top ||
                                                   before.right != after.right || before.bottom != after.bottom);
    return result;
}

const AFX_MSGMAP* CDialog::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {
        {WM_INITDIALOG, 0, 0, &DialogInitThunk},
        afx::OnCommand<IDOK, &CDialog::OnOK>(),
        afx::OnCommand<IDCANCEL, &CDialog::OnCancel>(),
    };
    static const AFX_MSGMAP map{&CWnd::GetThisMessageMap, entries, std::size(entries)};
    return &map;
}
const AFX_MSGMAP* CDialog::GetMessageMap() const { return GetThisMessageMap(); }

CDialog::CDialog(UINT templateId, CWnd* parent) : m_lpszTemplateName(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog() = default;

// Resets the modal state on each creation, so one dialog object can be shown again.
BOOL CDialog::CreateFromTemplate(HWND owner, bool modal) {
    m_modal = modal;
    m_modalEnded = false;
    m_modalResult = -1;
    m_movedDuringInit = false;
    return afx::host::CreateDialogWindow(*this, m_lpszTemplateName, owner) ? TRUE : FALSE;
}

// The owner is disabled for the modal loop, and FinishModal is told whether it was enabled so it
// can restore it.
INT_PTR CDialog::DoModal() {
    CWinApp* app = AfxGetApp();
    HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    if (!m_pParentWnd) {
        // Without a parent: the window whose page is asking, or the main window.
        HWND main = app && app->m_pMainWnd && app->m_pMainWnd != this ? app->m_pMainWnd->m_hWnd : nullptr;
        owner = afx::host::ModalOwnerWithoutParent(m_hWnd, main);
    }
    // An owner window that is no longer alive is dropped, so none is disabled.
    if (!afx::host::IsAlive(owner)) owner = nullptr;
    bool ownerWasEnabled = owner && ::IsWindowEnabled(owner);
    if (ownerWasEnabled) ::EnableWindow(owner, FALSE);
    INT_PTR result = -1;
    if (CreateFromTemplate(owner, true)) {
        if (!m_movedDuringInit && !m_modalEnded) CenterWindow();
        if (!m_modalEnded) {
            ShowWindow(SW_SHOW);
            if (!::GetFocus() || !afx::host::IsAlive(::GetFocus())) ::SetFocus(m_hWnd);
            HWND self = m_hWnd;
            // The handle is copied first because m_hWnd may be cleared when the window is
            // destroyed. The loop ends on EndDialog or on the window's death.
            afx::host::RunModalLoop(self, [&] { return m_modalEnded || !afx::host::IsAlive(self); });
        }
        // Stays -1 if the window died without EndDialog.
        result = m_modalResult;
    }
    afx::host::FinishModal(*this, owner, ownerWasEnabled);
    return result;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    m_lpszTemplateName = templateId;
    m_pParentWnd = parent;
    if (!CreateFromTemplate(parent ? parent->m_hWnd : nullptr, false)) return FALSE;
    if (afx::host::TemplateIsVisible(templateId)) ShowWindow(SW_SHOW);
    return TRUE;
}

// A modal dialog's loop is woken to see m_modalEnded.
void CDialog::EndDialog(int result) {
    m_modalResult = result;
    m_modalEnded = true;
    if (m_modal) afx::host::WakeModalLoop(m_hWnd);
    // A modeless dialog is only hidden; its owner destroys it.
    if (!m_modal && m_hWnd) ShowWindow(SW_HIDE);
}

// Always returns TRUE, so OnOK always ends the dialog after an exchange.
BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (UpdateData(TRUE)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// The message's window must be the dialog or lie below it. The command is posted, not sent, so it
// is handled after the key message finishes.
BOOL CDialog::PreTranslateMessage(MSG* msg) {
    // Enter and Escape are the dialog's OK and Cancel, unless the window asked for no
    // dialog keyboard handling.
    if ((m_nFlags & kNoDialogKeys) || msg->message != WM_KEYDOWN) return FALSE;
    HWND focus = msg->hwnd;
    bool inside = false;
    for (HWND h = focus; h; h = ::GetParent(h))
        if (h == m_hWnd) {
            inside = true;
            break;
        }
    if (!inside) return FALSE;
    if (msg->wParam == static_cast<WPARAM>(VK_RETURN)) {
        PostMessage(WM_COMMAND, IDOK, 0);
        return TRUE;
    }
    if (msg->wParam == static_cast<WPARAM>(VK_ESCAPE)) {
        PostMessage(WM_COMMAND, IDCANCEL, 0);
        return TRUE;
    }
    return FALSE;
}

// Reading makes a buffer of the length plus the terminator, then trims it to the count actually
// copied. An unknown control id leaves value unchanged.
void DDX_Text(CDataExchange* dx, int id, WString& value) {
    HWND control = ::GetDlgItem(dx->m_pDlgWnd->m_hWnd, id);
    if (!control) return;
    if (dx->m_bSaveAndValidate) {
        int length = ::GetWindowTextLengthW(control);
        WString text(static_cast<std::size_t>(length) + 1, WIDE('\0'));
        text.resize(static_cast<std::size_t>(::GetWindowTextW(control, text.data(), length + 1)));
        value = text;
    } else {
        ::SetWindowTextW(control, value.c_str());
    }
}
