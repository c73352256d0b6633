// The browser's host in every window.
#include "hosting/control_site.h"

#include "diagnostics/log_writer.h"
#include "hosting/login_dlg.h"

// dialog is stored as given. The user-interface forwarders below dereference it without a check,
// so it must be valid whenever the browser calls them.
CCorvaleControlSite::CCorvaleControlSite(COleControlContainer* container, CDHtmlDialog* hostDialog)
    : COleControlSite(container), dialog(hostDialog) {}

CCorvaleControlSite::~CCorvaleControlSite() { dialog = nullptr; }

// The three IDs are answered with this site's own bases. Any other ID returns null and is left to
// COleControlSite's own lookup. IAuthenticate and IHTMLOMWindowServices are reached only through
// QueryService.
IUnknown* CCorvaleControlSite::GetInterfaceHook(const void* iid) {
    const IID& wanted = *static_cast<const IID*>(iid);
    if (wanted == IID_IDocHostUIHandler) return static_cast<IDocHostUIHandler*>(this);
    if (wanted == IID_IServiceProvider) return static_cast<IServiceProvider*>(this);
    if (wanted == IID_IOleCommandTarget) return static_cast<IOleCommandTarget*>(this);
    return nullptr;
}

// ---- IDocHostUIHandler: the dialog answers, except for window.external ------------------------

HRESULT STDMETHODCALLTYPE CCorvaleControlSite::ShowContextMenu(DWORD id, POINT* pt, IUnknown* commandTarget, IDispatch* object) {
    // Each IDocHostUIHandler member except GetExternal passes its arguments to the hosting dialog
    // unchanged and returns its result.
    return dialog->ShowContextMenu(id, pt, commandTarget, object);
}
HRESULT STDMETHODCALLTYPE CCorvaleControlSite::GetHostInfo(DOCHOSTUIINFO* info) { return dialog->GetHostInfo(info); }
HRESULT STDMETHODCALLTYPE CCorvaleControlSite::ShowUI(DWORD id, IOleInPlaceActiveObject* active, IOleCommandTarget* commandTarget,
                                    IOleInPlaceFrame* frame, IOleInPlaceUIWindow* doc) {
    return dialog->ShowUI(id, active, commandTarget, frame, doc);
}
HRESULT STDMETHODCALLTYPE CCorvaleControlSite::HideUI() { return dialog->HideUI(); }
HRESULT STDMETHODCALLTYPE CCorvaleControlSite::UpdateUI() { return dialog->UpdateUI(); }
HRESULT STDMETHODCALLTYPE CCorvaleControlSite::EnableModeless(BOOL enable) { return dialog->EnableModeless(enable); }
HRESULT STDMETHODCALLTYPE CCorvaleControlSite::OnDocWindowActivate(BOOL activate) { return dialog->OnDocWindowActivate(activate); }
HRESULT STDMETHODCALLTYPE CCorvaleControlSite::OnFrameWindowActivate(BOOL activate) { return dialog->OnFrameWindowActivate(activate); }
HRESULT STDMETHODCALLTYPE CCorvaleControlSite::ResizeBorder(const RECT* border, IOleInPlaceUIWindow* window, BOOL frameWindow) {
    return dialog->ResizeBorder(border, window, frameWindow);
}
HRESULT STDMETHODCALLTYPE CCorvaleControlSite::TranslateAccelerator(MSG* msg, const GUID* group, DWORD command) {
    return dialog->TranslateAccelerator(msg, group, command);
}
HRESULT STDMETHODCALLTYPE CCorvaleControlSite::GetOptionKeyPath(WCHAR** key, DWORD reserved) {
    return dialog->GetOptionKeyPath(key, reserved);
}
HRESULT STDMETHODCALLTYPE CCorvaleControlSite::GetDropTarget(IDropTarget* dropTarget, IDropTarget** out) {
    return dialog->GetDropTarget(dropTarget, out);
}
HRESULT STDMETHODCALLTYPE CCorvaleControlSite::TranslateUrl(DWORD translate, WCHAR* url, WCHAR** out) {
    return dialog->TranslateUrl(translate, url, out);
}
HRESULT STDMETHODCALLTYPE CCorvaleControlSite::FilterDataObject(IDataObject* object, IDataObject** out) {
    return dialog->FilterDataObject(object, out);
}

// A null out gives E_NOTIMPL rather than E_POINTER.
HRESULT STDMETHODCALLTYPE CCorvaleControlSite::GetExternal(IDispatch** out) {
    if (!out) return E_NOTIMPL;
    IDispatch* helper = nullptr;
    // A new shell helper object is created on every call, and the reference from CoCreateInstance
    // passes to the caller. On failure *out is not written.
    if (FAILED(CoCreateInstance(CLSID_ShellUIHelper, nullptr, CLSCTX_SERVER, IID_IShellUIHelper,
                                reinterpret_cast<void**>(&helper))) ||
        !helper)
        return E_NOTIMPL;
    *out = helper;
    return S_OK;
}

// ---- IServiceProvider ------------------------------------------------------------------------

HRESULT STDMETHODCALLTYPE CCorvaleControlSite::QueryService(REFGUID service, REFIID, void** out) {
    // The requested iid is ignored and the answer depends only on the service ID. Each hit adds
    // one reference to the site, which the caller's Release returns through ExternalRelease.
    if (!out) return E_POINTER;
    if (service == IID_IAuthenticate) {
        *out = static_cast<IAuthenticate*>(this);
        ExternalAddRef();
        return S_OK;
    }
    if (service == IID_IHTMLOMWindowServices) {
        *out = static_cast<IHTMLOMWindowServices*>(this);
        ExternalAddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_FAIL;
}

// ---- IAuthenticate ---------------------------------------------------------------------------

HRESULT STDMETHODCALLTYPE CCorvaleControlSite::Authenticate(HWND* window, WCHAR** userName, WCHAR** password) {
    return AuthenticateWithLoginDialog(window, userName, password);
}

// ---- IOleCommandTarget: script errors are never shown ----------------------------------------

HRESULT STDMETHODCALLTYPE CCorvaleControlSite::QueryStatus(const GUID*, ULONG, OLECMD*, OLECMDTEXT*) { return OLECMDERR_E_UNKNOWNGROUP; }

// Only the script-error command is handled, whatever the group. Every other ID reports an unknown
// group.
HRESULT STDMETHODCALLTYPE CCorvaleControlSite::Exec(const GUID*, DWORD id, DWORD, VARIANT*, VARIANT* out) {
    if (id != OLECMDID_SHOWSCRIPTERROR) return OLECMDERR_E_UNKNOWNGROUP;
    if (out) {
        out->vt = VT_BOOL;
        out->boolVal = VARIANT_TRUE;  // go on running the page's scripts, without a dialog
    }
    return S_OK;
}

// ---- IHTMLOMWindowServices: the page moves and sizes its whole window ---------------------------

HRESULT CCorvaleControlSite::PlaceWindow(int x, int y, int cx, int cy, UINT flags) {
    // Guards the dialog and its window, then passes position, size and flags straight to
    // SetWindowPos. Without SWP_NOZORDER the null insert-after handle is HWND_TOP, so each move or
    // resize also raises the window.
    if (!dialog || !dialog->m_hWnd) return E_FAIL;
    return ::SetWindowPos(dialog->m_hWnd, nullptr, x, y, cx, cy, flags) ? S_OK : E_FAIL;
}

HRESULT STDMETHODCALLTYPE CCorvaleControlSite::moveTo(LONG x, LONG y) { return PlaceWindow(x, y, 0, 0, SWP_NOSIZE); }

HRESULT STDMETHODCALLTYPE CCorvaleControlSite::moveBy(LONG dx, LONG dy) {
    RECT r{};
    if (!dialog || !::GetWindowRect(dialog->m_hWnd, &r)) return E_FAIL;
    // Example: a window at (100,200) with moveBy(10,-20) goes to (110,180).
    return PlaceWindow(r.left + dx, r.top + dy, 0, 0, SWP_NOSIZE);
}

HRESULT STDMETHODCALLTYPE CCorvaleControlSite::resizeTo(LONG cx, LONG cy) { return PlaceWindow(0, 0, cx, cy, SWP_NOMOVE); }

HRESULT STDMETHODCALLTYPE CCorvaleControlSite::resizeBy(LONG dx, LONG dy) {
    RECT r{};
    if (!dialog || !::GetWindowRect(dialog->m_hWnd, &r)) return E_FAIL;
    // Example: a 640x480 window with resizeBy(20,10) becomes 660x490, frame included.
    return PlaceWindow(0, 0, r.right - r.left + dx, r.bottom - r.top + dy, SWP_NOMOVE);
}

// The id and clsid are ignored, so every control gets the same site type. FALSE is returned only
// for a null site pointer, and the new site is handed to the caller through *site.
BOOL hosting::CreateControlSite(CDHtmlDialog* dialog, COleControlContainer* container, COleControlSite** site, UINT,
                                REFCLSID) {
    LogMessage(LogLevel::Info, dialog, "CDerivedHtmlDialog::CreateControlSite()\n");
    if (!site) return FALSE;
    auto* created = new CCorvaleControlSite(container, dialog);
    *site = created;
    return TRUE;
}
