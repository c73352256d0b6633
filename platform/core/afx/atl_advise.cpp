// The framework's helpers for connection points: find the source's point for an interface
// and advise or unadvise a sink with it. Plain COM, the same on every target.
#include "com/connection_points.h"

namespace {
// Runs use(point) on the source's connection point for iid; its result, or why there is none.
template <class Use>
HRESULT WithConnectionPoint(IUnknown* source, REFIID iid, Use use) {
    if (!source) return E_INVALIDARG;
    IConnectionPointContainer* container = nullptr;
    HRESULT hr = source->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
    if (FAILED(hr)) return hr;
    IConnectionPoint* point = nullptr;
    hr = container->FindConnectionPoint(iid, &point);
    if (SUCCEEDED(hr)) {
        hr = use(point);
        point->Release();
    }
    container->Release();
    return hr;
}
}  // namespace

HRESULT AtlAdvise(IUnknown* source, IUnknown* sink, REFIID iid, DWORD* cookie) {
    return WithConnectionPoint(source, iid, [&](IConnectionPoint* point) { return point->Advise(sink, cookie); });
}

HRESULT AtlUnadvise(IUnknown* source, REFIID iid, DWORD cookie) {
    return WithConnectionPoint(source, iid, [&](IConnectionPoint* point) { return point->Unadvise(cookie); });
}
