// The WebBrowser control over an engine.
#include "engine/browser_control.h"

#include <algorithm>

#include "engine/console_receiver_set.h"
#include "crt/crt.h"
#include "ole/bstr_out.h"
#include "ole/com_object.h"
#include "user/modal_owner.h"
#include "layer/window_manager.h"

namespace platform {
namespace {

// Allocates a BSTR copy whose length comes from the string, so embedded NULs survive; the caller
// frees it with VariantClear once the event is over.
VARIANT BstrArg(const WString& text) {
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return v;
}
// Points at a caller-owned VARIANT so a sink can read or replace the value; the caller clears the
// target afterwards.
VARIANT ByRefVariant(VARIANT* target) {
    VARIANT v;
    v.vt = VT_VARIANT | VT_BYREF;
    v.pvarVal = target;
    return v;
}
VARIANT BoolRef(VARIANT_BOOL* target) {
    VARIANT v;
    v.vt = VT_BOOL | VT_BYREF;
    v.pboolVal = target;
    return v;
}
VARIANT DispatchArg(IDispatch* disp) {
    VARIANT v;
    v.vt = VT_DISPATCH;
    v.pdispVal = disp;  // not counted: the event's caller holds it
    return v;
}
// Lets a sink store an interface in *target; any reference stored there becomes the caller's to
// release.
VARIANT DispatchRef(IDispatch** target) {
    VARIANT v;
    v.vt = VT_DISPATCH | VT_BYREF;
    v.ppdispVal = target;
    return v;
}
VARIANT UintArg(ULONG value) {
    VARIANT v;
    v.vt = VT_UI4;
    v.ulVal = value;
    return v;
}
VARIANT BoolArg(bool value) {
    VARIANT v;
    v.vt = VT_BOOL;
    v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}

// Shared by the VARIANT_BOOL getters: E_POINTER for a null out, otherwise the value is stored.
HRESULT PutBool(VARIANT_BOOL* out, VARIANT_BOOL value) {
    if (!out) return E_POINTER;
    *out = value;
    return S_OK;
}
// Follows by-reference wrappers down to the variant beneath; anything but a non-null BSTR, a null
// pointer included, gives an empty string.
WString VariantText(const VARIANT* v) {
    if (!v) return {};
    if (v->vt == (VT_VARIANT | VT_BYREF)) return VariantText(v->pvarVal);
    if (v->vt == VT_BSTR && v->bstrVal) return v->bstrVal;
    return {};
}

// The pDisp of events raised by a frame: a dispatch object of its own.
class FrameObject final : public ComObject<Implements<DispatchByInterfaceOnly<IDispatch>>> {
private:
    // Private, so the object can be destroyed only through its own release, never by an outside
    // delete or on the stack.
    ~FrameObject() override = default;
};

}  // namespace

// The one outgoing interface, DWebBrowserEvents2.
class BrowserControl::EventPoint final : public ComInterfaces<Implements<IConnectionPoint, IID_IConnectionPoint>> {
public:
    // Keeps a plain reference to its control, not a count; the control owns the point through
    // events_.
    explicit EventPoint(BrowserControl& owner) : owner_(owner) {}
    // The point lives as long as its control.
    ULONG STDMETHODCALLTYPE AddRef() override { return owner_.AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return owner_.Release(); }
    HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* iid) override {
        if (!iid) return E_POINTER;
        *iid = DIID_DWebBrowserEvents2;
        return S_OK;
    }
    // Hands out the control itself as the container, with a reference added for the caller.
    HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** out) override {
        if (!out) return E_POINTER;
        *out = &owner_;
        owner_.AddRef();
        return S_OK;
    }
    // Tries the event interface first and plain IDispatch second; the reference obtained stays in
    // the sink list until Unadvise or DisconnectAll releases it. Cookies start at 1 and grow by
    // one for each connection.
    HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) override {
        if (!sink || !cookie) return E_POINTER;
        IDispatch* dispatch = nullptr;
        if (FAILED(sink->QueryInterface(DIID_DWebBrowserEvents2, reinterpret_cast<void**>(&dispatch))) &&
            FAILED(sink->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch))))
            return CONNECT_E_CANNOTCONNECT;  // the sink cannot receive the events
        *cookie = ++lastCookie_;
        sinks_.push_back({*cookie, dispatch});
        return S_OK;
    }
    // Removes the entry before releasing it, so a sink that calls back during its release sees the
    // list without itself; an unknown cookie gives CONNECT_E_NOCONNECTION.
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override {
        auto it = std::find_if(sinks_.begin(), sinks_.end(), [&](const Sink& s) { return s.cookie == cookie; });
        if (it == sinks_.end()) return CONNECT_E_NOCONNECTION;
        IDispatch* dispatch = it->dispatch;
        sinks_.erase(it);
        dispatch->Release();
        return S_OK;
    }
    void Fire(DISPID dispid, DISPPARAMS* params) {
        // A sink may disconnect (or connect others) while an event runs: walk a copy and
        // skip the ones that have gone.
        std::vector<Sink> now = sinks_;
        for (const Sink& s : now) {
            // Cookies grow with each Advise, so a match means the same connection still stands.
            bool connected = std::any_of(sinks_.begin(), sinks_.end(), [&](const Sink& c) { return c.cookie == s.cookie; });
            if (!connected) continue;
            // The extra reference keeps the sink alive through Invoke even if it unadvises itself,
            // which releases the list's reference.
            CComPtr<IDispatch> keep(s.dispatch);
            keep->Invoke(dispid, GUID_NULL, 0, DISPATCH_METHOD, params, nullptr, nullptr, nullptr);
        }
    }
    // Empties the list before any release, so a re-entrant Advise or Unadvise during a release
    // works on an empty list.
    void DisconnectAll() {
        std::vector<Sink> gone;
        gone.swap(sinks_);
        for (const Sink& s : gone) s.dispatch->Release();
    }

private:
    struct Sink {
        DWORD cookie;
        IDispatch* dispatch;
    };
    BrowserControl& owner_;
    std::vector<Sink> sinks_;
    DWORD lastCookie_ = 0;
};

// Registers itself as the browser of its window object if that window is still live; Close removes
// it again.
BrowserControl::BrowserControl(HWND window, IUnknown* site)
    : window_(window), site_(site), events_(std::make_unique<EventPoint>(*this)) {
    if (WindowObject* w = Live(window_)) w->browser = this;
}

BrowserControl::~BrowserControl() = default;

// On the last release Close runs before delete, so the engine, sinks and site are let go while the
// object is still whole.
ULONG STDMETHODCALLTYPE BrowserControl::Release() {
    ULONG n = --refCount_;
    if (n == 0) {
        Close();
        delete this;
    }
    return n;
}

// Runs once; closed_ also keeps EnsureEngine and Navigate from making an engine afterwards.
void BrowserControl::Close() {
    if (closed_) return;
    closed_ = true;
    // Entered from Release, refCount_ is 0; an AddRef and Release pair made during clean-up, such
    // as the keep in Fire, would go 1 to 0 and delete mid-way. With this guard it goes 2 to 1.
    AddRef();  // the object must outlive its own clean-up
    // The shared link stops pointing at the engine before engine_.reset() destroys it.
    link_->engine = nullptr;
    if (link_->consoleReceivers) link_->consoleReceivers->Clear();  // no message can come any more
    engine_.reset();
    events_->DisconnectAll();
    // The engine is gone and the sinks disconnected before the site is released; SiteInterface
    // finds no site after this.
    document_.Release();
    newWindowFrame_.Release();
    site_.Release();
    if (WindowObject* w = Live(window_)) w->browser = nullptr;
    // Drops the guard directly instead of through Release, which would reach zero and delete a
    // second time.
    --refCount_;
}

// Null when there is no site or the site lacks the interface; callers test only the pointer, not
// the HRESULT.
template <class I>
CComPtr<I> BrowserControl::SiteInterface(REFIID iid) const {
    CComPtr<I> result;
    if (site_) site_->QueryInterface(iid, reinterpret_cast<void**>(&result));
    return result;
}

// Goes through the site's service provider, with one GUID serving as both the service id and the
// interface id.
template <class I>
CComPtr<I> BrowserControl::SiteService(REFIID service) const {
    CComPtr<I> result;
    if (auto provider = SiteInterface<IServiceProvider>(IID_IServiceProvider))
        provider->QueryService(service, service, reinterpret_cast<void**>(&result));
    return result;
}

// Makes the engine on first need; does nothing when one exists, after Close, without a backend, or
// when the window is gone.
void BrowserControl::EnsureEngine() {
    if (engine_ || closed_ || !HasBackend() || !Live(window_)) return;
    EngineOptions options;
    if (auto handler = SiteInterface<IDocHostUIHandler>(IID_IDocHostUIHandler)) {
        DOCHOSTUIINFO info;
        handler->GetHostInfo(&info);
        CComPtr<IDispatch> external;
        // The external object is offered only when the host returns S_OK with a non-null object;
        // that object is released at the end of this block.
        options.external = handler->GetExternal(&external) == S_OK && external;
    }
    engine_ = CurrentBackend().CreateEngine(window_, *this, options);
    link_->engine = engine_.get();
}

// Only DWebBrowserEvents2 is offered; the AddRef counts on the control because the point forwards
// its counts there.
HRESULT STDMETHODCALLTYPE BrowserControl::FindConnectionPoint(REFIID iid, IConnectionPoint** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!(iid == DIID_DWebBrowserEvents2)) return CONNECT_E_NOCONNECTION;
    *out = events_.get();
    AddRef();
    return S_OK;
}

// DISPPARAMS takes arguments last first, so each caller builds its vector in reverse of the
// event's declared order.
void BrowserControl::Fire(DISPID dispid, std::vector<VARIANT>& reversedArgs) {
    DISPPARAMS params;
    params.rgvarg = reversedArgs.data();
    params.cArgs = static_cast<UINT>(reversedArgs.size());
    CComPtr<IWebBrowser2> keep(this);  // a handler may release the last reference
    events_->Fire(dispid, &params);
}

// At the top level this is the control itself with a reference added; otherwise a new frame object
// is made on every call, so no two frame events share a pDisp.
IDispatch* BrowserControl::FrameDispatch(bool topLevel) {
    if (topLevel) {
        AddRef();
        return static_cast<IWebBrowser2*>(this);
    }
    return new FrameObject;
}

// ---- Events -------------------------------------------------------------------------------

bool IsEngineInternalAddress(WStringView url) {
    // about:blank and about:srcdoc are asked about as any about: page, which a host
    // knows as its own.
    return text::StartsWithAsciiNoCase(url, WIDE("data:")) || text::StartsWithAsciiNoCase(url, WIDE("blob:"));
}

bool BrowserControl::OnBeforeNavigate(const WString& url, bool topLevel) {
    // Content the engine makes itself (inline data, a page's own blobs, a frame's srcdoc)
    // goes nowhere: there is nothing for the host to decide about it.
    if (IsEngineInternalAddress(url)) return false;
    // Attach adopts the reference FrameDispatch handed out, so it is released when disp goes out
    // of scope after the event.
    CComPtr<IDispatch> disp;
    disp.Attach(FrameDispatch(topLevel));
    // urlValue, target and headers hold BSTRs; a sink may replace them through the by-reference
    // arguments, and VariantClear below frees whatever is left.
    VARIANT urlValue = BstrArg(url), flags, target = BstrArg(WIDE("")), postData, headers = BstrArg(WIDE(""));
    flags.vt = VT_I4;
    flags.lVal = 0;
    VARIANT_BOOL cancel = VARIANT_FALSE;
    // Reverse of BeforeNavigate2's order: pDisp, URL, Flags, TargetFrameName, PostData, Headers,
    // Cancel.
    std::vector<VARIANT> args{BoolRef(&cancel), ByRefVariant(&headers), ByRefVariant(&postData),
                              ByRefVariant(&target), ByRefVariant(&flags), ByRefVariant(&urlValue),
                              DispatchArg(disp)};
    Fire(DISPID_BEFORENAVIGATE2, args);
    VariantClear(&urlValue);
    VariantClear(&target);
    VariantClear(&headers);
    VariantClear(&postData);
    // Any non-zero value a sink wrote counts as cancel.
    return cancel != VARIANT_FALSE;
}

// A top-level navigation bumps the generation and makes a fresh document before the event, so a
// sink that reads Document in NavigateComplete2 gets the new page's object.
void BrowserControl::OnNavigateComplete(const WString& url, bool topLevel) {
    if (topLevel) {
        ++link_->generation;
        document_ = CreateHtmlDocument(link_);
    }
    CComPtr<IDispatch> disp;
    disp.Attach(FrameDispatch(topLevel));
    VARIANT urlValue = BstrArg(url);
    std::vector<VARIANT> args{ByRefVariant(&urlValue), DispatchArg(disp)};
    Fire(DISPID_NAVIGATECOMPLETE2, args);
    VariantClear(&urlValue);
}

void BrowserControl::OnDocumentComplete(const WString& url, bool topLevel) {
    CComPtr<IDispatch> disp;
    disp.Attach(FrameDispatch(topLevel));
    VARIANT urlValue = BstrArg(url);
    std::vector<VARIANT> args{ByRefVariant(&urlValue), DispatchArg(disp)};
    Fire(DISPID_DOCUMENTCOMPLETE, args);
    VariantClear(&urlValue);
}

// The title goes by value, not by reference; its BSTR is freed from the vector after the event.
void BrowserControl::OnTitleChange(const WString& title) {
    std::vector<VARIANT> args{BstrArg(title)};
    Fire(DISPID_TITLECHANGE, args);
    VariantClear(&args[0]);
}

Engine* BrowserControl::OnNewWindow(const NewWindowRequest& request) {
    // NewWindow3 first; NewWindow2 only when the host left NewWindow3 unanswered.
    IDispatch* newWindow = nullptr;
    VARIANT_BOOL cancel = VARIANT_FALSE;
    {
        // Reverse of NewWindow3's order: ppDisp, Cancel, flags, context URL, URL.
        std::vector<VARIANT> args{BstrArg(request.url), BstrArg(request.referrer),
                                  UintArg(request.userInitiated ? NWMF_USERINITED : 0), BoolRef(&cancel),
                                  DispatchRef(&newWindow)};
        Fire(DISPID_NEWWINDOW3, args);
        VariantClear(&args[0]);
        VariantClear(&args[1]);
    }
    // A host that handles only NewWindow2 leaves both untouched in NewWindow3, so NewWindow2 runs;
    // a host that cancelled or answered in NewWindow3 is not asked again.
    if (!cancel && !newWindow) {
        std::vector<VARIANT> args{BoolRef(&cancel), DispatchRef(&newWindow)};
        Fire(DISPID_NEWWINDOW2, args);
    }
    CComPtr<IDispatch> answer;
    answer.Attach(newWindow);  // the host's reference now belongs to the browser
    if (cancel || !answer) return nullptr;
    CComPtr<IWebBrowser2> frame;
    answer->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&frame));
    CComPtr<IWebBrowser2> inner;
    answer->QueryInterface(IID_IBrowserControlPrivate, reinterpret_cast<void**>(&inner));
    if (!inner) return nullptr;  // not a browser of this layer: nothing can load the page
    auto* control = static_cast<BrowserControl*>(inner.get());
    control->EnsureEngine();
    // Null when the new control cannot make an engine: no backend, closed, or its window gone.
    if (!control->engine_) return nullptr;
    // The browser keeps the new window object until the window is placed and shown.
    control->AcceptAsNewWindow(frame ? frame : inner);
    // The engine stays owned by the new control; the caller only borrows it.
    return control->engine_.get();
}

// Kept until OnReadyToShow; a second acceptance before then replaces the first frame and releases
// it.
void BrowserControl::AcceptAsNewWindow(CComPtr<IWebBrowser2> frame) { newWindowFrame_ = std::move(frame); }

// The frame is moved out, so only the first call after an acceptance acts; later calls find
// nothing and return.
void BrowserControl::OnReadyToShow(const WindowFeatures& features) {
    CComPtr<IWebBrowser2> frame = std::move(newWindowFrame_);
    if (!frame) return;
    frame->put_MenuBar(features.menuBar ? VARIANT_TRUE : VARIANT_FALSE);
    frame->put_StatusBar(features.statusBar ? VARIANT_TRUE : VARIANT_FALSE);
    frame->put_Resizable(features.resizable ? VARIANT_TRUE : VARIANT_FALSE);
    if (!features.resizable) {
        // A page that asked for a window of fixed size gets one: the window that hosts this
        // browser loses its sizing frame and maximise box, before its size is computed.
        HWND top = window_;
        while (top && (::GetWindowLongW(top, GWL_STYLE) & WS_CHILD)) top = ::GetParent(top);
        // The loop above stops at the first window without WS_CHILD; nothing changes when that is
        // this browser's own window or when none is found.
        if (top && top != window_) {
            LONG style = ::GetWindowLongW(top, GWL_STYLE);
            ::SetWindowLongW(top, GWL_STYLE, style & ~static_cast<LONG>(WS_THICKFRAME | WS_MAXIMIZEBOX));
        }
    }
    if (features.width || features.height) {
        LONG currentWidth = 0, currentHeight = 0;
        frame->get_Width(&currentWidth);
        frame->get_Height(&currentHeight);
        // A missing side keeps the frame's current size: with only width 800 given, cx is 800 and
        // cy is the present height.
        int cx = features.width.value_or(currentWidth), cy = features.height.value_or(currentHeight);
        // The page gives the size of its page area; the window is larger by its frame.
        if (features.width && features.height) frame->ClientToWindow(&cx, &cy);
        // With only one side given, ClientToWindow is skipped and that side is set as the page
        // gave it.
        if (features.width) frame->put_Width(cx);
        if (features.height) frame->put_Height(cy);
    }
    if (features.left) frame->put_Left(*features.left);
    if (features.top) frame->put_Top(*features.top);
    // Shown only after styles, size and place are set.
    frame->put_Visible(VARIANT_TRUE);
    // The browser lets go of the new window object here.
}

// The second argument, IsChildWindow, is false.
void BrowserControl::OnWindowClosing() {
    VARIANT_BOOL cancel = VARIANT_FALSE;
    std::vector<VARIANT> args{BoolRef(&cancel), BoolArg(false)};
    Fire(DISPID_WINDOWCLOSING, args);
}

// Passes move and resize requests from script to the host's window services; false when the host
// offers none or the call fails, so moveTo(10, 20) returning E_NOTIMPL gives false.
bool BrowserControl::OnScriptWindowOp(ScriptWindowOp op, LONG a, LONG b) {
    auto services = SiteService<IHTMLOMWindowServices>(IID_IHTMLOMWindowServices);
    if (!services) return false;
    HRESULT hr = E_FAIL;
    switch (op) {
    case ScriptWindowOp::MoveTo: hr = services->moveTo(a, b); break;
    case ScriptWindowOp::MoveBy: hr = services->moveBy(a, b); break;
    case ScriptWindowOp::ResizeTo: hr = services->resizeTo(a, b); break;
    case ScriptWindowOp::ResizeBy: hr = services->resizeBy(a, b); break;
    }
    return SUCCEEDED(hr);
}

// True when the download may go ahead, that is, when no sink set Cancel; the flag tells sinks
// whether it is for the active document.
bool BrowserControl::OnFileDownload(bool activeDocument) {
    VARIANT_BOOL cancel = VARIANT_FALSE;
    std::vector<VARIANT> args{BoolRef(&cancel), BoolArg(activeDocument)};
    Fire(DISPID_FILEDOWNLOAD, args);
    return cancel == VARIANT_FALSE;
}

// The shared_ptr copy keeps the receiver set alive while Deliver runs, even if the link's pointer
// changes meanwhile.
void BrowserControl::OnConsoleMessage(const ConsoleMessage& message) {
    // The receivers registered with the current document (its command target) get them.
    if (std::shared_ptr<ConsoleReceiverSet> receivers = link_->consoleReceivers) receivers->Deliver(message);
}

void BrowserControl::OnScriptError(const WString& message, const WString& url, ULONG line) {
    // The host decides whether the user sees script errors; without its answer they are shown.
    if (auto target = SiteInterface<IOleCommandTarget>(IID_IOleCommandTarget)) {
        VARIANT in, out;
        HRESULT hr = target->Exec(nullptr, OLECMDID_SHOWSCRIPTERROR, 0, &in, &out);
        // Only S_OK with a VT_BOOL true silences the error; any other answer falls through to the
        // control's own Silent property.
        bool silent = hr == S_OK && out.vt == VT_BOOL && out.boolVal == VARIANT_TRUE;
        VariantClear(&out);
        if (silent) return;
    }
    // With no silencing answer from the host, put_Silent(VARIANT_TRUE) still suppresses the box.
    if (silent_ == VARIANT_TRUE) return;
    WString text = WIDE("A script on this page caused an error.\n\nLine: ") +
                          text::FromUtf8(std::to_string(line)) + WIDE("\nError: ") + message + WIDE("\nURL: ") + url;
    MessageBoxW(nullptr, text.c_str(), WIDE("Script Error"), MB_OK | MB_ICONWARNING);
}

// Asks the host's IAuthenticate; true only with S_OK and both strings present. The window the host
// returns is not used.
bool BrowserControl::OnAuthenticate(const WString&, WString* userName, WString* password) {
    auto authenticate = SiteService<IAuthenticate>(IID_IAuthenticate);
    if (!authenticate) return false;
    HWND window = nullptr;
    WCHAR* user = nullptr;
    WCHAR* pass = nullptr;
    AskingWindowScope asking(window_);
    HRESULT hr = authenticate->Authenticate(&window, &user, &pass);
    bool ok = hr == S_OK && user && pass;
    if (ok) {
        *userName = user;
        *password = pass;
    }
    // Both strings come from the host in task memory and are freed whether used or not;
    // CoTaskMemFree accepts null.
    CoTaskMemFree(user);
    CoTaskMemFree(pass);
    return ok;
}

// ---- Keys -----------------------------------------------------------------------------------

bool BrowserControl::TranslateAccelerator(MSG* msg) {
    // The host sees each key first; only keys it does not take are tried as the control's own.
    if (auto handler = SiteInterface<IDocHostUIHandler>(IID_IDocHostUIHandler))
        if (handler->TranslateAccelerator(msg, nullptr, 0) == S_OK) return true;
    return OwnKey(*msg);
}

// Acts only on key-down and only with an engine; without Ctrl, only F5 counts, as a refresh.
bool BrowserControl::OwnKey(const MSG& msg) {
    if (msg.message != WM_KEYDOWN || !engine_) return false;
    // The Ctrl state is read at this moment from the high bit of GetAsyncKeyState, not from the
    // message.
    const bool control = (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
    const int key = static_cast<int>(msg.wParam);
    if (!control) {
        if (key != VK_F5) return false;
        engine_->Refresh();
        return true;
    }
    // Zoom with Ctrl and +, - or 0, of the main keys or of the keypad.
    if (key == VK_OEM_PLUS || key == VK_ADD) engine_->Zoom(+1);
    else if (key == VK_OEM_MINUS || key == VK_SUBTRACT) engine_->Zoom(-1);
    else if (key == '0' || key == VK_NUMPAD0) engine_->Zoom(0);
    else return false;
    // For example, Ctrl with Numpad0 resets the zoom and returns true; Ctrl with any key not
    // listed returns false.
    return true;
}

// ---- IWebBrowser2 ---------------------------------------------------------------------------

HRESULT STDMETHODCALLTYPE BrowserControl::GoBack() { return E_FAIL; }
// Back and forward always report failure; home and search report not implemented.
HRESULT STDMETHODCALLTYPE BrowserControl::GoForward() { return E_FAIL; }
HRESULT STDMETHODCALLTYPE BrowserControl::GoHome() { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE BrowserControl::GoSearch() { return E_NOTIMPL; }

// Flags, target, post data and headers are ignored; a null BSTR navigates to an empty address. The
// engine is made here on first use.
HRESULT STDMETHODCALLTYPE BrowserControl::Navigate(BSTR url, VARIANT*, VARIANT*, VARIANT*, VARIANT*) {
    if (closed_) return E_FAIL;
    WString address = url ? WString(url) : WString();
    EnsureEngine();
    if (!engine_) return E_FAIL;
    engine_->Navigate(address);
    return S_OK;
}

// Only a BSTR URL is read, unwrapping by-reference variants; any other kind becomes an empty
// address.
HRESULT STDMETHODCALLTYPE BrowserControl::Navigate2(VARIANT* url, VARIANT* flags, VARIANT* target, VARIANT* postData, VARIANT* headers) {
    WString address = VariantText(url);
    CComBSTR b(address.c_str());
    return Navigate(b, flags, target, postData, headers);
}

HRESULT STDMETHODCALLTYPE BrowserControl::Refresh() {
    if (!engine_) return E_FAIL;
    engine_->Refresh();
    return S_OK;
}
HRESULT STDMETHODCALLTYPE BrowserControl::Refresh2(VARIANT*) { return Refresh(); }
// Succeeds even without an engine.
HRESULT STDMETHODCALLTYPE BrowserControl::Stop() {
    if (engine_) engine_->Stop();
    return S_OK;
}

// The control answers as its own application and parent; each reference handed out carries an
// AddRef for the caller.
HRESULT STDMETHODCALLTYPE BrowserControl::get_Application(IDispatch** out) {
    if (!out) return E_POINTER;
    *out = static_cast<IWebBrowser2*>(this);
    AddRef();
    return S_OK;
}
HRESULT STDMETHODCALLTYPE BrowserControl::get_Parent(IDispatch** out) { return get_Application(out); }
HRESULT STDMETHODCALLTYPE BrowserControl::get_Container(IDispatch** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return E_NOINTERFACE;
}

// S_FALSE with null before the first top-level NavigateComplete and after Close, because document_
// is set and released only there.
HRESULT STDMETHODCALLTYPE BrowserControl::get_Document(IDispatch** out) {
    if (!out) return E_POINTER;
    *out = document_.get();
    if (!*out) return S_FALSE;
    (*out)->AddRef();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE BrowserControl::get_TopLevelContainer(VARIANT_BOOL* out) { return PutBool(out, VARIANT_TRUE); }
HRESULT STDMETHODCALLTYPE BrowserControl::get_Type(BSTR* out) { return PutBstr(out, document_ ? WIDE("HTML Document") : WIDE("")); }

HRESULT STDMETHODCALLTYPE BrowserControl::get_Left(LONG* out) {
    if (!out) return E_POINTER;
    RECT r{};
    ::GetWindowRect(window_, &r);
    *out = r.left;
    return S_OK;
}
HRESULT STDMETHODCALLTYPE BrowserControl::get_Top(LONG* out) {
    if (!out) return E_POINTER;
    RECT r{};
    ::GetWindowRect(window_, &r);
    *out = r.top;
    return S_OK;
}
HRESULT STDMETHODCALLTYPE BrowserControl::get_Width(LONG* out) {
    if (!out) return E_POINTER;
    RECT r{};
    ::GetWindowRect(window_, &r);
    *out = r.right - r.left;
    return S_OK;
}
HRESULT STDMETHODCALLTYPE BrowserControl::get_Height(LONG* out) {
    if (!out) return E_POINTER;
    RECT r{};
    ::GetWindowRect(window_, &r);
    *out = r.bottom - r.top;
    return S_OK;
}
// A hosted control is placed by its host.
HRESULT STDMETHODCALLTYPE BrowserControl::put_Left(LONG) { return S_OK; }
HRESULT STDMETHODCALLTYPE BrowserControl::put_Top(LONG) { return S_OK; }
HRESULT STDMETHODCALLTYPE BrowserControl::put_Width(LONG) { return S_OK; }
HRESULT STDMETHODCALLTYPE BrowserControl::put_Height(LONG) { return S_OK; }

// Title and URL are read from the engine each time, and are empty while there is none.
HRESULT STDMETHODCALLTYPE BrowserControl::get_LocationName(BSTR* out) { return PutBstr(out, engine_ ? engine_->Title() : WIDE("")); }
HRESULT STDMETHODCALLTYPE BrowserControl::get_LocationURL(BSTR* out) { return PutBstr(out, engine_ ? engine_->Url() : WIDE("")); }
HRESULT STDMETHODCALLTYPE BrowserControl::get_Busy(VARIANT_BOOL* out) {
    return PutBool(out, engine_ && engine_->Busy() ? VARIANT_TRUE : VARIANT_FALSE);
}

HRESULT STDMETHODCALLTYPE BrowserControl::Quit() { return S_OK; }
HRESULT STDMETHODCALLTYPE BrowserControl::ClientToWindow(int* cx, int* cy) { return cx && cy ? S_OK : E_POINTER; }
HRESULT STDMETHODCALLTYPE BrowserControl::PutProperty(BSTR, VARIANT) { return E_NOTIMPL; }
// The out variant is reset to VT_EMPTY before the failure is returned.
HRESULT STDMETHODCALLTYPE BrowserControl::GetProperty(BSTR, VARIANT* value) {
    if (value) VariantInit(value);
    return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE BrowserControl::get_Name(BSTR* out) { return PutBstr(out, WIDE("Web Browser Control")); }
HRESULT STDMETHODCALLTYPE BrowserControl::get_HWND(SHANDLE_PTR* out) {
    if (!out) return E_POINTER;
    *out = reinterpret_cast<SHANDLE_PTR>(window_);
    return S_OK;
}
HRESULT STDMETHODCALLTYPE BrowserControl::get_FullName(BSTR* out) { return PutBstr(out, WIDE("")); }
HRESULT STDMETHODCALLTYPE BrowserControl::get_Path(BSTR* out) { return PutBstr(out, WIDE("")); }
HRESULT STDMETHODCALLTYPE BrowserControl::get_Visible(VARIANT_BOOL* out) { return PutBool(out, visible_); }
// Any non-zero value is stored as VARIANT_TRUE; the other boolean setters store the value as
// given.
HRESULT STDMETHODCALLTYPE BrowserControl::put_Visible(VARIANT_BOOL value) {
    visible_ = value ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}
HRESULT STDMETHODCALLTYPE BrowserControl::get_StatusBar(VARIANT_BOOL* out) { return PutBool(out, statusBar_); }
HRESULT STDMETHODCALLTYPE BrowserControl::put_StatusBar(VARIANT_BOOL value) {
    statusBar_ = value;
    return S_OK;
}
HRESULT STDMETHODCALLTYPE BrowserControl::get_StatusText(BSTR* out) { return PutBstr(out, statusText_); }
HRESULT STDMETHODCALLTYPE BrowserControl::put_StatusText(BSTR value) {
    // A null BSTR is stored as an empty string.
    statusText_ = value ? value : WIDE("");
    return S_OK;
}
HRESULT STDMETHODCALLTYPE BrowserControl::get_ToolBar(int* out) {
    if (!out) return E_POINTER;
    *out = toolBar_;
    return S_OK;
}
HRESULT STDMETHODCALLTYPE BrowserControl::put_ToolBar(int value) {
    toolBar_ = value;
    return S_OK;
}
HRESULT STDMETHODCALLTYPE BrowserControl::get_MenuBar(VARIANT_BOOL* out) { return PutBool(out, menuBar_); }
HRESULT STDMETHODCALLTYPE BrowserControl::put_MenuBar(VARIANT_BOOL value) {
    menuBar_ = value;
    return S_OK;
}
HRESULT STDMETHODCALLTYPE BrowserControl::get_FullScreen(VARIANT_BOOL* out) { return PutBool(out, fullScreen_); }
HRESULT STDMETHODCALLTYPE BrowserControl::put_FullScreen(VARIANT_BOOL value) {
    fullScreen_ = value;
    return S_OK;
}
// Every command id reports OLECMDF_SUPPORTED.
HRESULT STDMETHODCALLTYPE BrowserControl::QueryStatusWB(OLECMDID, OLECMDF* status) {
    if (!status) return E_POINTER;
    *status = OLECMDF_SUPPORTED;
    return S_OK;
}
// Optical zoom becomes one step: 150 zooms in, 75 zooms out, 100 resets. Any other command, or
// zoom without a VT_I4 value or an engine, is not supported.
HRESULT STDMETHODCALLTYPE BrowserControl::ExecWB(OLECMDID command, OLECMDEXECOPT, VARIANT* in, VARIANT*) {
    if (command == OLECMDID_OPTICAL_ZOOM && in && in->vt == VT_I4 && engine_) {
        engine_->Zoom(in->lVal > 100 ? +1 : in->lVal < 100 ? -1 : 0);
        return S_OK;
    }
    return OLECMDERR_E_NOTSUPPORTED;
}
HRESULT STDMETHODCALLTYPE BrowserControl::ShowBrowserBar(VARIANT*, VARIANT*, VARIANT*) { return E_NOTIMPL; }
// No engine gives uninitialized, a busy engine gives loading, and otherwise the state is complete.
HRESULT STDMETHODCALLTYPE BrowserControl::get_ReadyState(READYSTATE* out) {
    if (!out) return E_POINTER;
    *out = !engine_ ? READYSTATE_UNINITIALIZED : engine_->Busy() ? READYSTATE_LOADING : READYSTATE_COMPLETE;
    return S_OK;
}
HRESULT STDMETHODCALLTYPE BrowserControl::get_Offline(VARIANT_BOOL* out) { return PutBool(out, offline_); }
HRESULT STDMETHODCALLTYPE BrowserControl::put_Offline(VARIANT_BOOL value) {
    offline_ = value;
    return S_OK;
}
HRESULT STDMETHODCALLTYPE BrowserControl::get_Silent(VARIANT_BOOL* out) { return PutBool(out, silent_); }
HRESULT STDMETHODCALLTYPE BrowserControl::put_Silent(VARIANT_BOOL value) {
    silent_ = value;
    return S_OK;
}
HRESULT STDMETHODCALLTYPE BrowserControl::get_RegisterAsBrowser(VARIANT_BOOL* out) { return PutBool(out, registerAsBrowser_); }
HRESULT STDMETHODCALLTYPE BrowserControl::put_RegisterAsBrowser(VARIANT_BOOL value) {
    registerAsBrowser_ = value;
    return S_OK;
}
HRESULT STDMETHODCALLTYPE BrowserControl::get_RegisterAsDropTarget(VARIANT_BOOL* out) { return PutBool(out, registerAsDropTarget_); }
HRESULT STDMETHODCALLTYPE BrowserControl::put_RegisterAsDropTarget(VARIANT_BOOL value) {
    registerAsDropTarget_ = value;
    return S_OK;
}
HRESULT STDMETHODCALLTYPE BrowserControl::get_TheaterMode(VARIANT_BOOL* out) { return PutBool(out, theaterMode_); }
HRESULT STDMETHODCALLTYPE BrowserControl::put_TheaterMode(VARIANT_BOOL value) {
    theaterMode_ = value;
    return S_OK;
}
HRESULT STDMETHODCALLTYPE BrowserControl::get_AddressBar(VARIANT_BOOL* out) { return PutBool(out, addressBar_); }
HRESULT STDMETHODCALLTYPE BrowserControl::put_AddressBar(VARIANT_BOOL value) {
    addressBar_ = value;
    return S_OK;
}
HRESULT STDMETHODCALLTYPE BrowserControl::get_Resizable(VARIANT_BOOL* out) { return PutBool(out, resizable_); }
HRESULT STDMETHODCALLTYPE BrowserControl::put_Resizable(VARIANT_BOOL value) {
    resizable_ = value;
    return S_OK;
}

}  // namespace platform
