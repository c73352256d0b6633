// COM objects of the tests' own: a sink that counts its references and records the events
// it is sent.
#pragma once

#include <vector>

#include "com/com.h"
#include "mshtml/webbrowser.h"

namespace com_test {

// Counts its references and records the events it is sent.
class CountingSink final : public IDispatch {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (iid == IID_IUnknown || (dispatch && (iid == IID_IDispatch || iid == DIID_DWebBrowserEvents2))) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }  // lives on the stack
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, WCHAR**, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        events.push_back(id);
        if (order) order->push_back(this);
        return S_OK;
    }
    ULONG references = 0;
    bool dispatch = true;  // false: a sink that cannot receive the events
    std::vector<DISPID> events;
    std::vector<CountingSink*>* order = nullptr;
};

}  // namespace com_test
