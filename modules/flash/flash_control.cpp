/*
 * Creates COM objects that report a player's folder and loader name. A class object keeps both
 * strings, and each control it makes gets its own copies and returns them as newly allocated
 * BSTRs. Both types start at one reference and delete themselves when Release brings the count to
 * zero, so they must be made with new. CreateInstance refuses aggregation, asks the new control
 * for the requested interface and then drops its construction reference, leaving the caller's
 * reference as the only one.
 */
#include "flash_control.h"

#include <utility>

namespace flash_module {
namespace {

// Reference counts are plain: the control lives in the single-threaded apartment of the
// user-interface thread.
class FlashControl final : public IPagePlayer {
public:
    FlashControl(WString folder, WString loader) : folder_(std::move(folder)), loader_(std::move(loader)) {}

    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        // Both identities return the same pointer, so the object has a single IUnknown.
        if (iid == IID_IUnknown || iid == IID_IPagePlayer) {
            *out = static_cast<IPagePlayer*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        // The count is kept in a local because the object may be gone by the time it is returned.
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    HRESULT GetFolder(BSTR* folder) override { return Copy(folder_, folder); }
    HRESULT GetLoader(BSTR* fileName) override { return Copy(loader_, fileName); }

private:
    ~FlashControl() = default;

    // Each call allocates a new BSTR for the caller to free; a failed allocation leaves *out null.
    static HRESULT Copy(const WString& text, BSTR* out) {
        if (!out) return E_POINTER;
        *out = SysAllocString(text.c_str());
        return *out ? S_OK : E_OUTOFMEMORY;
    }

    WString folder_;
    WString loader_;
    ULONG references_ = 1;
};

class FlashClassObject final : public IClassFactory {
public:
    FlashClassObject(WString folder, WString loader)
        : folder_(std::move(folder)), loader_(std::move(loader)) {}

    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *out = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        auto* control = new FlashControl(folder_, loader_);
        const HRESULT hr = control->QueryInterface(iid, out);
        // After a failed query this brings the count to zero and deletes the control; *out then
        // stays null.
        control->Release();
        return hr;
    }
    // The module is never unloaded, so there is nothing to keep loaded.
    HRESULT LockServer(BOOL) override { return S_OK; }

private:
    ~FlashClassObject() = default;

    WString folder_;
    WString loader_;
    ULONG references_ = 1;
};

}  // namespace

IClassFactory* NewFlashClassObject(WString folder, WString loader) {
    return new FlashClassObject(std::move(folder), std::move(loader));
}

}  // namespace flash_module
