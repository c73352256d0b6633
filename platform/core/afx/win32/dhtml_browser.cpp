// The HTML dialog over the real WebBrowser control: the DHTML event map is connected to the
// elements of each completed top-level document, and keys go to the control's in-place
// active object.
#include <algorithm>
#include <utility>
#include <vector>

#include "afx/dhtml.h"
#include "ole/com_object.h"
#include "ole/dispatch_without_type_info.h"

namespace {
using ElementEventsDispatch = platform::DispatchWithoutTypeInfo<IDispatch>;

// Two pointers name the same COM object when their IUnknown interfaces are the same pointer. A
// null argument, or a failed query on a, gives false.
bool SameObject(IUnknown* a, IUnknown* b) {
    if (!a || !b) return false;
    CComPtr<IUnknown> x, y;
    a->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&x));
    b->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&y));
    return x && x.get() == y.get();
}
}  // namespace

// Connects the dialog's DHTML event map to each top-level document once it has completed
// and disconnects it when the next navigation completes; it hears the browser's events on a
// connection of its own, whatever the dialog's event sink map does with them.
class CDHtmlDialog::DHtmlEventConnector final
    : public platform::ComObject<platform::Implements<ElementEventsDispatch, DIID_DWebBrowserEvents2>> {
public:
    explicit DHtmlEventConnector(CDHtmlDialog& dialog) : dialog_(&dialog) {}
    // Clearing dialog_ makes Invoke ignore any events that are still delivered after the dialog
    // lets go.
    void Detach() {
        DisconnectElements();
        dialog_ = nullptr;
    }

    HRESULT STDMETHODCALLTYPE Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        // Only the two completion events are acted on, and only when they carry at least the
        // arguments read below.
        if (!dialog_ || !params || params->cArgs < 2) return S_OK;
        if (dispid != DISPID_NAVIGATECOMPLETE2 && dispid != DISPID_DOCUMENTCOMPLETE) return S_OK;
        // pDisp, the first argument, comes last.
        const VARIANT& first = params->rgvarg[params->cArgs - 1];
        // Completions whose first argument is not the dialog's own browser object are ignored, so
        // only the top-level document is handled.
        if (first.vt != VT_DISPATCH || !SameObject(first.pdispVal, dialog_->m_pBrowserApp.get())) return S_OK;
        // Each completion drops the old elements' connections. NavigateComplete2 only disconnects;
        // DocumentComplete then connects the new document's elements.
        DisconnectElements();
        if (dispid == DISPID_DOCUMENTCOMPLETE) ConnectElements();
        return S_OK;
    }

private:
    // The events of one element of the document, handed to the dialog's map.
    class ElementSink final
        : public platform::ComObject<platform::Implements<ElementEventsDispatch, DIID_HTMLElementEvents2>> {
    public:
        ElementSink(CDHtmlDialog& dialog, IHTMLElement* element) : dialog_(&dialog), element_(element) {}
        // Called before the connector releases the sink, so an event that arrives later does not
        // reach the dialog.
        void Detach() { dialog_ = nullptr; }
        HRESULT STDMETHODCALLTYPE Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                         UINT*) override {
            if (dialog_) dialog_->FireDHtmlEvent(dispid, element_.get());
            return S_OK;
        }

    private:
        // A sink is freed only through its reference count, never deleted directly.
        ~ElementSink() override = default;
        CDHtmlDialog* dialog_;
        CComPtr<IHTMLElement> element_;
    };

    struct Connection {
        CComPtr<IConnectionPoint> point;
        ElementSink* sink;  // counted
        DWORD cookie;
    };

    // Any element connections still open are removed when the last reference goes.
    ~DHtmlEventConnector() override { DisconnectElements(); }

    // One connection per element id that the map names, to the element of that id.
    void ConnectElements() {
        CComPtr<IDispatch> disp;
        CComPtr<IHTMLDocument3> document;
        // get_Document must return exactly S_OK with a document that has IHTMLDocument3; otherwise
        // no element is connected.
        if (dialog_->m_pBrowserApp->get_Document(&disp) != S_OK || !disp ||
            FAILED(disp->QueryInterface(IID_IHTMLDocument3, reinterpret_cast<void**>(&document))) || !document)
            return;
        std::vector<WString> connected;
        // The map is walked up to its End entry. Only ElementId entries with a non-null id are
        // used. An id listed several times is connected once, since one sink passes every event of
        // its element to FireDHtmlEvent.
        for (const DHtmlEventMapEntry* entry = dialog_->GetDHtmlEventMap();
             entry && entry->type != DHtmlEventMapEntryType::End; ++entry) {
            if (entry->type != DHtmlEventMapEntryType::ElementId || !entry->elementId) continue;
            WString id(entry->elementId);
            if (std::find(connected.begin(), connected.end(), id) != connected.end()) continue;
            connected.push_back(id);
            Connect(document.get(), id);
        }
    }

    void Connect(IHTMLDocument3* document, const WString& id) {
        CComBSTR name(id.c_str());
        CComPtr<IHTMLElement> element;
        CComPtr<IConnectionPointContainer> points;
        CComPtr<IConnectionPoint> point;
        // An element that is missing, or that lacks HTMLElementEvents2, is skipped without error.
        if (FAILED(document->getElementById(name, &element)) || !element ||
            FAILED(element->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&points))) ||
            !points || FAILED(points->FindConnectionPoint(DIID_HTMLElementEvents2, &point)) || !point)
            return;
        // The sink's first reference belongs to the connection record. It is released here if
        // Advise fails, and otherwise by DisconnectElements.
        auto* sink = new ElementSink(*dialog_, element.get());
        DWORD cookie = 0;
        if (FAILED(point->Advise(static_cast<IDispatch*>(sink), &cookie))) {
            sink->Release();
            return;
        }
        connections_.push_back({point, sink, cookie});
    }

    void DisconnectElements() {
        // connections_ is emptied before any Unadvise, so a call that re-enters finds nothing left
        // to disconnect.
        for (Connection& c : std::exchange(connections_, {})) {
            c.point->Unadvise(c.cookie);
            c.sink->Detach();
            c.sink->Release();
        }
    }

    CDHtmlDialog* dialog_;
    std::vector<Connection> connections_;
};

void CDHtmlDialog::ConnectDHtmlEvents() {
    // Nothing happens when already connected or when there is no browser, so repeated calls
    // connect only once.
    if (dhtmlConnector_ || !m_pBrowserApp) return;
    CComPtr<IConnectionPointContainer> points;
    CComPtr<IConnectionPoint> point;
    if (FAILED(m_pBrowserApp->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&points))) ||
        !points || FAILED(points->FindConnectionPoint(DIID_DWebBrowserEvents2, &point)) || !point)
        return;
    dhtmlConnector_ = new DHtmlEventConnector(*this);
    // The connector's first reference is kept in dhtmlConnector_. If Advise fails, it is released
    // and the cookie reset, leaving nothing for DisconnectDHtmlEvents.
    if (FAILED(point->Advise(static_cast<IDispatch*>(dhtmlConnector_), &dhtmlConnectorCookie_))) {
        dhtmlConnector_->Release();
        dhtmlConnector_ = nullptr;
        dhtmlConnectorCookie_ = 0;
    }
}

void CDHtmlDialog::DisconnectDHtmlEvents() {
    if (!dhtmlConnector_) return;
    CComPtr<IConnectionPointContainer> points;
    CComPtr<IConnectionPoint> point;
    // Unadvise runs only while the browser and a cookie remain. The connector is detached and
    // released either way, so its element connections go even when the browser is gone.
    if (m_pBrowserApp && dhtmlConnectorCookie_ &&
        SUCCEEDED(m_pBrowserApp->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&points))) &&
        points && SUCCEEDED(points->FindConnectionPoint(DIID_DWebBrowserEvents2, &point)) && point)
        point->Unadvise(dhtmlConnectorCookie_);
    dhtmlConnectorCookie_ = 0;
    dhtmlConnector_->Detach();
    dhtmlConnector_->Release();
    dhtmlConnector_ = nullptr;
}

bool CDHtmlDialog::TranslateBrowserAccelerator(MSG* msg) {
    CComPtr<IOleInPlaceActiveObject> active;
    if (!m_pBrowserApp ||
        FAILED(m_pBrowserApp->QueryInterface(IID_IOleInPlaceActiveObject, reinterpret_cast<void**>(&active))) || !active)
        return false;
    // The message counts as handled only when the control returns exactly S_OK; any other result,
    // S_FALSE included, leaves it to the caller.
    return active->TranslateAccelerator(msg) == S_OK;
}
