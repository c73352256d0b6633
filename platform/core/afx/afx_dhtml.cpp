// The HTML dialog: hosts the browser control and answers for its host. What depends on the
// browser behind the control (the DHTML event connection, the browser's own keys) is the
// target's.
#include "afx/dhtml.h"

#include <string>

// Holds only the terminator, so FireDHtmlEvent matches nothing unless a derived class supplies its
// own map.
const DHtmlEventMapEntry* CDHtmlEventSink::GetDHtmlEventMap() {
    static const DHtmlEventMapEntry empty[] = {afx::EndOfDHtmlEventMap()};
    return empty;
}

// Handles resizing and destruction, and chains to CDialog's map for everything else, including
// WM_INITDIALOG and the OK and Cancel commands.
const AFX_MSGMAP* CDHtmlDialog::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {
        afx::OnMessage<WM_SIZE, &CDHtmlDialog::OnSize>(),
        afx::OnMessage<WM_DESTROY, &CDHtmlDialog::OnDestroy>(),
    };
    static const AFX_MSGMAP map{&CDialog::GetThisMessageMap, entries, std::size(entries)};
    return &map;
}
const AFX_MSGMAP* CDHtmlDialog::GetMessageMap() const { return GetThisMessageMap(); }

// Routes the browser control's navigation and document events to the thunks, which unwrap the URL
// variant.
const AFX_EVENTSINKMAP* CDHtmlDialog::GetThisEventSinkMap() {
    static const AFX_EVENTSINKMAP_ENTRY entries[] = {
        afx::OnEvent<AFX_IDC_BROWSER, DISPID_BEFORENAVIGATE2, &CDHtmlDialog::_OnBeforeNavigate2>(),
        afx::OnEvent<AFX_IDC_BROWSER, DISPID_NAVIGATECOMPLETE2, &CDHtmlDialog::_OnNavigateComplete2>(),
        afx::OnEvent<AFX_IDC_BROWSER, DISPID_DOCUMENTCOMPLETE, &CDHtmlDialog::_OnDocumentComplete>(),
    };
    static const AFX_EVENTSINKMAP map{&CWnd::GetThisEventSinkMap, entries, std::size(entries)};
    return &map;
}
const AFX_EVENTSINKMAP* CDHtmlDialog::GetEventSinkMap() const { return GetThisEventSinkMap(); }

CDHtmlDialog::CDHtmlDialog(UINT templateId, UINT htmlResId, CWnd* parent)
    : CDialog(templateId, parent), m_nHtmlResID(htmlResId) {}

CDHtmlDialog::~CDHtmlDialog() { ReleaseBrowser(); }

// The control fills the client area. If creation fails, m_pBrowserApp stays empty, and Navigate
// and the event connection do nothing.
void CDHtmlDialog::CreateBrowserControl() {
    m_pCtrlCont = std::make_unique<COleControlContainer>(this);
    RECT client{};
    GetClientRect(&client);
    HWND window = nullptr;
    IUnknown* control = m_pCtrlCont->CreateControl(CLSID_WebBrowser, AFX_IDC_BROWSER, client, &window);
    if (!control) return;
    m_wndBrowser.Attach(window);
    control->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&m_pBrowserApp));
    if (m_pBrowserApp) ConnectDHtmlEvents();
}

// Disconnects the events before dropping the document and the browser, and destroys the controls
// before detaching the window and freeing their container. It runs from both OnDestroy and the
// destructor.
void CDHtmlDialog::ReleaseBrowser() {
    DisconnectDHtmlEvents();
    m_spHtmlDoc.Release();
    m_pBrowserApp.Release();
    if (m_pCtrlCont) m_pCtrlCont->DestroyControls();
    m_wndBrowser.Detach();
    m_pCtrlCont.reset();
}

void CDHtmlDialog::OnDestroy() { ReleaseBrowser(); }

// A resource id takes precedence over a URL that was set before the dialog was created.
BOOL CDHtmlDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    CreateBrowserControl();
    if (m_nHtmlResID) LoadFromResource(m_nHtmlResID);
    else if (!m_strCurrentUrl.empty()) Navigate(m_strCurrentUrl.c_str());
    return TRUE;
}

// The address is freed by CComBSTR, and the two allocated BSTR variants are freed with
// VariantClear after the call. vPost stays VT_EMPTY.
void CDHtmlDialog::Navigate(LPCWSTR url, DWORD flags, LPCWSTR targetFrame, LPCWSTR headers) {
    if (!m_pBrowserApp) return;
    CComBSTR address(url ? url : WIDE(""));
    VARIANT vFlags, vTarget, vHeaders, vPost;
    VariantInit(&vPost);  // no post data
    vFlags.vt = VT_I4;
    vFlags.lVal = static_cast<LONG>(flags);
    vTarget.vt = VT_BSTR;
    vTarget.bstrVal = SysAllocString(targetFrame ? targetFrame : WIDE(""));
    vHeaders.vt = VT_BSTR;
    vHeaders.bstrVal = SysAllocString(headers ? headers : WIDE(""));
    m_pBrowserApp->Navigate(address, &vFlags, &vTarget, &vPost, &vHeaders);
    VariantClear(&vTarget);
    VariantClear(&vHeaders);
}

namespace {
// The program's full path, however long; empty when it cannot be had.
WString ProgramPath() {
    // Retries with double the buffer while the result fills it, which means the path was cut
    // short: 260, 520 and so on up to 16640. A result of 0 means failure.
    for (DWORD size = MAX_PATH; size <= 32768; size *= 2) {
        WString path(size, WIDE('\0'));
        DWORD length = GetModuleFileNameW(nullptr, path.data(), size);
        if (length == 0) return {};
        if (length < size) return path.substr(0, length);
    }
    return {};
}
}  // namespace

BOOL CDHtmlDialog::LoadFromResource(UINT htmlResId) {
    // res://<module path>/<id>, the address of the program's own HTML resource.
    WString module = ProgramPath();
    if (module.empty()) return FALSE;
    WString address = WIDE("res://") + module + WIDE("/");
    for (char c : std::to_string(htmlResId)) address += static_cast<WCHAR>(c);
    m_nHtmlResID = htmlResId;
    Navigate(address.c_str());
    return TRUE;
}

// The reference is added for the caller, who must release it. E_NOINTERFACE means no document has
// loaded yet.
HRESULT CDHtmlDialog::GetDHtmlDocument(IHTMLDocument2** document) {
    if (!document) return E_POINTER;
    *document = m_spHtmlDoc.get();
    if (!*document) return E_NOINTERFACE;
    (*document)->AddRef();
    return S_OK;
}

// Compares the element id exactly, with case mattering, and calls only the first entry matching
// both the dispatch id and the element id.
bool CDHtmlDialog::FireDHtmlEvent(DISPID dispId, IHTMLElement* element) {
    if (!element) return false;
    CComBSTR id;
    if (FAILED(element->get_id(&id))) return false;
    WString elementId = id.get() ? WString(id.get(), id.Length()) : WString();
    for (const DHtmlEventMapEntry* entry = GetDHtmlEventMap(); entry && entry->type != DHtmlEventMapEntryType::End;
         ++entry) {
        if (entry->type != DHtmlEventMapEntryType::ElementId || entry->dispId != dispId || !entry->elementId ||
            elementId != entry->elementId || !entry->handler)
            continue;
        entry->handler(this, element);
        return true;
    }
    return false;
}

void CDHtmlDialog::OnBeforeNavigate(IDispatch*, LPCWSTR) {}

// Frames fire this event too. Comparing IUnknown pointers, the COM identity, picks out the
// top-level browser.
void CDHtmlDialog::OnNavigateComplete(IDispatch* disp, LPCWSTR url) {
    // The top-level browser's navigation brings the dialog a new current document.
    if (!m_pBrowserApp || !disp) return;
    CComPtr<IUnknown> a, b;
    disp->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&a));
    m_pBrowserApp->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&b));
    if (!a || a.get() != b.get()) return;
    m_strCurrentUrl = url ? url : WIDE("");
    CComPtr<IDispatch> document;
    // The old document is released first, so a failed query leaves m_spHtmlDoc empty rather than
    // stale.
    m_spHtmlDoc.Release();
    if (m_pBrowserApp->get_Document(&document) == S_OK && document)
        document->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void**>(&m_spHtmlDoc));
}

void CDHtmlDialog::OnDocumentComplete(IDispatch*, LPCWSTR) {}

void CDHtmlDialog::_OnBeforeNavigate2(IDispatch* disp, VARIANT* url, VARIANT*, VARIANT*, VARIANT*, VARIANT*,
                                      VARIANT_BOOL*) {
    // A URL that is not a BSTR is passed on as null.
    OnBeforeNavigate(disp, url && url->vt == VT_BSTR ? url->bstrVal : nullptr);
}

void CDHtmlDialog::_OnNavigateComplete2(IDispatch* disp, VARIANT* url) {
    OnNavigateComplete(disp, url && url->vt == VT_BSTR ? url->bstrVal : nullptr);
}

void CDHtmlDialog::_OnDocumentComplete(IDispatch* disp, VARIANT* url) {
    OnDocumentComplete(disp, url && url->vt == VT_BSTR ? url->bstrVal : nullptr);
}

// Lets the default handling run first, then stretches the browser over the new client size.
void CDHtmlDialog::OnSize(UINT, int cx, int cy) {
    Default();
    if (m_wndBrowser.m_hWnd) m_wndBrowser.MoveWindow(0, 0, cx, cy);
}

// The WM_KEYDOWN to WM_SYSKEYUP range covers key, character and system-key messages.
BOOL CDHtmlDialog::PreTranslateMessage(MSG* msg) {
    // Keys inside the page go to the browser's keyboard handling, which asks the host first.
    if (msg->message >= WM_KEYDOWN && msg->message <= WM_SYSKEYUP && m_wndBrowser.m_hWnd) {
        // Walks up from the target window to the dialog. Only a key whose window lies within the
        // browser window goes to the browser; otherwise, or if the browser declines it, the
        // dialog's Enter and Escape handling runs.
        for (HWND h = msg->hwnd; h && h != m_hWnd; h = ::GetParent(h)) {
            if (h != m_wndBrowser.m_hWnd) continue;
            if (TranslateBrowserAccelerator(msg)) return TRUE;
            break;
        }
    }
    return CDialog::PreTranslateMessage(msg);
}

// ---- The host's user-interface handler, as the framework answers it ---------------------------
HRESULT CDHtmlDialog::ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) { return S_FALSE; }
// Hands the browser the flags kept in m_dwHostFlags.
HRESULT CDHtmlDialog::GetHostInfo(DOCHOSTUIINFO* info) {
    if (!info) return E_POINTER;
    info->dwFlags = m_dwHostFlags;
    return S_OK;
}
HRESULT CDHtmlDialog::ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                             IOleInPlaceUIWindow*) {
    return S_FALSE;
}
HRESULT CDHtmlDialog::HideUI() { return E_NOTIMPL; }
HRESULT CDHtmlDialog::UpdateUI() { return E_NOTIMPL; }
HRESULT CDHtmlDialog::EnableModeless(BOOL) { return E_NOTIMPL; }
HRESULT CDHtmlDialog::OnDocWindowActivate(BOOL) { return E_NOTIMPL; }
HRESULT CDHtmlDialog::OnFrameWindowActivate(BOOL) { return E_NOTIMPL; }
HRESULT CDHtmlDialog::ResizeBorder(const RECT*, IOleInPlaceUIWindow*, BOOL) { return E_NOTIMPL; }
// S_FALSE leaves the key to the browser. Likewise, ShowContextMenu's S_FALSE leaves the browser to
// show its own menu.
HRESULT CDHtmlDialog::TranslateAccelerator(MSG*, const GUID*, DWORD) { return S_FALSE; }
HRESULT CDHtmlDialog::GetOptionKeyPath(WCHAR**, DWORD) { return E_NOTIMPL; }
HRESULT CDHtmlDialog::GetDropTarget(IDropTarget*, IDropTarget** out) {
    if (out) *out = nullptr;
    return E_NOTIMPL;
}
HRESULT CDHtmlDialog::GetExternal(IDispatch** out) {
    if (out) *out = nullptr;
    return E_NOTIMPL;
}
// S_FALSE with a null result tells the browser the URL is used unchanged.
HRESULT CDHtmlDialog::TranslateUrl(DWORD, WCHAR*, WCHAR** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return S_FALSE;
}
HRESULT CDHtmlDialog::FilterDataObject(IDataObject*, IDataObject** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return S_FALSE;
}
