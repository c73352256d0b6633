// The built-in system libraries.
#include "kernel/modules_builtin.h"

#include <cstring>
#include <string>

#include "crt/crt.h"
#include "kernel/modules_table.h"
#include "shell/shell_rundll.h"

namespace platform {
namespace {

// Control_RunDLLW(window, instance, command, show): runs a control-panel applet and returns
// when it has closed.
void ControlRunDllW(HWND window, HINSTANCE, LPCWSTR command, int) {
    RunControlPanelApplet(window, command ? WStringView(command) : WStringView());
}

struct BuiltInExport {
    const char* name;
    FARPROC function;
};

struct BuiltInModule {
    ModuleObject object;  // never loaded from a file: no library, no path
    const WCHAR* name;
    BuiltInExport exports[1];
};

BuiltInModule& Shell32() {
    static BuiltInModule module{{nullptr, {}, 1, false},
                                WIDE("shell32.dll"),
                                {{"Control_RunDLLW", reinterpret_cast<FARPROC>(&ControlRunDllW)}}};
    return module;
}

bool NamesModule(WString name, const WCHAR* moduleName) {
    if (name.find_first_of(WIDE("\\/")) != WString::npos) return false;
    if (name.find(WIDE('.')) == WString::npos) name += WIDE(".dll");  // as the loader appends it
    return _wcsicmp(name.c_str(), moduleName) == 0;
}

}  // namespace

HMODULE FindBuiltInModule(LPCWSTR name) {
    if (!name) return nullptr;
    BuiltInModule& shell = Shell32();
    return NamesModule(name, shell.name) ? &shell.object : nullptr;
}

bool IsBuiltInModule(HMODULE module) { return module && module == &Shell32().object; }

FARPROC BuiltInProcAddress(HMODULE module, LPCSTR name) {
    if (!IsBuiltInModule(module) || !name) return nullptr;
    for (const BuiltInExport& entry : Shell32().exports)
        if (std::strcmp(entry.name, name) == 0) return entry.function;
    return nullptr;
}

}  // namespace platform
