// Loading modules as documented: LoadLibraryW, GetProcAddress, FreeLibrary and the module
// handle calls over each kind of Flash module double (results and GetLastError values).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "module_fixtures.h"
#include "support/scoped_test_folder.h"
#include "win32/api.h"

namespace fs = std::filesystem;
using module_fixtures::LoadFailure;
using module_fixtures::ModulePath;
using testing_support::ReadBytes;
using testing_support::ScopedEnvironment;
using testing_support::ScopedTestFolder;

namespace {

using LocalRegister = std::int32_t (*)(std::int32_t);
using RegisterServer = HRESULT(WINAPI*)();

// Each test gets a new folder, and PELMARIN_FIXTURE_CALL_LOG points at calls.log inside it. The
// module doubles write one line per exported call into that file. folder is declared first so that
// callLog's initializer can use it. The members are destroyed in reverse, so the variable is
// restored before the folder goes.
class Modules : public ::testing::Test {
protected:
    ScopedTestFolder folder;
    ScopedEnvironment callLog{"PELMARIN_FIXTURE_CALL_LOG", folder / "calls.log"};
    std::string Calls() const { return ReadBytes(folder.path() / "calls.log"); }
};

TEST_F(Modules, ExportsOfTheSucceedingAndTheFailingModule) {
    struct Case {
        const char* kind;
        std::int32_t local;
        HRESULT server;
    };
    // The "success" double returns 1 and S_OK, while the "fails" double returns 0 and S_FALSE.
    // Both export the same two functions.
    for (const Case& c : {Case{"success", 1, S_OK}, Case{"fails", 0, S_FALSE}}) {
        HMODULE module = LoadLibraryW(ModulePath(c.kind).c_str());
        ASSERT_NE(module, nullptr) << c.kind << ": " << LoadFailure();
        // GetProcAddress returns a generic function pointer. Going through void* casts it to the
        // export's own signature.
        auto local = reinterpret_cast<LocalRegister>(reinterpret_cast<void*>(GetProcAddress(module, "DllLocalRegister")));
        auto server = reinterpret_cast<RegisterServer>(reinterpret_cast<void*>(GetProcAddress(module, "DllRegisterServer")));
        ASSERT_NE(local, nullptr);
        ASSERT_NE(server, nullptr);
        EXPECT_EQ(local(0), c.local) << c.kind;
        EXPECT_EQ(server(), c.server) << c.kind;
        EXPECT_TRUE(FreeLibrary(module));
    }
    // Both modules write to the same log, so the calls appear in the order they were made, two per
    // module.
    EXPECT_EQ(Calls(), "DllLocalRegister(0)\nDllRegisterServer()\nDllLocalRegister(0)\nDllRegisterServer()\n");
}

TEST_F(Modules, MissingExportsAndModulesThatAreNotThere) {
    HMODULE module = LoadLibraryW(ModulePath("noexport").c_str());
    ASSERT_NE(module, nullptr) << LoadFailure();
    // The "noexport" double loads but has neither export. Each lookup fails with
    // ERROR_PROC_NOT_FOUND.
    for (const char* name : {"DllLocalRegister", "DllRegisterServer"}) {
        SetLastError(0);
        EXPECT_EQ(GetProcAddress(module, name), nullptr) << name;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND)) << name;
    }
    FreeLibrary(module);

    struct Case {
        const char* what;
        WString path;
    };
    const Case failures[] = {
        {"no such file", module_fixtures::HostPath(folder.path() / "nowhere" / "MOXVE32_24.ocx")},
        {"another drive", WIDE("C:\\Windows\\MOXVE32_24.ocx")},
    };
    for (const auto& c : failures) {
        SetLastError(0);
        EXPECT_EQ(LoadLibraryW(c.path.c_str()), nullptr) << c.what;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND)) << c.what;
    }
    SetLastError(0);
    // A file that is no library fails differently from a missing one: ERROR_BAD_EXE_FORMAT, not
    // ERROR_MOD_NOT_FOUND.
    EXPECT_EQ(LoadLibraryW(ModulePath("notalibrary").c_str()), nullptr) << "a text file";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT));
    EXPECT_EQ(Calls(), "");  // nothing was called
}

TEST_F(Modules, LoadingTwiceGivesOneHandleThatNeedsTwoFrees) {
    const WString path = ModulePath("success");
    HMODULE first = LoadLibraryW(path.c_str());
    // The second load returns the handle already given, and the module then needs two frees before
    // it is unloaded.
    HMODULE second = LoadLibraryW(path.c_str());
    ASSERT_NE(first, nullptr) << LoadFailure();
    EXPECT_EQ(first, second);

    // The module knows its file, and can be found by its name.
    WCHAR name[MAX_PATH];
    const DWORD length = GetModuleFileNameW(first, name, MAX_PATH);
    ASSERT_GT(length, 0u);
    EXPECT_TRUE(module_fixtures::NamesTheFile(name, path));
    // A bare file name finds the loaded module regardless of case.
    EXPECT_EQ(GetModuleHandleW(WIDE("moxve32_24.OCX")), first);
    EXPECT_EQ(GetModuleHandleW(name), first);

    EXPECT_TRUE(FreeLibrary(first));
    // After one of the two frees the module must still answer lookups.
    EXPECT_NE(GetProcAddress(second, "DllLocalRegister"), nullptr);  // still loaded
    EXPECT_TRUE(FreeLibrary(second));

    SetLastError(0);
    // After the last free the name no longer finds a module.
    EXPECT_EQ(GetModuleHandleW(WIDE("MOXVE32_24.ocx")), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST_F(Modules, TheExecutableIsAModuleToo) {
    HMODULE self = GetModuleHandleW(nullptr);
    ASSERT_NE(self, nullptr);
    const fs::path executable = module_fixtures::ExecutablePath();
    EXPECT_EQ(GetModuleHandleW(module_fixtures::HostPath(executable).c_str()), self);
    // The executable is found both by its full path and by its file name alone.
    EXPECT_EQ(GetModuleHandleW(module_fixtures::HostPath(executable.filename()).c_str()), self);
    WCHAR name[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(nullptr, name, MAX_PATH), 0u);
    EXPECT_TRUE(module_fixtures::NamesTheFile(name, module_fixtures::HostPath(executable)));
    // Freeing the executable's handle reports success, yet the same handle is still returned
    // afterwards.
    EXPECT_TRUE(FreeLibrary(self));  // never unloaded
    EXPECT_EQ(GetModuleHandleW(nullptr), self);
}

TEST_F(Modules, ABareNameIsFoundInTheWorkingFolder) {
    // A name that the program's own folder does not hold.
    fs::copy_file(module_fixtures::FixtureFile("fails"), folder.path() / "bare-name.ocx");
    const fs::path previous = fs::current_path();
    fs::current_path(folder.path());
    HMODULE module = LoadLibraryW(WIDE("bare-name.ocx"));
    // The working folder is restored before any ASSERT can end the test. A failed load therefore
    // cannot leave later tests in the wrong folder.
    fs::current_path(previous);
    ASSERT_NE(module, nullptr) << LoadFailure();
    auto local = reinterpret_cast<LocalRegister>(reinterpret_cast<void*>(GetProcAddress(module, "DllLocalRegister")));
    ASSERT_NE(local, nullptr);
    // The "fails" double returns 0 whatever the argument, and the log records the argument it got.
    EXPECT_EQ(local(7), 0);
    EXPECT_EQ(Calls(), "DllLocalRegister(7)\n");
    FreeLibrary(module);
}

}  // namespace
