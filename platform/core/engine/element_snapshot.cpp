#include "engine/element_snapshot.h"

#include <optional>

#include "ole/bstr_out.h"
#include "ole/com_object.h"
#include "ole/dispatch_without_type_info.h"

namespace platform {
namespace {

// getAttribute's flag for a name compared with regard to case.
constexpr LONG kCaseSensitive = 1;

WCHAR LowerAscii(WCHAR c) { return c >= WIDE('A') && c <= WIDE('Z') ? static_cast<WCHAR>(c - WIDE('A') + WIDE('a')) : c; }

bool SameName(const WString& a, const WString& b, bool caseSensitive) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (caseSensitive ? a[i] != b[i] : LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

// Content the engine did not copy cannot be read from the snapshot.
HRESULT PutOptional(BSTR* out, const std::optional<WString>& text) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return text ? PutBstr(out, *text) : E_FAIL;
}

class ElementSnapshot final : public ComObject<Implements<DispatchByInterfaceOnly<IHTMLElement>, IID_IHTMLElement>> {
public:
    explicit ElementSnapshot(ElementData element) : element_(std::move(element)) {}

    HRESULT STDMETHODCALLTYPE get_innerHTML(BSTR* out) override { return PutOptional(out, element_.innerHtml); }
    HRESULT STDMETHODCALLTYPE get_innerText(BSTR* out) override { return PutOptional(out, element_.innerText); }
    HRESULT STDMETHODCALLTYPE get_id(BSTR* out) override { return PutBstr(out, element_.id); }
    // The value as text; VT_NULL (and S_OK) when the element has no such attribute.
    HRESULT STDMETHODCALLTYPE getAttribute(BSTR name, LONG flags, VARIANT* out) override {
        if (!out) return E_POINTER;
        VariantInit(out);
        out->vt = VT_NULL;
        WString wanted = name ? name : WIDE("");
        for (const auto& [attribute, value] : element_.attributes) {
            if (!SameName(attribute, wanted, (flags & kCaseSensitive) != 0)) continue;
            out->vt = VT_BSTR;
            out->bstrVal = SysAllocStringLen(value.data(), static_cast<UINT>(value.size()));
            return out->bstrVal ? S_OK : E_OUTOFMEMORY;
        }
        return S_OK;
    }
    // The element may have changed or gone since the engine reported it; markup is only
    // inserted into the live body (IHTMLDocument2::get_body).
    HRESULT STDMETHODCALLTYPE insertAdjacentHTML(BSTR, BSTR) override { return E_NOTIMPL; }

private:
    ~ElementSnapshot() override = default;
    ElementData element_;
};

}  // namespace

CComPtr<IHTMLElement> CreateElementSnapshot(ElementData element) {
    CComPtr<IHTMLElement> result;
    result.Attach(new ElementSnapshot(std::move(element)));
    return result;
}

}  // namespace platform
