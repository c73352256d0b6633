// The Flash control's class key and the private module's activation.
#include "app/flash_control.h"

#include <cstdint>

#include "app/corvale_app.h"
#include "crt/crt.h"
#include "win32/module_exports.h"

namespace {
// The module's per-process activation is a C-convention function; its self-registration is
// the standard COM entry point, with the convention of the Windows API.
using LocalRegisterFunction = std::int32_t (*)(std::int32_t);
using RegisterServerFunction = HRESULT(WINAPI*)();
}  // namespace

HKEY startup::OpenFlashClassKey() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, kFlashClassKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return nullptr;
    WCHAR value[MAX_PATH] = {};
    DWORD size = sizeof(value);
    RegQueryValueExW(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size);
    return key;
}

WString startup::FlashModulePath() {
    WCHAR self[MAX_PATH] = {};
    DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return {};
    WString folder(self);
    auto slash = folder.rfind(WIDE('\\'));
    folder = slash == WString::npos ? WString() : folder.substr(0, slash + 1);
    WCHAR path[MAX_PATH] = {};
    if (swprintf_s(path, MAX_PATH, kFlashModulePattern, folder.c_str()) < 0) return {};
    return path;
}

bool startup::ActivateFlash(const WString& modulePath, bool systemWide) {
    if (modulePath.empty()) return false;
    HMODULE module = LoadLibraryW(modulePath.c_str());
    if (!module) return false;
    if (systemWide) {
        auto reg = GetProcAddressAs<RegisterServerFunction>(module, kRegisterServerExport);
        return reg && reg() == S_OK;
    }
    auto local = GetProcAddressAs<LocalRegisterFunction>(module, kLocalRegisterExport);
    return local && local(0) > 0;
}
