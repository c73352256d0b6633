// The application object's profile operations, over an INI file and over the registry.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "afx/app.h"
#include "crt/crt.h"
#include "support/scoped_registry.h"
#include "support/scoped_test_folder.h"
#include "support/settings_file_text.h"
#include "support/windows_path.h"
#include "support/wine.h"
#include "win32/api.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::ScopedTestFolder;
using testing_support::Windows;
using testing_support::WriteBytes;

// The name under Software in HKEY_CURRENT_USER that UseRegistry sets and RawRegistryValue builds
// its path from.
constexpr WCHAR kRegistryKey[] = WIDE("Local AppWizard-Generated Applications");

// No storage is chosen until a test calls UseIniFile or UseRegistry; the test without a profile
// relies on that.
class AppProfileTest : public ::testing::Test {
protected:
    fs::path iniFile() const { return folder_.path() / "AppSettings.ini"; }
    void UseIniFile() { app_.SetProfileName(Windows(iniFile()).c_str()); }
    void UseRegistry() { app_.SetRegistryKey(kRegistryKey); }

    // Reads a value straight from the registry, where the fallback keeps it.
    std::optional<std::pair<DWORD, std::vector<BYTE>>> RawRegistryValue(const WCHAR* section, const WCHAR* entry) {
        // Gives the type and bytes of the value under Software\<key>\<app name>\<section>, going
        // around the application object; a key that cannot be opened or a missing value gives
        // nullopt.
        const WString path = WString(WIDE("Software\\")) + kRegistryKey + WIDE("\\") + app_.m_pszAppName + WIDE("\\") + section;
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != 0) return std::nullopt;
        DWORD type = 0;
        DWORD size = 0;
        std::optional<std::pair<DWORD, std::vector<BYTE>>> result;
        // The first query passes no buffer to learn the size in bytes; the second fills a buffer
        // of that size.
        if (RegQueryValueExW(key, entry, nullptr, &type, nullptr, &size) == 0) {
            std::vector<BYTE> data(size);
            if (RegQueryValueExW(key, entry, nullptr, &type, data.data(), &size) == 0) result = {{type, data}};
        }
        // The key is closed whether or not the value was found.
        RegCloseKey(key);
        return result;
    }

    ScopedTestFolder folder_;
    testing_support::ScopedRegistry registry_;
    CWinApp app_{WIDE("Pelmarin")};
};

// Reading takes the leading number: blanks around it are ignored and trailing letters cut it off,
// text or nothing gives the default 77, and -3 comes back as the unsigned value it wraps to.
TEST_F(AppProfileTest, IntegersInTheIniFile) {
    UseIniFile();
    WriteBytes(iniFile(), "[Features]\r\nA= 12 \r\nB=12abc\r\nC=abc\r\nD=\r\nE=-3\r\n");
    struct Case {
        const WCHAR* entry;
        UINT expected;
    };
    const Case cases[] = {
        {WIDE("A"), 12u}, {WIDE("B"), 12u}, {WIDE("C"), 77u}, {WIDE("D"), 77u}, {WIDE("E"), static_cast<UINT>(-3)}, {WIDE("Absent"), 77u},
    };
    for (const Case& c : cases) EXPECT_EQ(app_.GetProfileIntW(WIDE("Features"), c.entry, 77), c.expected) << text::ToUtf8(c.entry);

    ASSERT_TRUE(app_.WriteProfileInt(WIDE("Features"), WIDE("ProxyMode"), 2));
    // Section and entry names match whatever their case.
    EXPECT_EQ(app_.GetProfileIntW(WIDE("features"), WIDE("proxymode"), 0), 2u);
    // The integer is stored as decimal text on its own line.
    EXPECT_NE(ReadBytes(iniFile()).find("\r\nProxyMode=2\r\n"), std::string::npos);
}

TEST_F(AppProfileTest, StringsInTheIniFileLoseTheirOuterBlanks) {
    UseIniFile();
    ASSERT_TRUE(app_.WriteProfileStringW(WIDE("Features"), WIDE("Proxy"), WIDE("  10.0.0.1:8080 \t")));
    // Wine's profile writer drops a value's leading blanks, which Windows keeps.
    const std::string written = testing_support::RunningUnderWine() ? "Proxy=10.0.0.1:8080 \t\r\n" : "Proxy=  10.0.0.1:8080 \t\r\n";
    EXPECT_NE(testing_support::SettingsFileText(iniFile()).find(written), std::string::npos) << "written unchanged";
    // Reading strips both outer blanks, the tab included.
    EXPECT_EQ(app_.GetProfileStringW(WIDE("Features"), WIDE("Proxy"), WIDE("default")), WIDE("10.0.0.1:8080"));
    EXPECT_EQ(app_.GetProfileStringW(WIDE("Features"), WIDE("Absent"), WIDE("default")), WIDE("default"));
    // Without a default, an absent value reads as empty.
    EXPECT_EQ(app_.GetProfileStringW(WIDE("Features"), WIDE("Absent")), WIDE(""));
}

// A null value deletes that one entry, a null entry deletes the whole section, and the other
// section's bytes stay as they were.
TEST_F(AppProfileTest, NullValueAndNullEntryRemoveFromTheIniFile) {
    UseIniFile();
    WriteBytes(iniFile(), "[Features]\r\nProxy=p\r\nProxyMode=1\r\n[Other]\r\nX=1\r\n");
    ASSERT_TRUE(app_.WriteProfileStringW(WIDE("Features"), WIDE("Proxy"), nullptr));
    EXPECT_EQ(ReadBytes(iniFile()), "[Features]\r\nProxyMode=1\r\n[Other]\r\nX=1\r\n");
    ASSERT_TRUE(app_.WriteProfileStringW(WIDE("Features"), nullptr, nullptr));
    EXPECT_EQ(ReadBytes(iniFile()), "[Other]\r\nX=1\r\n");
}

// In the registry a string over 10000 characters keeps its outer blanks and comes back whole.
TEST_F(AppProfileTest, RegistryFallbackKeepsStringsUnchangedAndWithoutLimit) {
    UseRegistry();
    WString longText = WIDE(" leading and trailing blanks ");
    while (longText.size() < 10000) longText += WIDE("\\-\\ more text ");
    ASSERT_TRUE(app_.WriteProfileStringW(WIDE("Features"), WIDE("Bookmarks"), longText.c_str()));
    EXPECT_EQ(app_.GetProfileStringW(WIDE("Features"), WIDE("Bookmarks"), WIDE("")), longText);

    const auto raw = RawRegistryValue(WIDE("Features"), WIDE("Bookmarks"));
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->first, REG_SZ);
    // The stored size is in bytes and counts the terminating null.
    EXPECT_EQ(raw->second.size(), (longText.size() + 1) * sizeof(WCHAR)) << "with its terminator";
    // Nothing goes to the settings file path in this mode.
    EXPECT_FALSE(fs::exists(iniFile()));
}

// A missing DWORD gives the default; a written one is a four-byte REG_DWORD whose first byte holds
// 2.
TEST_F(AppProfileTest, RegistryFallbackStoresIntegersAsDwords) {
    UseRegistry();
    EXPECT_EQ(app_.GetProfileIntW(WIDE("Features"), WIDE("ProxyMode"), 5), 5u);
    ASSERT_TRUE(app_.WriteProfileInt(WIDE("Features"), WIDE("ProxyMode"), 2));
    EXPECT_EQ(app_.GetProfileIntW(WIDE("Features"), WIDE("ProxyMode"), 5), 2u);
    const auto raw = RawRegistryValue(WIDE("Features"), WIDE("ProxyMode"));
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->first, REG_DWORD);
    ASSERT_EQ(raw->second.size(), 4u);
    EXPECT_EQ(raw->second[0], 2);

    // A value of the other kind is not taken for this one.
    EXPECT_EQ(app_.GetProfileStringW(WIDE("Features"), WIDE("ProxyMode"), WIDE("default")), WIDE("default"));
    // The string "7" is not read as an integer, just as the DWORD above was not read as a string;
    // both give the default.
    ASSERT_TRUE(app_.WriteProfileStringW(WIDE("Features"), WIDE("Proxy"), WIDE("7")));
    EXPECT_EQ(app_.GetProfileIntW(WIDE("Features"), WIDE("Proxy"), 5), 5u);
}

// After a removal the default comes back, and removing again still succeeds.
TEST_F(AppProfileTest, RegistryFallbackRemovesAValue) {
    UseRegistry();
    ASSERT_TRUE(app_.WriteProfileStringW(WIDE("Features"), WIDE("Proxy"), WIDE("p")));
    ASSERT_TRUE(app_.WriteProfileStringW(WIDE("Features"), WIDE("Proxy"), nullptr));
    EXPECT_EQ(app_.GetProfileStringW(WIDE("Features"), WIDE("Proxy"), WIDE("gone")), WIDE("gone"));
    EXPECT_TRUE(app_.WriteProfileStringW(WIDE("Features"), WIDE("Proxy"), nullptr)) << "removing an absent value is no failure";
}

// A read that finds nothing must not leave the key path behind, so opening it afterwards fails.
TEST_F(AppProfileTest, ReadingTheRegistryFallbackCreatesNoKey) {
    UseRegistry();
    EXPECT_EQ(app_.GetProfileStringW(WIDE("Features"), WIDE("Proxy"), WIDE("d")), WIDE("d"));
    HKEY key = nullptr;
    EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, WIDE("Software\\Local AppWizard-Generated Applications"), 0, KEY_READ, &key), 0);
}

// Neither a profile name nor a registry key is set here.
TEST_F(AppProfileTest, WithoutAProfileReadsGiveDefaultsAndWritesFail) {
    EXPECT_EQ(app_.GetProfileIntW(WIDE("Features"), WIDE("ProxyMode"), 3), 3u);
    EXPECT_EQ(app_.GetProfileStringW(WIDE("Features"), WIDE("Proxy"), WIDE("d")), WIDE("d"));
    EXPECT_FALSE(app_.WriteProfileInt(WIDE("Features"), WIDE("ProxyMode"), 1));
    EXPECT_FALSE(app_.WriteProfileStringW(WIDE("Features"), WIDE("Proxy"), WIDE("p")));
}

// Each setter clears the other's pointer; the file's value survives while the registry is in use
// and comes back once the file is chosen again.
TEST_F(AppProfileTest, TheLastOfSetProfileNameAndSetRegistryKeyDecides) {
    UseIniFile();
    ASSERT_TRUE(app_.WriteProfileStringW(WIDE("Features"), WIDE("Proxy"), WIDE("in the file")));
    UseRegistry();
    EXPECT_EQ(app_.m_pszProfileName, nullptr);
    ASSERT_NE(app_.m_pszRegistryKey, nullptr);
    EXPECT_EQ(WString(app_.m_pszRegistryKey), kRegistryKey);
    ASSERT_TRUE(app_.WriteProfileStringW(WIDE("Features"), WIDE("Proxy"), WIDE("in the registry")));
    EXPECT_EQ(app_.GetProfileStringW(WIDE("Features"), WIDE("Proxy")), WIDE("in the registry"));
    UseIniFile();
    EXPECT_EQ(app_.m_pszRegistryKey, nullptr);
    EXPECT_EQ(app_.GetProfileStringW(WIDE("Features"), WIDE("Proxy")), WIDE("in the file"));
}

TEST_F(AppProfileTest, TheProfileNameIsAPrivateCopy) {
    WString path = Windows(iniFile());
    app_.SetProfileName(path.c_str());
    // Overwriting the caller's buffer must not change the path used, so the write still lands in
    // the settings file.
    path.assign(path.size(), WIDE('x'));
    ASSERT_TRUE(app_.WriteProfileStringW(WIDE("Features"), WIDE("Proxy"), WIDE("p")));
    EXPECT_TRUE(fs::exists(iniFile()));
}

}  // namespace
