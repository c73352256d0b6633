// The HTML dialog over the layer's own browser control: the DHTML event map hears the
// control's element clicks, and keys go to the control's own keyboard handling.
#include "afx/dhtml.h"

#include "com/connection_points.h"
#include "engine/browser_control.h"
#include "layer/window_manager.h"
#include "ole/com_object.h"

namespace {
// The layer's control behind the dialog's browser, or null.
platform::BrowserControl* ControlOf(IWebBrowser2* browser) {
    if (!browser) return nullptr;
    IWebBrowser2* control = nullptr;
    if (FAILED(browser->QueryInterface(platform::IID_IBrowserControlPrivate, reinterpret_cast<void**>(&control))) ||
        !control)
        return nullptr;
    control->Release();  // the dialog's own reference keeps it
    return static_cast<platform::BrowserControl*>(control);
}
}  // namespace

// Connects the dialog's DHTML event map to each top-level document once it has completed
// and disconnects it when the next one arrives; it hears the browser's events on a
// connection of its own, whatever the dialog's event sink map does with them.
class CDHtmlDialog::DHtmlEventConnector final
    : public platform::ComObject<platform::Implements<platform::DispatchWithoutTypeInfo<IDispatch>, DIID_DWebBrowserEvents2>>,
      public platform::ElementClickSink {
public:
    explicit DHtmlEventConnector(CDHtmlDialog& dialog) : dialog_(&dialog) {}
    void Detach() {
        dialog_ = nullptr;
        connected_ = false;
    }

    HRESULT STDMETHODCALLTYPE Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
        if (!dialog_ || !params || params->cArgs < 2) return S_OK;
        if (dispid != DISPID_NAVIGATECOMPLETE2 && dispid != DISPID_DOCUMENTCOMPLETE) return S_OK;
        // pDisp, the first argument, comes last.
        const VARIANT& first = params->rgvarg[params->cArgs - 1];
        if (first.vt != VT_DISPATCH || !IsTopLevel(first.pdispVal)) return S_OK;
        connected_ = dispid == DISPID_DOCUMENTCOMPLETE;
        return S_OK;
    }

    void OnElementClick(IHTMLElement* element) override {
        if (dialog_ && connected_) dialog_->FireDHtmlEvent(DISPID_HTMLELEMENTEVENTS_ONCLICK, element);
    }

private:
    ~DHtmlEventConnector() override = default;
    bool IsTopLevel(IDispatch* disp) const {
        if (!disp || !dialog_->m_pBrowserApp) return false;
        CComPtr<IUnknown> a, b;
        disp->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&a));
        dialog_->m_pBrowserApp->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&b));
        return a && a.get() == b.get();
    }
    CDHtmlDialog* dialog_;
    bool connected_ = false;
};

void CDHtmlDialog::ConnectDHtmlEvents() {
    platform::BrowserControl* browser = ControlOf(m_pBrowserApp.get());
    if (!browser || dhtmlConnector_) return;
    dhtmlConnector_ = new DHtmlEventConnector(*this);
    AtlAdvise(m_pBrowserApp.get(), static_cast<IDispatch*>(dhtmlConnector_), DIID_DWebBrowserEvents2,
              &dhtmlConnectorCookie_);
    browser->SetElementClickSink(dhtmlConnector_);
}

void CDHtmlDialog::DisconnectDHtmlEvents() {
    if (!dhtmlConnector_) return;
    if (platform::BrowserControl* browser = ControlOf(m_pBrowserApp.get())) browser->SetElementClickSink(nullptr);
    if (m_pBrowserApp && dhtmlConnectorCookie_) AtlUnadvise(m_pBrowserApp.get(), DIID_DWebBrowserEvents2, dhtmlConnectorCookie_);
    dhtmlConnectorCookie_ = 0;
    dhtmlConnector_->Detach();
    dhtmlConnector_->Release();
    dhtmlConnector_ = nullptr;
}

bool CDHtmlDialog::TranslateBrowserAccelerator(MSG* msg) {
    WindowObject* w = platform::Live(m_wndBrowser.m_hWnd);
    return w && w->browser && w->browser->TranslateAccelerator(msg);
}
