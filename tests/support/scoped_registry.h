// A registry of the test's own: the keys a test creates and the values it sets land in a
// scratch place that goes with the object, never in the machine's or the user's registry.
#pragma once

#include <filesystem>

#include "support/scoped_test_folder.h"

#ifdef _WIN32
#include <windows.h>

#include <string>
#else
#include <optional>
#endif

namespace testing_support {

#ifdef _WIN32

// Windows: HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE and HKEY_CLASSES_ROOT are redirected, for
// this process, to keys below a scratch key of the user's, deleted with everything in it.
class ScopedRegistry {
public:
    ScopedRegistry() {
        const std::wstring path = L"Software\\Pelmarin Tests\\" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                  std::to_wstring(GetTickCount64());
        scratchPath_ = path;
        Check(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &scratch_,
                              nullptr));
        Redirect(HKEY_CURRENT_USER, L"HKEY_CURRENT_USER");
        Redirect(HKEY_LOCAL_MACHINE, L"HKEY_LOCAL_MACHINE");
        Redirect(HKEY_CLASSES_ROOT, L"HKEY_CLASSES_ROOT");
    }
    ~ScopedRegistry() {
        for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT}) RegOverridePredefKey(root, nullptr);
        RegCloseKey(scratch_);
        RegDeleteTreeW(HKEY_CURRENT_USER, scratchPath_.c_str());
    }
    ScopedRegistry(const ScopedRegistry&) = delete;
    ScopedRegistry& operator=(const ScopedRegistry&) = delete;

private:
    static void Check(LONG result) {
        if (result != ERROR_SUCCESS) throw std::runtime_error("scratch registry: error " + std::to_string(result));
    }
    void Redirect(HKEY root, const wchar_t* name) {
        HKEY target = nullptr;
        Check(RegCreateKeyExW(scratch_, name, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &target, nullptr));
        Check(RegOverridePredefKey(root, target));
        RegCloseKey(target);
    }

    std::wstring scratchPath_;
    HKEY scratch_ = nullptr;
};

#else

// The layer: its hive files live in a fresh folder (the user's under the configuration
// folder, the machine's in their own).
class ScopedRegistry {
public:
    const std::filesystem::path& folder() const { return folder_.path(); }

private:
    ScopedTestFolder folder_;
    ScopedEnvironment configHome_{"XDG_CONFIG_HOME", folder_ / "config"};
    ScopedEnvironment home_{"HOME", folder_ / "home"};
    ScopedEnvironment machine_{"PELMARIN_MACHINE_REGISTRY", folder_ / "machine"};
};

#endif

}  // namespace testing_support
