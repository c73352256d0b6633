// The framework's helpers for connection points: find the source's point for an interface
// and advise or unadvise a sink with it. Plain COM, the same on every target.
#include "com/connection_points.h"

HRESULT AtlAdvise(IUnknown* source, IUnknown* sink, REFIID iid, DWORD* cookie) {
    if (!source) return E_INVALIDARG;
    IConnectionPointContainer* container = nullptr;
    HRESULT hr = source->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
    if (FAILED(hr)) return hr;
    IConnectionPoint* point = nullptr;
    hr = container->FindConnectionPoint(iid, &point);
    if (SUCCEEDED(hr)) {
        hr = point->Advise(sink, cookie);
        point->Release();
    }
    container->Release();
    return hr;
}

HRESULT AtlUnadvise(IUnknown* source, REFIID iid, DWORD cookie) {
    if (!source) return E_INVALIDARG;
    IConnectionPointContainer* container = nullptr;
    HRESULT hr = source->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
    if (FAILED(hr)) return hr;
    IConnectionPoint* point = nullptr;
    hr = container->FindConnectionPoint(iid, &point);
    if (SUCCEEDED(hr)) {
        hr = point->Unadvise(cookie);
        point->Release();
    }
    container->Release();
    return hr;
}
