// The shell's helper object that pages see as window.external. This desktop offers pages
// nothing through it; what binds is that a new object is made for every request.
#include "shell/shell_ui_helper.h"

#include "com/com.h"
#include "ole/com_object.h"
#include "ole/dispatch_without_type_info.h"
#include "mshtml/host.h"

namespace {
class ShellUIHelper final
    : public platform::ComObject<platform::Implements<platform::DispatchWithoutTypeInfo<IShellUIHelper>, IID_IShellUIHelper>> {
public:
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return DISP_E_MEMBERNOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE AddFavorite(BSTR, VARIANT*) override { return E_NOTIMPL; }

private:
    ~ShellUIHelper() override = default;
};

}  // namespace

HRESULT platform::CreateShellUIHelper(REFIID iid, void** out) {
    auto* helper = new ShellUIHelper;
    HRESULT hr = helper->QueryInterface(iid, out);
    helper->Release();
    return hr;
}
