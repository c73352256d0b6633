// The layer's own rules for modules, beyond what the platform documents: no lookup by
// ordinal, every failed load explained in the layer's diagnostic text (a file that is no
// library included, which the layer reports as not found), and the calls on a handle after
// its last FreeLibrary.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "module_fixtures.h"
#include "support/scoped_test_folder.h"
#include "win32/api.h"
#include "win32/module_diagnostics.h"

using module_fixtures::ModulePath;
using testing_support::ReadBytes;
using testing_support::ScopedEnvironment;
using testing_support::ScopedTestFolder;

namespace {

TEST(ModulesLayerTest, NoLookupByOrdinal) {
    HMODULE module = LoadLibraryW(ModulePath("noexport").c_str());
    ASSERT_NE(module, nullptr) << GetLastModuleLoadErrorText();
    EXPECT_EQ(GetProcAddress(module, reinterpret_cast<LPCSTR>(std::uintptr_t{1})), nullptr);
    FreeLibrary(module);
}

TEST(ModulesLayerTest, AFailedLoadIsExplained) {
    ScopedTestFolder folder;
    ScopedEnvironment callLog{"PELMARIN_FIXTURE_CALL_LOG", folder / "calls.log"};
    struct Case {
        const char* what;
        WString path;
        DWORD error;
    };
    const Case failures[] = {
        {"a text file", ModulePath("notalibrary"), ERROR_BAD_EXE_FORMAT},
        {"no such file", module_fixtures::HostPath(folder.path() / "nowhere" / "MOXVE32_24.ocx"), ERROR_MOD_NOT_FOUND},
        {"another drive", WIDE("C:\\Windows\\MOXVE32_24.ocx"), ERROR_MOD_NOT_FOUND},
    };
    for (const auto& c : failures) {
        SetLastError(0);
        EXPECT_EQ(LoadLibraryW(c.path.c_str()), nullptr) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
        EXPECT_FALSE(GetLastModuleLoadErrorText().empty()) << c.what;
    }
    EXPECT_EQ(ReadBytes(folder.path() / "calls.log"), "");  // nothing was called
}

TEST(ModulesLayerTest, AHandleAfterItsLastFreeIsRefused) {
    HMODULE module = LoadLibraryW(ModulePath("success").c_str());
    ASSERT_NE(module, nullptr) << GetLastModuleLoadErrorText();
    EXPECT_TRUE(FreeLibrary(module));
    SetLastError(0);
    EXPECT_FALSE(FreeLibrary(module));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(GetProcAddress(module, "DllLocalRegister"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

}  // namespace
