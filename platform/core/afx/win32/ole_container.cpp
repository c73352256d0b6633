// The control container over real OLE: creates each control, activates it in place in the
// container window and tears it down again.
#include <utility>

#include <exdisp.h>

#include "afx/win32/ole_site.h"

namespace {
template <class T>
void ReleaseInterface(T*& p) {
    if (T* q = std::exchange(p, nullptr)) q->Release();
}
}  // namespace

// What the container holds of one control: its OLE object (counted), its site (the
// container's reference) and the connection of the site's event sink.
class COleControlContainer::HostedControl {
public:
    HostedControl(COleControlSite* site, IOleObject* object) : site_(site), object_(object) {}
    ~HostedControl() { Close(); }
    HostedControl(const HostedControl&) = delete;
    HostedControl& operator=(const HostedControl&) = delete;

    COleControlSite* Site() const { return site_; }
    COleControlSite::Interfaces& SiteInterfaces() const { return *site_->interfaces_; }
    IOleObject* Object() const { return object_; }

    // Connects the site's event sink to the control's events.
    void Advise() {
        IConnectionPointContainer* points = nullptr;
        if (FAILED(object_->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&points))) || !points)
            return;
        auto& sink = SiteInterfaces().eventSink;
        if (SUCCEEDED(points->FindConnectionPoint(sink.events, &point_)) && point_ &&
            FAILED(point_->Advise(static_cast<IDispatch*>(&sink), &sink.cookie)))
            ReleaseInterface(point_);
        points->Release();
    }

    // Unadvise, deactivate, close, leave the site, release: afterwards the control holds
    // nothing of the site and the container nothing of the control.
    void Close() {
        if (!object_) return;
        auto& interfaces = SiteInterfaces();
        if (point_) {
            point_->Unadvise(interfaces.eventSink.cookie);
            interfaces.eventSink.cookie = 0;
            ReleaseInterface(point_);
        }
        if (interfaces.inPlaceObject) interfaces.inPlaceObject->InPlaceDeactivate();
        interfaces.ReleaseControl();
        object_->Close(OLECLOSE_NOSAVE);
        object_->SetClientSite(nullptr);
        ReleaseInterface(object_);
        site_->m_hWnd = nullptr;
        // The container's reference last: the site may go with it.
        std::exchange(site_, nullptr)->ExternalRelease();
    }

private:
    COleControlSite* site_;
    IOleObject* object_;
    IConnectionPoint* point_ = nullptr;
};

COleControlContainer::COleControlContainer(CWnd* window) : m_pWnd(window) {}

COleControlContainer::~COleControlContainer() { DestroyControls(); }

IUnknown* COleControlContainer::CreateControl(REFCLSID clsid, UINT id, const RECT& rect, HWND* controlWindow) {
    if (controlWindow) *controlWindow = nullptr;
    if (!m_pWnd || !m_pWnd->m_hWnd) return nullptr;
    // The window is asked for the site first, whether or not the control can be had.
    COleControlSite* site = nullptr;
    if (!m_pWnd->CreateControlSite(this, &site, id, clsid) || !site) site = new COleControlSite(this);
    IOleObject* object = nullptr;
    if (FAILED(::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject, reinterpret_cast<void**>(&object))) ||
        !object) {
        site->ExternalRelease();
        return nullptr;
    }
    site->m_nID = id;
    site->interfaces_->rect = rect;
    auto hosted = std::make_unique<HostedControl>(site, object);
    IOleClientSite* clientSite = static_cast<IOleClientSite*>(site->interfaces_.get());

    // Controls that want their site before they are initialised say so.
    DWORD status = 0;
    object->GetMiscStatus(DVASPECT_CONTENT, &status);
    const bool siteFirst = (status & OLEMISC_SETCLIENTSITEFIRST) != 0;
    if (siteFirst && FAILED(object->SetClientSite(clientSite))) return nullptr;
    IPersistStreamInit* persist = nullptr;
    if (SUCCEEDED(object->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&persist))) && persist) {
        persist->InitNew();
        persist->Release();
    }
    if (!siteFirst && FAILED(object->SetClientSite(clientSite))) return nullptr;
    // The site hears the control's events first, before any sink the program connects.
    hosted->Advise();

    RECT position = rect;
    if (FAILED(object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, clientSite, 0, m_pWnd->m_hWnd, &position))) return nullptr;
    auto& interfaces = hosted->SiteInterfaces();
    if (FAILED(object->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&interfaces.inPlaceObject))) ||
        !interfaces.inPlaceObject)
        return nullptr;
    HWND window = nullptr;
    if (FAILED(interfaces.inPlaceObject->GetWindow(&window)) || !window) return nullptr;
    interfaces.inPlaceObject->SetObjectRects(&position, &position);
    // The control's window answers to its id among the container window's children.
    ::SetWindowLongPtrW(window, GWLP_ID, static_cast<LONG_PTR>(id));
    site->m_hWnd = window;

    hosted_.push_back(std::move(hosted));
    if (controlWindow) *controlWindow = window;
    // The object's own identity pointer is its IUnknown; the container's reference keeps it.
    IUnknown* identity = nullptr;
    object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
    if (identity) identity->Release();
    return identity;
}

void COleControlContainer::DestroyControls() {
    std::vector<std::unique_ptr<HostedControl>> gone;
    gone.swap(hosted_);
    for (auto& hosted : gone) hosted->Close();
}
