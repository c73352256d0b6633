// The login dialog.
#include "hosting/login_dlg.h"

#include <cstring>

#include "com/com.h"
#include "crt/crt.h"

// Binds each edit control to its field, so the typed texts are in userName and password once
// DoModal has returned.
void CLoginDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Text(dx, kPasswordEdit, password);
    DDX_Text(dx, kUserNameEdit, userName);
}

namespace {
// A task-memory copy of text, or null when the allocation fails.
WCHAR* TaskCopy(const WString& text) {
    // One more character for the terminating null; if the copy fails, the block is freed so that
    // null is the only failure result.
    std::size_t capacity = text.size() + 1;
    auto* copy = static_cast<WCHAR*>(CoTaskMemAlloc(capacity * sizeof(WCHAR)));
    if (copy && wcscpy_s(copy, capacity, text.c_str()) != 0) {
        CoTaskMemFree(copy);
        return nullptr;
    }
    return copy;
}
}  // namespace

HRESULT AuthenticateWithLoginDialog(HWND* window, WCHAR** userName, WCHAR** password) {
    CLoginDlg dialog;
    // Every out-parameter is cleared first, so each early E_FAIL leaves the caller nothing to
    // free.
    if (window) *window = nullptr;
    if (userName) *userName = nullptr;
    if (password) *password = nullptr;
    if (dialog.DoModal() != IDOK) return E_FAIL;
    // An empty user name or password is treated like Cancel.
    if (dialog.userName.empty() || dialog.password.empty()) return E_FAIL;
    HRESULT result = S_OK;
    WCHAR* user = TaskCopy(dialog.userName);
    // Both copies are always attempted; one failure makes the result E_FAIL, while a copy that did
    // succeed still goes to its out-parameter below.
    if (!user) result = E_FAIL;
    WCHAR* pass = TaskCopy(dialog.password);
    if (!pass) result = E_FAIL;
    // A copy with no out-parameter to take it is freed here; freeing null is a no-op.
    if (userName) *userName = user;
    else CoTaskMemFree(user);
    if (password) *password = pass;
    else CoTaskMemFree(pass);
    return result;
}
