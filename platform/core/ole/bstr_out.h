// A text handed back through a BSTR out-parameter, as the layer's COM methods return text.
#pragma once

#include "com/com.h"

namespace platform {

// E_POINTER without a place to put it; E_OUTOFMEMORY when the string cannot be made.
inline HRESULT PutBstr(BSTR* out, WStringView text) {
    if (!out) return E_POINTER;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

}  // namespace platform
