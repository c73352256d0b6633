// IUnknown for the layer's own COM objects, written once: QueryInterface over the interfaces
// an object lists, and a plain reference count (objects live on one thread).
#pragma once

#include <type_traits>

#include "com/com.h"

namespace platform {

// One base of a COM object (an interface, or a helper class over one) and the identifiers
// it answers to, besides IUnknown and IDispatch.
template <class Base, const IID&... Ids>
struct Implements {
    using Type = Base;
    static bool Answers(REFIID iid) { return ((iid == Ids) || ...); }
};

// QueryInterface over the listed bases. The first answers IUnknown, and IDispatch when it is
// a dispatch interface; every one answers its own identifiers. The reference count is left
// to the derived class (ComObject, or an object that lives inside another and shares its count).
template <class First, class... Rest>
class ComInterfaces : public First::Type, public Rest::Type... {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = Find(iid);
        if (!*out) return E_NOINTERFACE;
        static_cast<IUnknown*>(static_cast<typename First::Type*>(this))->AddRef();
        return S_OK;
    }

protected:
    ~ComInterfaces() = default;

private:
    void* Find(REFIID iid) {
        if (iid == IID_IUnknown) return Pointer<First>();
        if constexpr (std::is_base_of_v<IDispatch, typename First::Type>)
            if (iid == IID_IDispatch) return Pointer<First>();
        void* found = First::Answers(iid) ? Pointer<First>() : nullptr;
        ((found = found ? found : Rest::Answers(iid) ? Pointer<Rest>() : nullptr), ...);
        return found;
    }
    // Every interface pointer is also the IUnknown pointer at the same address.
    template <class Entry>
    void* Pointer() {
        return static_cast<IUnknown*>(static_cast<typename Entry::Type*>(this));
    }
};

// A COM object of its own: created with one reference (its creator's), deleted when the last
// one is released.
template <class First, class... Rest>
class ComObject : public ComInterfaces<First, Rest...> {
public:
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

protected:
    ComObject() = default;
    virtual ~ComObject() = default;

private:
    ULONG references_ = 1;
};

}  // namespace platform
