// The document mode in the registry: the value named after the executable, read under the
// user's key and then the machine's, written under the user's key only when that key exists.
#include <gtest/gtest.h>

#include <optional>

#include "mainwindow/browser_emulation.h"
#include "support/scoped_registry.h"
#include "win32/api.h"

namespace {

// The same subkey path is used under both HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE.
constexpr const WCHAR* kFeatureKey =
    WIDE("SOFTWARE\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\FEATURE_BROWSER_EMULATION");

// The value name is the running executable's file name, the part after the last backslash, so
// "dir\\name.exe" gives "name.exe". With no backslash, find_last_of gives npos, npos + 1 wraps to
// 0, and the whole path is kept.
WString ExecutableName() {
    WCHAR path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    const WString full(path);
    return full.substr(full.find_last_of(WIDE('\\')) + 1);
}

// Opens for reading only, so checking never creates the key.
bool KeyExists(HKEY root) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, kFeatureKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

// RegCreateKeyExW creates the key if it is missing, so a store also sets up the key that a later
// write needs.
void Store(HKEY root, const WString& name, DWORD value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(root, kFeatureKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

// Empty when the key or the executable's value is missing; a value that is present must also be a
// REG_DWORD.
std::optional<DWORD> Stored(HKEY root) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, kFeatureKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
    DWORD value = 0, size = sizeof value, type = 0;
    const LONG result =
        RegQueryValueExW(key, ExecutableName().c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS) return std::nullopt;
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    return value;
}

class BrowserEmulationTest : public ::testing::Test {
protected:
    testing_support::ScopedRegistry registry;
};

// Each case gets its own ScopedRegistry for the iteration. A user's value wins when it is
// non-zero; zero or none falls back to the machine's value, and with neither the read gives 0.
TEST(BrowserEmulationReadTest, TheUsersValueWinsAndZeroOrNoneFallsBackToTheMachines) {
    struct Case {
        const char* what;
        std::optional<DWORD> user;
        std::optional<DWORD> machine;
        DWORD expected;
    };
    const Case cases[] = {
        {"neither", std::nullopt, std::nullopt, 0},
        {"machine only", std::nullopt, 9000, 9000},
        {"user only", 11001, std::nullopt, 11001},
        {"both: the user's", 10000, 8000, 10000},
        {"the user's zero counts as none", 0, 7000, 7000},
    };
    for (const Case& c : cases) {
        testing_support::ScopedRegistry own;
        if (c.user) Store(HKEY_CURRENT_USER, ExecutableName(), *c.user);
        if (c.machine) Store(HKEY_LOCAL_MACHINE, ExecutableName(), *c.machine);
        EXPECT_EQ(ReadBrowserEmulation(), c.expected) << c.what;
    }
}

TEST_F(BrowserEmulationTest, OnlyTheValueNamedAfterTheExecutableCounts) {
    Store(HKEY_CURRENT_USER, WIDE("other.exe"), 11001);
    Store(HKEY_LOCAL_MACHINE, WIDE("iexplore.exe"), 9000);
    EXPECT_EQ(ReadBrowserEmulation(), 0u);
}

// The first write finds no key and creates none. Storing another name under the user's key makes
// the key exist without the executable's value, so the second write adds that value there. The
// machine's 8000 stays, and the read returns the user's 11000.
TEST_F(BrowserEmulationTest, AWriteGoesUnderTheUsersExistingKeyOnly) {
    WriteBrowserEmulation(11000);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER)) << "the key is not created";
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE));

    Store(HKEY_LOCAL_MACHINE, ExecutableName(), 8000);
    Store(HKEY_CURRENT_USER, WIDE("other.exe"), 1);
    WriteBrowserEmulation(11000);
    EXPECT_EQ(Stored(HKEY_CURRENT_USER), 11000u);
    EXPECT_EQ(Stored(HKEY_LOCAL_MACHINE), 8000u) << "the machine's value is never written";
    EXPECT_EQ(ReadBrowserEmulation(), 11000u);
}

// Each of the ten supported values maps to a non-zero command and back again; distinctness is
// checked only against the previous value's command. 0 and the unsupported 12000 have no command,
// and command 0 maps to value 0.
TEST(BrowserEmulationModes, CommandsAndValuesMapBothWays) {
    const DWORD values[] = {11001, 11000, 10001, 10000, 9999, 9000, 8888, 8000, 7777, 7000};
    UINT previous = 0;
    for (DWORD value : values) {
        const UINT command = CompatibilityCommandOf(value);
        EXPECT_NE(command, 0u) << value;
        EXPECT_NE(command, previous) << value;
        EXPECT_EQ(EmulationValueOf(command), value);
        previous = command;
    }
    EXPECT_EQ(CompatibilityCommandOf(0), 0u);
    EXPECT_EQ(CompatibilityCommandOf(12000), 0u);
    EXPECT_EQ(EmulationValueOf(0), 0u);
}

}  // namespace
