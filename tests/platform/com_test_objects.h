// COM objects of the tests' own: a sink that counts its references and records the events
// it is sent, and a class object for a class of the tests' own.
#pragma once

#include <vector>

#include "com/com.h"
#include "com/ptr.h"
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

// A class object that counts its references and tells which one made an instance.
class TaggedClassObject final : public IClassFactory {
public:
    explicit TaggedClassObject(int tag) : tag_(tag) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *out = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }  // lives on the stack
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        lastMadeBy = tag_;
        return iid == IID_IUnknown ? QueryInterface(iid, out) : E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
    ULONG references = 0;
    static inline int lastMadeBy = 0;

private:
    int tag_;
};

// A class of nobody's: only what is registered for it exists.
constexpr CLSID kModuleClass{0x5e1f0c3a, 0x2b7d, 0x4c19, {0x9a, 0x41, 0x6d, 0x0e, 0x77, 0x12, 0xc3, 0x58}};

inline HRESULT MakeInstance() {
    CComPtr<IUnknown> instance;
    return CoCreateInstance(kModuleClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                            reinterpret_cast<void**>(&instance));
}

}  // namespace com_test
