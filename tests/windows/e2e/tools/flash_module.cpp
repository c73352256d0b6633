// A double of the private Flash module for the program under Wine. Every call is appended
// as one line ("DllLocalRegister(0)", "DllRegisterServer()") to a file beside the module,
// <module path>.calls, so that a test sees what the program asked and in which order.
#include <windows.h>
#include <olectl.h>

#include <cstdio>
#include <string>

namespace {

HMODULE ThisModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ThisModule), &module);
    return module;
}

// The module's own path; empty when it does not fit a long-path buffer.
std::wstring ModulePath() {
    std::wstring path(32768, L'\0');
    DWORD length = GetModuleFileNameW(ThisModule(), path.data(), static_cast<DWORD>(path.size()));
    if (length == 0 || length >= path.size()) return {};
    path.resize(length);
    return path;
}

void RecordCall(const char* line) {
    std::wstring path = ModulePath();
    if (path.empty()) return;
    path += L".calls";
    HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, line, static_cast<DWORD>(std::char_traits<char>::length(line)), &written, nullptr);
    CloseHandle(file);
}

// Registers the module as the in-process server of the Flash control's class, as a
// self-registering control does: the class key's InprocServer32 names this file.
HRESULT RegisterClassKey() {
    const std::wstring path = ModulePath();
    if (path.empty()) return SELFREG_E_CLASS;
    HKEY key = nullptr;
    LSTATUS status = RegCreateKeyExW(HKEY_CLASSES_ROOT,
                                     L"CLSID\\{D27CDB6E-AE6D-11cf-96B8-444553540000}\\InprocServer32", 0,
                                     nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS) return SELFREG_E_CLASS;
    const auto bytes = [](const std::wstring& text) { return static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)); };
    const std::wstring threading = L"Apartment";
    status = RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()), bytes(path));
    if (status == ERROR_SUCCESS) {
        status = RegSetValueExW(key, L"ThreadingModel", 0, REG_SZ,
                                reinterpret_cast<const BYTE*>(threading.c_str()), bytes(threading));
    }
    RegCloseKey(key);
    return status == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}

}  // namespace

// The C-convention export the program calls with 0 to make the control available to its
// own process; a result above 0 is success.
extern "C" __declspec(dllexport) int __cdecl DllLocalRegister(int argument) {
    char line[48];
    std::snprintf(line, sizeof line, "DllLocalRegister(%d)\n", argument);
    RecordCall(line);
    return FLASH_MODULE_WORKS ? 1 : 0;
}

// COM self-registration.
extern "C" __declspec(dllexport) HRESULT __stdcall DllRegisterServer() {
    RecordCall("DllRegisterServer()\n");
    if (!FLASH_MODULE_WORKS) return S_FALSE;
    return RegisterClassKey();
}
