// The control site over real OLE: what the control asks of its site while it is created,
// activated in place, sized and run.
#include "afx/win32/ole_site.h"

#include <utility>

// Interfaces gets a reference back to this site, and every COM call on it forwards its counting
// and QueryInterface to the site. The site owns interfaces_, so the site always outlives it.
COleControlSite::COleControlSite(COleControlContainer* container)
    : m_pCtrlCont(container), interfaces_(std::make_unique<Interfaces>(*this)) {
    clientSite_.owner = this;
}

COleControlSite::~COleControlSite() = default;

// The pointer comes from Interfaces::Find and carries no reference of its own. It is null for any
// interface the site does not serve.
IUnknown* COleControlSite::FindInterface(const IID& iid) { return interfaces_->Find(iid); }

COleControlSite::Interfaces::Interfaces(COleControlSite& site) : eventSink(site), site_(site) {}

// This releases whatever the container's Close left behind. When Close already ran, both pointers
// are null and nothing is released twice.
COleControlSite::Interfaces::~Interfaces() { ReleaseControl(); }

// Each pointer is nulled before it is released, so a second call releases nothing. Close and then
// the destructor may both call this.
void COleControlSite::Interfaces::ReleaseControl() {
    if (IOleInPlaceActiveObject* active = std::exchange(activeObject, nullptr)) active->Release();
    if (IOleInPlaceObject* object = std::exchange(inPlaceObject, nullptr)) object->Release();
}

// The class inherits IOleWindow twice, through IOleInPlaceSite and through IOleInPlaceFrame, and
// IOleInPlaceUIWindow once, through the frame. The explicit casts pick one path, so the casts are
// never ambiguous. IID_IUnknown matches no case here.
IUnknown* COleControlSite::Interfaces::Find(const IID& iid) {
    if (iid == IID_IOleClientSite) return static_cast<IOleClientSite*>(this);
    if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite) return static_cast<IOleInPlaceSite*>(this);
    if (iid == IID_IOleInPlaceUIWindow || iid == IID_IOleInPlaceFrame) return static_cast<IOleInPlaceFrame*>(this);
    if (iid == IID_IOleControlSite) return static_cast<IOleControlSite*>(this);
    if (iid == IID_IDispatch) return static_cast<IDispatch*>(this);
    if (iid == IID_IPropertyNotifySink) return static_cast<IPropertyNotifySink*>(this);
    return nullptr;
}

// Going through the site keeps all of these interfaces one COM identity with one reference count.
HRESULT STDMETHODCALLTYPE COleControlSite::Interfaces::QueryInterface(REFIID iid, void** out) {
    return site_.ExternalQueryInterface(&iid, out);
}

// The result is null when the site has no container, the container has no window object, or that
// window has no handle.
HWND COleControlSite::Interfaces::ContainerWindow() const {
    CWnd* window = site_.m_pCtrlCont ? site_.m_pCtrlCont->m_pWnd : nullptr;
    return window ? window->m_hWnd : nullptr;
}

// ---- IOleClientSite: the control lives in no document and has no name --------------------------

HRESULT STDMETHODCALLTYPE COleControlSite::Interfaces::GetMoniker(DWORD, DWORD, IMoniker** moniker) {
    // COM out parameters are nulled even on failure, so a caller never reads an old value.
    if (moniker) *moniker = nullptr;
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE COleControlSite::Interfaces::GetContainer(IOleContainer** container) {
    if (container) *container = nullptr;
    return E_NOINTERFACE;
}

// ---- IOleWindow, IOleInPlaceSite ------------------------------------------------------------------

HRESULT STDMETHODCALLTYPE COleControlSite::Interfaces::GetWindow(HWND* window) {
    if (!window) return E_POINTER;
    *window = ContainerWindow();
    // E_FAIL means ContainerWindow found no handle, for example before the container window
    // exists.
    return *window ? S_OK : E_FAIL;
}

HRESULT STDMETHODCALLTYPE COleControlSite::Interfaces::GetWindowContext(IOleInPlaceFrame** frame,
                                                                        IOleInPlaceUIWindow** document,
                                                                        RECT* position, RECT* clip,
                                                                        OLEINPLACEFRAMEINFO* info) {
    // Both out pointers are nulled before the pointer check. The document window stays null: the
    // control has only a frame, which is this site.
    if (frame) *frame = nullptr;
    if (document) *document = nullptr;
    if (!frame || !document || !position || !clip || !info) return E_POINTER;
    // The site is its own frame: the control's keys and borders are the container window's.
    *frame = static_cast<IOleInPlaceFrame*>(this);
    // The frame is handed out as a counted reference, which the control must release.
    AddRef();
    // Where the control's window is now: the program may have moved it since.
    if (site_.m_hWnd && ::IsWindow(site_.m_hWnd)) {
        // GetWindowRect gives screen coordinates, and mapping its two corners makes them client
        // coordinates of the container. For example, screen (300,200)-(500,260) with the client
        // origin at screen (100,50) becomes (200,150)-(400,210).
        RECT now{};
        ::GetWindowRect(site_.m_hWnd, &now);
        ::MapWindowPoints(HWND_DESKTOP, ContainerWindow(), reinterpret_cast<POINT*>(&now), 2);
        rect = now;
    }
    *position = rect;
    *clip = rect;
    // The frame window is the container window, and no accelerator table is offered, so the count
    // must be zero with the null handle.
    info->fMDIApp = FALSE;
    info->hwndFrame = ContainerWindow();
    info->haccel = nullptr;
    info->cAccelEntries = 0;
    return S_OK;
}

// Whatever rect the control asks for is accepted, stored and applied at once, with the clip rect
// equal to the position. Before activation inPlaceObject is null and only rect changes.
HRESULT STDMETHODCALLTYPE COleControlSite::Interfaces::OnPosRectChange(const RECT* position) {
    if (!position) return E_POINTER;
    rect = *position;
    if (inPlaceObject) inPlaceObject->SetObjectRects(&rect, &rect);
    return S_OK;
}

// ---- IOleInPlaceUIWindow, IOleInPlaceFrame ----------------------------------------------------------

namespace {
// A null pointer or four zero widths means the control wants no tool space, which is the only
// request granted.
bool NoBorder(LPCBORDERWIDTHS widths) {
    return !widths || (widths->left == 0 && widths->top == 0 && widths->right == 0 && widths->bottom == 0);
}
}  // namespace

HRESULT STDMETHODCALLTYPE COleControlSite::Interfaces::RequestBorderSpace(LPCBORDERWIDTHS widths) {
    return NoBorder(widths) ? S_OK : INPLACE_E_NOTOOLSPACE;
}

HRESULT STDMETHODCALLTYPE COleControlSite::Interfaces::SetBorderSpace(LPCBORDERWIDTHS widths) {
    return NoBorder(widths) ? S_OK : OLE_E_INVALIDRECT;
}

// The new object is counted before the old one is released. Passing the same object again
// therefore never drops it to zero in between, and passing null clears the slot.
HRESULT STDMETHODCALLTYPE COleControlSite::Interfaces::SetActiveObject(IOleInPlaceActiveObject* active, LPCOLESTR) {
    if (active) active->AddRef();
    if (IOleInPlaceActiveObject* old = std::exchange(activeObject, active)) old->Release();
    return S_OK;
}

// ---- IOleControlSite ------------------------------------------------------------------------------

HRESULT STDMETHODCALLTYPE COleControlSite::Interfaces::GetExtendedControl(IDispatch** out) {
    // With a valid pointer, the out value is nulled before the call fails.
    if (!out) return E_POINTER;
    *out = nullptr;
    return E_NOTIMPL;
}

// ---- IDispatch: ambient properties ------------------------------------------------------------------

HRESULT STDMETHODCALLTYPE COleControlSite::Interfaces::GetTypeInfoCount(UINT* count) {
    // No type information is offered, so controls must ask for ambients by DISPID.
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE COleControlSite::Interfaces::Invoke(DISPID dispid, REFIID, LCID, WORD flags, DISPPARAMS*,
                                                              VARIANT* result, EXCEPINFO*, UINT*) {
    // Only property gets are answered. Methods and puts fail with result untouched.
    if (!(flags & DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
    if (!result) return E_POINTER;
    auto flag = [result](bool on) {
        V_VT(result) = VT_BOOL;
        V_BOOL(result) = on ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    };
    switch (dispid) {
    case DISPID_AMBIENT_USERMODE:  // the program runs: nothing is being designed
        return flag(true);
    // These make the control take input, hide design-time handles and hatching, and not act as a
    // default button. MessageReflect false means the container reflects no notifications back to
    // the control.
    case DISPID_AMBIENT_UIDEAD:
    case DISPID_AMBIENT_SHOWGRABHANDLES:
    case DISPID_AMBIENT_SHOWHATCHING:
    case DISPID_AMBIENT_DISPLAYASDEFAULT:
    case DISPID_AMBIENT_MESSAGEREFLECT:
        return flag(false);
    // The user's default locale is returned as a VT_I4.
    case DISPID_AMBIENT_LOCALEID:
        V_VT(result) = VT_I4;
        V_I4(result) = static_cast<LONG>(::GetUserDefaultLCID());
        return S_OK;
    default:  // the rest, download control among them, is a derived site's to answer
        return DISP_E_MEMBERNOTFOUND;
    }
}

// ---- The event sink ---------------------------------------------------------------------------------

HRESULT STDMETHODCALLTYPE COleControlSite::Interfaces::EventSink::QueryInterface(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    // The connection point may ask for the outgoing IID itself. `events` answers it, with the same
    // pointer counted through the site.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == events) {
        *out = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

// No type information: events arrive by DISPID alone.
HRESULT STDMETHODCALLTYPE COleControlSite::Interfaces::EventSink::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE COleControlSite::Interfaces::EventSink::Invoke(DISPID dispid, REFIID, LCID, WORD,
                                                                         DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                                                         UINT*) {
    // A handler may destroy the container's controls; the site lives until the event returns.
    AddRef();
    // Parameters go to the site unchanged, and the control is always told S_OK whatever the site
    // does.
    site_.FireEventToContainer(dispid, params);
    // After this Release the site may be gone, so nothing after it touches the sink or the site.
    Release();
    return S_OK;
}
