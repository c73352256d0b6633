// Loaded into another program's process by the window inspector: walks the menus of that
// process's top-level windows and writes their "menu" lines to <this module's path>.out.
// It does its work while being loaded and keeps no state.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "menu_lines.h"

namespace {

BOOL CALLBACK CollectMenus(HWND window, LPARAM context) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != GetCurrentProcessId()) return TRUE;
    if (HMENU menu = GetMenu(window)) *reinterpret_cast<std::string*>(context) += MenuLines(window, menu);
    return TRUE;
}

void WriteMenus(HMODULE self) {
    wchar_t path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameW(self, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    std::string lines;
    EnumWindows(CollectMenus, reinterpret_cast<LPARAM>(&lines));
    std::ofstream out(std::filesystem::path(std::wstring(path, length) + L".out"), std::ios::binary);
    out << lines;
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(instance);
        WriteMenus(instance);
    }
    return TRUE;
}
