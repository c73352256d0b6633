// Where the module tests find the Flash module doubles (tests/fixtures/flash), and paths in
// the form the module calls take them. The Linux build defines each kind's folder; a Windows
// test program carries the doubles as Windows DLLs in flash_fixtures\<kind>\ beside itself.
#pragma once

#include <filesystem>
#include <string>

#include "win32/api.h"
#ifndef _WIN32
#include "layer/paths.h"
#include "win32/module_diagnostics.h"
#endif

namespace module_fixtures {

namespace fs = std::filesystem;

#ifdef _WIN32

inline fs::path ExecutablePath() {
    WCHAR path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return fs::path(WString(path, length < MAX_PATH ? length : 0));
}

// kind: success, fails, noexport, notalibrary.
inline fs::path FixtureFile(const std::string& kind) {
    return ExecutablePath().parent_path() / "flash_fixtures" / kind / "MOXVE32_24.ocx";
}

inline WString HostPath(const fs::path& path) { return path.wstring(); }

// Whether reported, a module's file name as the system gives it, is the full path of loaded.
inline bool NamesTheFile(const WString& reported, const WString& loaded) {
    WCHAR full[MAX_PATH];
    const DWORD length = GetFullPathNameW(loaded.c_str(), MAX_PATH, full, nullptr);
    return length > 0 && length < MAX_PATH &&
           CompareStringOrdinal(reported.c_str(), -1, full, -1, TRUE) == CSTR_EQUAL;
}

inline std::string LoadFailure() { return "error " + std::to_string(GetLastError()); }

#else

inline fs::path ExecutablePath() { return fs::read_symlink("/proc/self/exe"); }

inline fs::path FixtureFile(const std::string& kind) {
    const char* folder = kind == "success" ? PELMARIN_FLASH_FIXTURE_SUCCESS_DIR
                         : kind == "fails" ? PELMARIN_FLASH_FIXTURE_FAILS_DIR
                         : kind == "noexport" ? PELMARIN_FLASH_FIXTURE_NOEXPORT_DIR
                                              : PELMARIN_FLASH_FIXTURE_NOTALIBRARY_DIR;
    return fs::path(folder) / "MOXVE32_24.ocx";
}

inline WString HostPath(const fs::path& path) { return FromHostPath(path.string()); }

// Whether reported, a module's file name as the layer gives it, is the canonical path of loaded.
inline bool NamesTheFile(const WString& reported, const WString& loaded) {
    const auto host = ToHostPath(loaded);
    return host && ToHostPath(reported) == fs::canonical(*host).string();
}

inline std::string LoadFailure() { return GetLastModuleLoadErrorText(); }

#endif

inline WString ModulePath(const std::string& kind) { return HostPath(FixtureFile(kind)); }

}  // namespace module_fixtures
