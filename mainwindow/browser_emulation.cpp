// The document-mode value in the registry.
#include "mainwindow/browser_emulation.h"

#include <string>

#include "win32/api.h"

namespace {
// Values under this key are named after the executable file; they are read from the current-user
// and local-machine hives but written only to the current user.
constexpr const WCHAR* kFeatureKey =
    WIDE("SOFTWARE\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\FEATURE_BROWSER_EMULATION");

// Pairs a Compatibility menu command with the registry value it stands for.
struct Mode {
    UINT command;
    DWORD value;
};
// The commands run from 32779 to 32788, the same span as ID_COMPATIBILITY_FIRST to
// ID_COMPATIBILITY_LAST; both lookups below are linear searches of this table.
constexpr Mode kModes[] = {
    {32779, 11001}, {32780, 11000}, {32781, 10001}, {32782, 10000}, {32783, 9999},
    {32784, 9000},  {32785, 8888},  {32786, 8000},  {32787, 7777},  {32788, 7000},
};

// The running executable's file name, extension included; empty when it cannot be had.
bool ExecutableValueName(WString* name) {
    WCHAR path[MAX_PATH] = {};
    if (!GetModuleFileNameW(nullptr, path, MAX_PATH)) return false;
    WString full(path);
    // For example "C:\\Apps\\viewer.exe" gives "viewer.exe"; a path without a backslash is used
    // whole.
    auto slash = full.find_last_of(WIDE('\\'));
    *name = slash == WString::npos ? full : full.substr(slash + 1);
    return true;
}

DWORD QueryValue(HKEY root, const WString& name) {
    HKEY key = nullptr;
    DWORD value = 0;
    if (RegOpenKeyExW(root, kFeatureKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        DWORD size = sizeof(value);
        // A missing key or value leaves the result at 0, which callers take to mean that no mode
        // is set.
        RegQueryValueExW(key, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
        RegCloseKey(key);
    }
    return value;
}
}  // namespace

DWORD ReadBrowserEmulation() {
    WString name;
    if (!ExecutableValueName(&name)) return 0;
    DWORD value = QueryValue(HKEY_CURRENT_USER, name);
    // A current-user value wins; only a 0 there falls back to the machine-wide value.
    if (value == 0) value = QueryValue(HKEY_LOCAL_MACHINE, name);
    return value;
}

void WriteBrowserEmulation(DWORD value) {
    WString name;
    if (!ExecutableValueName(&name)) return;
    HKEY key = nullptr;
    // The key is opened, not created, so nothing is written when it does not exist yet.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kFeatureKey, 0, KEY_WRITE, &key) != ERROR_SUCCESS) return;
    RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    RegCloseKey(key);
}

// Returns 0 for a value that is not in the table, so no menu item gets checked.
UINT CompatibilityCommandOf(DWORD value) {
    for (const Mode& m : kModes)
        if (m.value == value) return m.command;
    return 0;
}

DWORD EmulationValueOf(UINT command) {
    for (const Mode& m : kModes)
        if (m.command == command) return m.value;
    return 0;
}
