// Apartments and the classes this process can create.
#include <iterator>
#include <mutex>
#include <vector>

#include "com/com.h"
#include "com/connection_points.h"
#include "mshtml/host.h"
#include "ole/com_object.h"
#include "shell/shell_ui_helper.h"

namespace {
thread_local int apartmentInits = 0;

// The system components the layer makes itself, each through its creation function.
using ClassFactoryFunction = HRESULT (*)(REFIID iid, void** out);
struct SystemClass {
    const CLSID& clsid;
    ClassFactoryFunction create;
};
const SystemClass kSystemClasses[] = {{CLSID_ShellUIHelper, &platform::CreateShellUIHelper}};

ClassFactoryFunction SystemClassFunction(REFCLSID clsid) {
    for (const SystemClass& system : kSystemClasses)
        if (system.clsid == clsid) return system.create;
    return nullptr;
}

std::mutex classesLock;

// Class objects registered by modules, latest last; held by one reference each.
struct RegisteredClassObject {
    DWORD cookie = 0;
    GUID clsid;
    IUnknown* object = nullptr;
    bool singleUse = false;
};
std::vector<RegisteredClassObject>& ClassObjects() {
    // Never destroyed: a class object not revoked stays registered, and referenced, until the
    // process is gone, and no module code runs while the process ends.
    static auto* objects = new std::vector<RegisteredClassObject>;
    return *objects;
}
DWORD lastCookie = 0;

// Takes a reference to the latest registered class object of clsid (under classesLock).
IUnknown* TakeClassObject(REFCLSID clsid) {
    auto& objects = ClassObjects();
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        if (!(it->clsid == clsid)) continue;
        IUnknown* object = it->object;
        object->AddRef();
        if (it->singleUse) {
            // Out of service: the registration's own reference now belongs to the caller.
            objects.erase(std::next(it).base());
            object->Release();
        }
        return object;
    }
    return nullptr;
}

// The class object of a class the layer makes itself: CreateInstance calls its function.
class FunctionClassObject final : public platform::ComObject<platform::Implements<IClassFactory, IID_IClassFactory>> {
public:
    explicit FunctionClassObject(ClassFactoryFunction create) : create_(create) {}
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        return create_(iid, out);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
    ~FunctionClassObject() override = default;
    ClassFactoryFunction create_;
};
}  // namespace

HRESULT CoInitializeEx(void* reserved, DWORD model) {
    if (reserved) return E_INVALIDARG;
    if (model != COINIT_APARTMENTTHREADED) return RPC_E_CHANGED_MODE;
    return apartmentInits++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
    if (apartmentInits > 0) --apartmentInits;
}

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* classObject, DWORD context, DWORD flags, DWORD* cookie) {
    if (!classObject || !cookie) return E_INVALIDARG;
    *cookie = 0;
    if (!(context & CLSCTX_INPROC_SERVER)) return E_INVALIDARG;
    if (flags != REGCLS_SINGLEUSE && flags != REGCLS_MULTIPLEUSE) return E_INVALIDARG;
    classObject->AddRef();
    std::lock_guard lock(classesLock);
    *cookie = ++lastCookie;
    ClassObjects().push_back({*cookie, clsid, classObject, flags == REGCLS_SINGLEUSE});
    return S_OK;
}

HRESULT CoRevokeClassObject(DWORD cookie) {
    IUnknown* revoked = nullptr;
    {
        std::lock_guard lock(classesLock);
        auto& objects = ClassObjects();
        for (auto it = objects.begin(); it != objects.end(); ++it) {
            if (it->cookie != cookie) continue;
            revoked = it->object;
            objects.erase(it);
            break;
        }
    }
    if (!revoked) return CO_E_OBJNOTREG;
    // Released outside the lock: the object's last release may call back into the layer.
    revoked->Release();
    return S_OK;
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* serverInfo, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (serverInfo || !(context & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
    IUnknown* object = nullptr;
    {
        std::lock_guard lock(classesLock);
        object = TakeClassObject(clsid);
    }
    if (!object) {
        ClassFactoryFunction create = SystemClassFunction(clsid);
        if (!create) return REGDB_E_CLASSNOTREG;
        object = new FunctionClassObject(create);
    }
    const HRESULT hr = object->QueryInterface(iid, out);
    object->Release();
    return hr;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!(context & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
    IClassFactory* factory = nullptr;
    const HRESULT found = CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                           reinterpret_cast<void**>(&factory));
    if (FAILED(found)) return found == E_NOINTERFACE ? REGDB_E_CLASSNOTREG : found;
    const HRESULT hr = factory->CreateInstance(outer, iid, out);
    factory->Release();
    return hr;
}
