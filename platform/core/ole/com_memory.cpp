// BSTRs, VARIANTs and task memory.
#include <cstdlib>
#include <cstring>

#include "com/com.h"

namespace {
// A BSTR is preceded by its length in bytes (without the terminator).
struct BstrHeader {
    std::uint32_t bytes;
};
}  // namespace

// The block is the header followed by length + 1 characters, and the returned pointer lies just
// past the header, where SysFreeString and SysStringLen step back to find it. For example, length
// 3 with a two-byte WCHAR allocates 4 + 8 bytes and stores 6.
BSTR SysAllocStringLen(const WCHAR* text, UINT length) {
    auto* block = static_cast<unsigned char*>(
        std::malloc(sizeof(BstrHeader) + (static_cast<std::size_t>(length) + 1) * sizeof(WCHAR)));
    if (!block) return nullptr;
    reinterpret_cast<BstrHeader*>(block)->bytes = length * sizeof(WCHAR);
    auto* chars = reinterpret_cast<WCHAR*>(block + sizeof(BstrHeader));
    // Null text with a nonzero length gives a zero-filled string of that length.
    if (text && length) std::memcpy(chars, text, length * sizeof(WCHAR));
    else if (length) std::memset(chars, 0, length * sizeof(WCHAR));
    // The terminator is written even though the length is stored, so the result also reads as a C
    // wide string.
    chars[length] = WIDE('\0');
    return chars;
}

BSTR SysAllocString(const WCHAR* text) {
    if (!text) return nullptr;
    UINT length = 0;
    while (text[length]) ++length;
    return SysAllocStringLen(text, length);
}

void SysFreeString(BSTR text) {
    if (text) std::free(reinterpret_cast<unsigned char*>(text) - sizeof(BstrHeader));
}

// The length in characters comes from the stored byte count; null counts as empty.
UINT SysStringLen(BSTR text) {
    if (!text) return 0;
    return reinterpret_cast<const BstrHeader*>(reinterpret_cast<unsigned char*>(text) - sizeof(BstrHeader))
               ->bytes /
           sizeof(WCHAR);
}

void VariantInit(VARIANT* v) {
    v->vt = VT_EMPTY;
    v->lVal = 0;
}

// Only strings and interface pointers are owned and released; any other type needs nothing freed
// before the reset to VT_EMPTY.
HRESULT VariantClear(VARIANT* v) {
    if (!v) return E_INVALIDARG;
    switch (v->vt) {
    case VT_BSTR:
        SysFreeString(v->bstrVal);
        break;
    case VT_UNKNOWN:
        if (v->punkVal) v->punkVal->Release();
        break;
    case VT_DISPATCH:
        if (v->pdispVal) v->pdispVal->Release();
        break;
    default:
        break;
    }
    VariantInit(v);
    return S_OK;
}

// A zero size still gets a one-byte block, so a null result means only that allocation failed.
void* CoTaskMemAlloc(std::size_t size) { return std::malloc(size ? size : 1); }
void CoTaskMemFree(void* memory) { std::free(memory); }
