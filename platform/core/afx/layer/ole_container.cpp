// Control containers and sites over the layer's own browser control.
#include "afx/ole.h"

#include "engine/browser_control.h"
#include "layer/window_manager.h"
#include "ole/com_object.h"

// The site's sink for its control's events: hands them to the container window's event
// sink map. Lives inside the site and shares its reference count.
class COleControlSite::Interfaces final
    : public platform::ComInterfaces<platform::Implements<platform::DispatchWithoutTypeInfo<IDispatch>, DIID_DWebBrowserEvents2>> {
public:
    // AddRef and Release forward to the site's external count, so a connection point that holds
    // this sink keeps the whole site alive. The sink itself is owned by the site's unique_ptr and
    // is freed with the site.
    explicit Interfaces(COleControlSite& site) : site_(site) {}
    ULONG STDMETHODCALLTYPE AddRef() override { return site_.ExternalAddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return site_.ExternalRelease(); }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
        // Every event of the control is passed on with its arguments, whatever its dispid, and the
        // control is always told it succeeded.
        site_.FireEventToContainer(dispid, params);
        return S_OK;
    }
    // Filled in by the control's connection point when CreateControl advises this sink.
    DWORD eventCookie = 0;

private:
    COleControlSite& site_;
};

COleControlSite::COleControlSite(COleControlContainer* container)
    : m_pCtrlCont(container), interfaces_(std::make_unique<Interfaces>(*this)) {
    clientSite_.owner = this;
}

COleControlSite::~COleControlSite() = default;

// The layer's control asks its site for nothing beyond what the hook adds.
IUnknown* COleControlSite::FindInterface(const IID&) { return nullptr; }

class COleControlContainer::HostedControl {
public:
    HostedControl(COleControlSite* site, platform::BrowserControl* control) : site_(site), control_(control) {}
    // The window handle is read before the control is closed and released. The window is destroyed
    // only if it is still live afterwards. Last, the site reference that CreateControl handed over
    // is dropped.
    ~HostedControl() {
        HWND window = control_->Window();
        control_->Close();
        control_->Release();
        if (platform::Live(window)) ::DestroyWindow(window);
        site_->ExternalRelease();
    }
    HostedControl(const HostedControl&) = delete;
    HostedControl& operator=(const HostedControl&) = delete;

private:
    COleControlSite* site_;
    platform::BrowserControl* control_;
};

COleControlContainer::COleControlContainer(CWnd* window) : m_pWnd(window) {}

COleControlContainer::~COleControlContainer() { DestroyControls(); }

IUnknown* COleControlContainer::CreateControl(REFCLSID clsid, UINT id, const RECT& rect, HWND* controlWindow) {
    // Only the web browser class can be hosted, and only in a container whose window exists, since
    // the control window is made as its child.
    if (!(clsid == CLSID_WebBrowser) || !m_pWnd || !m_pWnd->m_hWnd) return nullptr;
    COleControlSite* site = nullptr;
    // The container window may supply its own site; when it declines or gives none, a plain site
    // is made. The site's reference goes to HostedControl, or is released at once if the window
    // cannot be made.
    if (!m_pWnd->CreateControlSite(this, &site, id, clsid) || !site) site = new COleControlSite(this);
    HWND window = platform::CreateControlWindow(platform::WindowClass::Browser, 0, WIDE(""), WS_CHILD | WS_VISIBLE, rect,
                                                m_pWnd->m_hWnd, static_cast<int>(id));
    if (!window) {
        site->ExternalRelease();
        return nullptr;
    }
    site->m_hWnd = window;
    site->m_nID = id;
    auto* control = new platform::BrowserControl(window, site->GetControllingUnknown());
    // The control is recorded before the sink is advised and the control started, so
    // DestroyControls tears it down even if those later steps fail.
    hosted_.push_back(std::make_unique<HostedControl>(site, control));
    // The site hears the control's events first, before any sink the program connects.
    IConnectionPoint* point = nullptr;
    if (SUCCEEDED(control->FindConnectionPoint(DIID_DWebBrowserEvents2, &point))) {
        point->Advise(static_cast<IDispatch*>(site->interfaces_.get()), &site->interfaces_->eventCookie);
        point->Release();
    }
    control->Start();
    if (controlWindow) *controlWindow = window;
    // No reference is added here, so the container's HostedControl stays the owner of the control
    // that is returned.
    return static_cast<IWebBrowser2*>(control);
}

void COleControlContainer::DestroyControls() {
    std::vector<std::unique_ptr<HostedControl>> gone;
    // Entries are moved out before they are destroyed, so hosted_ is already empty if a control's
    // teardown comes back into the container.
    gone.swap(hosted_);
    gone.clear();
}
