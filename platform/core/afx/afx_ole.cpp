// Control sites: one identity and one reference count for every interface a site hands out,
// and the way of the control's events to the container window.
#include "afx/ole.h"

HRESULT COleControlSite::ExternalQueryInterface(const IID* iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!iid) return E_INVALIDARG;
    IUnknown* found = GetInterfaceHook(iid);
    if (!found && *iid == IID_IUnknown) found = &clientSite_;
    if (!found) found = FindInterface(*iid);
    if (!found) return E_NOINTERFACE;
    *out = found;
    ExternalAddRef();
    return S_OK;
}

ULONG COleControlSite::ExternalAddRef() { return ++refCount_; }

ULONG COleControlSite::ExternalRelease() {
    ULONG n = --refCount_;
    if (n == 0) delete this;
    return n;
}

IUnknown* COleControlSite::GetInterfaceHook(const void*) { return nullptr; }

void COleControlSite::FireEventToContainer(DISPID dispid, DISPPARAMS* params) {
    if (m_pCtrlCont && m_pCtrlCont->m_pWnd) m_pCtrlCont->m_pWnd->OnEvent(m_nID, dispid, params);
}
