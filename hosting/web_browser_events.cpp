// The popup's event tracer.
#include "hosting/web_browser_events.h"

#include "diagnostics/log_writer.h"

HRESULT STDMETHODCALLTYPE CWebBrowserEvents::QueryInterface(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    // All three identities return the same IDispatch pointer, and no reference is counted because
    // AddRef does nothing.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == DIID_DWebBrowserEvents2) {
        *out = static_cast<IDispatch*>(this);
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT STDMETHODCALLTYPE CWebBrowserEvents::Invoke(DISPID dispid, REFIID iid, LCID lcid, WORD flags, DISPPARAMS*, VARIANT*,
                                  EXCEPINFO*, UINT*) {
    // Each event is logged with its dispatch id in decimal and hex, the first field of the
    // interface id, the locale and the flags.
    LogMessage(LogLevel::Info, this, "INVOKE -> %d (0x%02X), riid = %d, lcid = 0x%08X, flags = 0x%08X\n",
               static_cast<int>(dispid), static_cast<unsigned>(dispid), static_cast<int>(iid.Data1),
               static_cast<unsigned>(lcid), static_cast<unsigned>(flags));
    // No event is handled: the tracer only logs.
    return E_NOTIMPL;
}
