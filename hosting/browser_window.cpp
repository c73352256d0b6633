// The new-window object: the popup's frame answered here, everything else by the popup's
// own browser.
#include "hosting/browser_window.h"

#include "diagnostics/log_writer.h"
#include "hosting/derived_html_dialog.h"
#include "mshtml/document.h"

// Creates the popup dialog and links it back to this object. dialog is assigned only after
// CreateBrowser returns, so Inner and PopupWindow still return null while the browser is being
// created. refCount stays 0 here; the caller's first QueryInterface or AddRef brings it to 1.
CBrowserWindow::CBrowserWindow(CWnd* parent) {
    LogMessage(LogLevel::Info, this, "CBrowserWindow: Creating browser window\n");
    auto* created = new CDerivedHtmlDialog(parent);
    created->browserWindow = this;
    created->CreateBrowser(parent);
    dialog = created;
}

// Private, so the object is deleted only by Release. Release has already destroyed and deleted the
// dialog and cleared the pointer before it deletes this object, so nothing is left to do here.
CBrowserWindow::~CBrowserWindow() = default;

// Borrowed pointer taken from the dialog's smart pointer with no reference added, so callers must
// not release it. It is null before the dialog exists and after Release has detached it.
IWebBrowser2* CBrowserWindow::Inner() const { return dialog ? dialog->m_pBrowserApp.get() : nullptr; }

// Null without a dialog. The Win32 calls below then fail, so the frame getters and setters return
// E_FAIL.
HWND CBrowserWindow::PopupWindow() const { return dialog ? dialog->m_hWnd : nullptr; }

// ---- Identity and references ------------------------------------------------------------------

HRESULT STDMETHODCALLTYPE CBrowserWindow::QueryInterface(REFIID iid, void** out) {
    // A null out is rejected before anything else, so no reference is added for it.
    if (!out) return E_POINTER;
    // All four IDs resolve to the same IWebBrowser2 pointer, because IWebBrowser2 derives from
    // each of them. IID_IWebBrowser is not in this list, so it falls through to the inner browser.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IWebBrowserApp || iid == IID_IWebBrowser2) {
        *out = static_cast<IWebBrowser2*>(this);
        // Counts on this object directly; this has the same effect as calling AddRef.
        ++refCount;
        return S_OK;
    }
    // Every other interface is the inner browser's, counted on the inner browser.
    if (IWebBrowser2* inner = Inner(); inner && inner->QueryInterface(iid, out) == S_OK) return S_OK;
    *out = nullptr;
    // Reached when there is no inner browser or the inner QueryInterface returned anything other
    // than S_OK. *out is nulled in either case.
    return E_NOINTERFACE;
}

// Returns the new count. The constructor leaves the count at 0, so the first reference makes it 1.
ULONG STDMETHODCALLTYPE CBrowserWindow::AddRef() { return static_cast<ULONG>(++refCount); }

ULONG STDMETHODCALLTYPE CBrowserWindow::Release() {
    // The result is kept in a local because the members no longer exist after delete this, and the
    // local is what gets returned.
    LONG count = --refCount;
    if (count == 0) {
        LogMessage(LogLevel::Info, this, "CBrowserWindow::~CBrowserWindow()\n");
        // dialog is cleared before DestroyWindow. Any call back into this object while the window
        // is being destroyed then finds no inner browser and no popup window.
        if (CDerivedHtmlDialog* owned = dialog) {
            dialog = nullptr;
            owned->DestroyWindow();
            delete owned;
        }
        delete this;
    }
    return static_cast<ULONG>(count);
}

// Releases only references that put_Visible(true) added. The guard at 0 keeps repeated hides, or a
// close after a hide, from releasing another holder's reference. Example: shown twice with the
// browser's one reference gives visible 2, count 3. One hide gives 1 and 2. The close gives 0 and
// 1. A further hide changes nothing.
void CBrowserWindow::DropVisibleReference() {
    if (visibleReferences <= 0) return;
    --visibleReferences;
    Release();
}

void CBrowserWindow::ReleaseForClose() {
    // Set before the release, because the release may delete this object and no member can be
    // written after it.
    closed = true;
    DropVisibleReference();  // may delete this object
}

// ---- Visibility -----------------------------------------------------------------------------

HRESULT STDMETHODCALLTYPE CBrowserWindow::put_Visible(VARIANT_BOOL value) {
    // A closed popup stays closed: the page cannot bring it back.
    if (closed && value != VARIANT_FALSE) return S_OK;
    // The inner browser's own flag is updated first, with its result ignored, so get_Visible
    // (forwarded) reports the new value.
    if (IWebBrowser2* inner = Inner()) inner->put_Visible(value);
    // The hide path returns straight after DropVisibleReference and touches no member, because the
    // object may already be gone. A closed popup still takes this path for false.
    if (value == VARIANT_FALSE) {
        if (HWND window = PopupWindow()) ::ShowWindow(window, SW_HIDE);
        DropVisibleReference();  // may delete this object
        return S_OK;
    }
    // The popup window is shown only when the inner browser's document answers IHTMLDocument2.
    // Otherwise the window is left as it is, but the reference below is still counted.
    if (IWebBrowser2* inner = Inner()) {
        CComPtr<IDispatch> document;
        if (SUCCEEDED(inner->get_Document(&document)) && document) {
            CComPtr<IHTMLDocument2> html;
            if (SUCCEEDED(document->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void**>(&html))) && html)
                ::ShowWindow(PopupWindow(), SW_SHOW);
        }
    }
    // Every accepted show call adds one reference, repeats included, and each needs a matching
    // hide or the close to take it away.
    ++visibleReferences;
    AddRef();
    return S_OK;
}

// ---- The window's frame ---------------------------------------------------------------------

HRESULT CBrowserWindow::ReadRect(LONG* out, LONG (*pick)(const RECT&)) const {
    // Shared by the four getters. *out is zeroed before GetWindowRect, so a failure such as having
    // no popup window leaves 0. pick reads the result from the window rectangle in screen
    // coordinates.
    if (!out) return E_POINTER;
    *out = 0;
    RECT r{};
    if (!::GetWindowRect(PopupWindow(), &r)) return E_FAIL;
    *out = pick(r);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CBrowserWindow::get_Left(LONG* out) {
    return ReadRect(out, [](const RECT& r) { return r.left; });
}
HRESULT STDMETHODCALLTYPE CBrowserWindow::get_Top(LONG* out) {
    return ReadRect(out, [](const RECT& r) { return r.top; });
}
HRESULT STDMETHODCALLTYPE CBrowserWindow::get_Width(LONG* out) {
    // Example: a rect from left 100 to right 740 gives a width of 640. The outer frame is
    // included, not only the page.
    return ReadRect(out, [](const RECT& r) { return r.right - r.left; });
}
HRESULT STDMETHODCALLTYPE CBrowserWindow::get_Height(LONG* out) {
    return ReadRect(out, [](const RECT& r) { return r.bottom - r.top; });
}

// The current rect supplies the unchanged coordinate. SWP_NOSIZE makes SetWindowPos ignore the 0,0
// size. Example: at (100,200), put_Left(50) moves the window to (50,200). SetWindowPos's result is
// ignored, so S_OK means only that the rect could be read.
HRESULT STDMETHODCALLTYPE CBrowserWindow::put_Left(LONG x) {
    RECT r{};
    if (!::GetWindowRect(PopupWindow(), &r)) return E_FAIL;
    ::SetWindowPos(PopupWindow(), nullptr, x, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    return S_OK;
}
HRESULT STDMETHODCALLTYPE CBrowserWindow::put_Top(LONG y) {
    RECT r{};
    if (!::GetWindowRect(PopupWindow(), &r)) return E_FAIL;
    ::SetWindowPos(PopupWindow(), nullptr, r.left, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    return S_OK;
}
// SWP_NOMOVE makes the 0,0 position ignored, and the height is kept from the current rect.
// Example: a 640x480 window with put_Width(800) becomes 800x480. put_Height works the same way
// with the width kept.
HRESULT STDMETHODCALLTYPE CBrowserWindow::put_Width(LONG width) {
    RECT r{};
    if (!::GetWindowRect(PopupWindow(), &r)) return E_FAIL;
    ::SetWindowPos(PopupWindow(), nullptr, 0, 0, width, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
    return S_OK;
}
HRESULT STDMETHODCALLTYPE CBrowserWindow::put_Height(LONG height) {
    RECT r{};
    if (!::GetWindowRect(PopupWindow(), &r)) return E_FAIL;
    ::SetWindowPos(PopupWindow(), nullptr, 0, 0, r.right - r.left, height, SWP_NOMOVE | SWP_NOZORDER);
    return S_OK;
}

// Turns a page (client) size into the outer window size in place, using the popup's current window
// style.
HRESULT STDMETHODCALLTYPE CBrowserWindow::ClientToWindow(int* cx, int* cy) {
    if (!cx || !cy) return E_POINTER;
    HWND window = PopupWindow();
    if (!window) return E_FAIL;
    // The rectangle starts at (0,0)-(cx,cy). AdjustWindowRect grows it outward by the frame, so
    // left and top go negative. The written width is cx plus both borders, and the height is cy
    // plus the caption, the borders and, when menuBar is set, a menu row.
    RECT r{0, 0, *cx, *cy};
    // The popup never has a menu; the flag only makes room for the one the page asked for.
    ::AdjustWindowRect(&r, static_cast<DWORD>(::GetWindowLongW(window, GWL_STYLE)), menuBar ? TRUE : FALSE);
    *cx = r.right - r.left;
    *cy = r.bottom - r.top;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CBrowserWindow::get_MenuBar(VARIANT_BOOL* out) {
    if (!out) return E_POINTER;
    *out = menuBar ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}
HRESULT STDMETHODCALLTYPE CBrowserWindow::put_MenuBar(VARIANT_BOOL value) {
    // Any nonzero VARIANT_BOOL is stored as 1. The value only affects ClientToWindow and is
    // reported back by get_MenuBar.
    menuBar = value != VARIANT_FALSE ? 1 : 0;
    return S_OK;
}

// ---- Forwarded to the inner browser ----------------------------------------------------------
// Without an inner browser: the dispatch members are not implemented, the navigation members
// do nothing, and the others fail.

HRESULT STDMETHODCALLTYPE CBrowserWindow::GetTypeInfoCount(UINT* count) {
    // Forward takes the interface from the member pointer and passes the arguments through
    // unchanged. Without an inner browser it returns the given HRESULT and leaves out parameters
    // unwritten.
    return Forward(&IWebBrowser2::GetTypeInfoCount, E_NOTIMPL, count);
}
HRESULT STDMETHODCALLTYPE CBrowserWindow::GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) {
    return Forward(&IWebBrowser2::GetTypeInfo, E_NOTIMPL, index, lcid, info);
}
HRESULT STDMETHODCALLTYPE CBrowserWindow::GetIDsOfNames(REFIID iid, WCHAR** names, UINT count, LCID lcid, DISPID* ids) {
    return Forward(&IWebBrowser2::GetIDsOfNames, E_NOTIMPL, iid, names, count, lcid, ids);
}
HRESULT STDMETHODCALLTYPE CBrowserWindow::Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                               EXCEPINFO* exception, UINT* argError) {
    return Forward(&IWebBrowser2::Invoke, E_NOTIMPL, id, iid, lcid, flags, params, result, exception, argError);
}

// Calls from here to put_AddressBar report S_OK without an inner browser, so the request is
// dropped silently.
HRESULT STDMETHODCALLTYPE CBrowserWindow::GoBack() { return Forward(&IWebBrowser2::GoBack, S_OK); }
HRESULT STDMETHODCALLTYPE CBrowserWindow::GoForward() { return Forward(&IWebBrowser2::GoForward, S_OK); }
HRESULT STDMETHODCALLTYPE CBrowserWindow::GoHome() { return Forward(&IWebBrowser2::GoHome, S_OK); }
HRESULT STDMETHODCALLTYPE CBrowserWindow::GoSearch() { return Forward(&IWebBrowser2::GoSearch, S_OK); }
HRESULT STDMETHODCALLTYPE CBrowserWindow::Navigate(BSTR url, VARIANT* flags, VARIANT* targetFrameName, VARIANT* postData,
                                 VARIANT* headers) {
    return Forward(&IWebBrowser2::Navigate, S_OK, url, flags, targetFrameName, postData, headers);
}
HRESULT STDMETHODCALLTYPE CBrowserWindow::Refresh() { return Forward(&IWebBrowser2::Refresh, S_OK); }
HRESULT STDMETHODCALLTYPE CBrowserWindow::Refresh2(VARIANT* level) { return Forward(&IWebBrowser2::Refresh2, S_OK, level); }
// The matching getters for drop target, theater mode and address bar (below) return E_FAIL without
// a browser, unlike these setters.
HRESULT STDMETHODCALLTYPE CBrowserWindow::put_RegisterAsDropTarget(VARIANT_BOOL value) {
    return Forward(&IWebBrowser2::put_RegisterAsDropTarget, S_OK, value);
}
HRESULT STDMETHODCALLTYPE CBrowserWindow::put_TheaterMode(VARIANT_BOOL value) {
    return Forward(&IWebBrowser2::put_TheaterMode, S_OK, value);
}
HRESULT STDMETHODCALLTYPE CBrowserWindow::put_AddressBar(VARIANT_BOOL value) {
    return Forward(&IWebBrowser2::put_AddressBar, S_OK, value);
}

// From here on, a missing inner browser gives E_FAIL.
HRESULT STDMETHODCALLTYPE CBrowserWindow::Stop() { return Forward(&IWebBrowser2::Stop, E_FAIL); }
HRESULT STDMETHODCALLTYPE CBrowserWindow::get_Application(IDispatch** out) {
    return Forward(&IWebBrowser2::get_Application, E_FAIL, out);
}
HRESULT STDMETHODCALLTYPE CBrowserWindow::get_Parent(IDispatch** out) { return Forward(&IWebBrowser2::get_Parent, E_FAIL, out); }
HRESULT STDMETHODCALLTYPE CBrowserWindow::get_Container(IDispatch** out) {
    return Forward(&IWebBrowser2::get_Container, E_FAIL, out);
}
HRESULT STDMETHODCALLTYPE CBrowserWindow::get_Document(IDispatch** out) { return Forward(&IWebBrowser2::get_Document, E_FAIL, out); }
HRESULT STDMETHODCALLTYPE CBrowserWindow::get_TopLevelContainer(VARIANT_BOOL* out) {
    return Forward(&IWebBrowser2::get_TopLevelContainer, E_FAIL, out);
}
HRESULT STDMETHODCALLTYPE CBrowserWindow::get_Type(BSTR* out) { return Forward(&IWebBrowser2::get_Type, E_FAIL, out); }
HRESULT STDMETHODCALLTYPE CBrowserWindow::get_LocationName(BSTR* out) {
    return Forward(&IWebBrowser2::get_LocationName, E_FAIL, out);
}
HRESULT STDMETHODCALLTYPE CBrowserWindow::get_LocationURL(BSTR* out) {
    return Forward(&IWebBrowser2::get_LocationURL, E_FAIL, out);
}
HRESULT STDMETHODCALLTYPE CBrowserWindow::get_Busy(VARIANT_BOOL* out) { return Forward(&IWebBrowser2::get_Busy, E_FAIL, out); }
// Goes only to the inner browser. This object's dialog and reference counts are not touched.
HRESULT STDMETHODCALLTYPE CBrowserWindow::Quit() { return Forward(&IWebBrowser2::Quit, E_FAIL); }
HRESULT STDMETHODCALLTYPE CBrowserWindow::PutProperty(BSTR property, VARIANT value) {
    return Forward(&IWebBrowser2::PutProperty, E_FAIL, property, value);
}
HRESULT STDMETHODCALLTYPE CBrowserWindow::GetProperty(BSTR property, VARIANT* value) {
    return Forward(&IWebBrowser2::GetProperty, E_FAIL, property, value);
}
HRESULT STDMETHODCALLTYPE CBrowserWindow::get_Name(BSTR* out) { return Forward(&IWebBrowser2::get_Name, E_FAIL, out); }
// Returns the inner browser's answer, not the popup dialog's handle that PopupWindow gives.
HRESULT STDMETHODCALLTYPE CBrowserWindow::get_HWND(SHANDLE_PTR* out) { return Forward(&IWebBrowser2::get_HWND, E_FAIL, out); }
HRESULT STDMETHODCALLTYPE CBrowserWindow::get_FullName(BSTR* out) { return Forward(&IWebBrowser2::get_FullName, E_FAIL, out); }
HRESULT STDMETHODCALLTYPE CBrowserWindow::get_Path(BSTR* out) { return Forward(&IWebBrowser2::get_Path, E_FAIL, out); }
HRESULT STDMETHODCALLTYPE CBrowserWindow::get_Visible(VARIANT_BOOL* out) { return Forward(&IWebBrowser2::get_Visible, E_FAIL, out); }
HRESULT STDMETHODCALLTYPE CBrowserWindow::get_StatusBar(VARIANT_BOOL* out) {
    return Forward(&IWebBrowser2::get_StatusBar, E_FAIL, out);
}
HRESULT STDMETHODCALLTYPE CBrowserWindow::put_StatusBar(VARIANT_BOOL value) {
    return Forward(&IWebBrowser2::put_StatusBar, E_FAIL, value);
}
HRESULT STDMETHODCALLTYPE CBrowserWindow::get_StatusText(BSTR* out) { return Forward(&IWebBrowser2::get_StatusText, E_FAIL, out); }
HRESULT STDMETHODCALLTYPE CBrowserWindow::put_StatusText(BSTR value) {
    return Forward(&IWebBrowser2::put_StatusText, E_FAIL, value);
}
HRESULT STDMETHODCALLTYPE CBrowserWindow::get_ToolBar(int* out) { return Forward(&IWebBrowser2::get_ToolBar, E_FAIL, out); }
HRESULT STDMETHODCALLTYPE CBrowserWindow::put_ToolBar(int value) { return Forward(&IWebBrowser2::put_ToolBar, E_FAIL, value); }
HRESULT STDMETHODCALLTYPE CBrowserWindow::get_FullScreen(VARIANT_BOOL* out) {
    return Forward(&IWebBrowser2::get_FullScreen, E_FAIL, out);
}
HRESULT STDMETHODCALLTYPE CBrowserWindow::put_FullScreen(VARIANT_BOOL value) {
    return Forward(&IWebBrowser2::put_FullScreen, E_FAIL, value);
}
HRESULT STDMETHODCALLTYPE CBrowserWindow::Navigate2(VARIANT* url, VARIANT* flags, VARIANT* targetFrameName, VARIANT* postData,
                                  VARIANT* headers) {
    return Forward(&IWebBrowser2::Navigate2, E_FAIL, url, flags, targetFrameName, postData, headers);
}
HRESULT STDMETHODCALLTYPE CBrowserWindow::QueryStatusWB(OLECMDID command, OLECMDF* status) {
    return Forward(&IWebBrowser2::QueryStatusWB, E_FAIL, command, status);
}
HRESULT STDMETHODCALLTYPE CBrowserWindow::ExecWB(OLECMDID command, OLECMDEXECOPT option, VARIANT* in, VARIANT* out) {
    return Forward(&IWebBrowser2::ExecWB, E_FAIL, command, option, in, out);
}
HRESULT STDMETHODCALLTYPE CBrowserWindow::ShowBrowserBar(VARIANT* clsid, VARIANT* show, VARIANT* size) {
    return Forward(&IWebBrowser2::ShowBrowserBar, E_FAIL, clsid, show, size);
}
HRESULT STDMETHODCALLTYPE CBrowserWindow::get_ReadyState(READYSTATE* out) {
    return Forward(&IWebBrowser2::get_ReadyState, E_FAIL, out);
}
HRESULT STDMETHODCALLTYPE CBrowserWindow::get_Offline(VARIANT_BOOL* out) { return Forward(&IWebBrowser2::get_Offline, E_FAIL, out); }
HRESULT STDMETHODCALLTYPE CBrowserWindow::put_Offline(VARIANT_BOOL value) {
    return Forward(&IWebBrowser2::put_Offline, E_FAIL, value);
}
HRESULT STDMETHODCALLTYPE CBrowserWindow::get_Silent(VARIANT_BOOL* out) { return Forward(&IWebBrowser2::get_Silent, E_FAIL, out); }
HRESULT STDMETHODCALLTYPE CBrowserWindow::put_Silent(VARIANT_BOOL value) { return Forward(&IWebBrowser2::put_Silent, E_FAIL, value); }
HRESULT STDMETHODCALLTYPE CBrowserWindow::get_RegisterAsBrowser(VARIANT_BOOL* out) {
    return Forward(&IWebBrowser2::get_RegisterAsBrowser, E_FAIL, out);
}
HRESULT STDMETHODCALLTYPE CBrowserWindow::put_RegisterAsBrowser(VARIANT_BOOL value) {
    return Forward(&IWebBrowser2::put_RegisterAsBrowser, E_FAIL, value);
}
HRESULT STDMETHODCALLTYPE CBrowserWindow::get_RegisterAsDropTarget(VARIANT_BOOL* out) {
    return Forward(&IWebBrowser2::get_RegisterAsDropTarget, E_FAIL, out);
}
HRESULT STDMETHODCALLTYPE CBrowserWindow::get_TheaterMode(VARIANT_BOOL* out) {
    return Forward(&IWebBrowser2::get_TheaterMode, E_FAIL, out);
}
HRESULT STDMETHODCALLTYPE CBrowserWindow::get_AddressBar(VARIANT_BOOL* out) {
    return Forward(&IWebBrowser2::get_AddressBar, E_FAIL, out);
}
HRESULT STDMETHODCALLTYPE CBrowserWindow::get_Resizable(VARIANT_BOOL* out) {
    return Forward(&IWebBrowser2::get_Resizable, E_FAIL, out);
}
HRESULT STDMETHODCALLTYPE CBrowserWindow::put_Resizable(VARIANT_BOOL value) {
    return Forward(&IWebBrowser2::put_Resizable, E_FAIL, value);
}
