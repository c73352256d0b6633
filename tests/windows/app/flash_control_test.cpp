// The Flash control at start-up over the real registry and loader: the class key decides
// whether Flash counts as registered, and the module doubles (built as Windows libraries)
// answer the activation as a working, a failing and a foreign module would.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/corvale_app.h"
#include "app/flash_control.h"

namespace {

constexpr const WCHAR* kClassRoot = WIDE("CLSID\\{D27CDB6E-AE6D-11cf-96B8-444553540000}");
constexpr const WCHAR* kModuleName = WIDE("MOXVE32_24.ocx");

WString Wide(const std::string& text) { return WString(text.begin(), text.end()); }

std::string Narrow(const WString& text) {
    std::string out;
    for (WCHAR c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// The class key's default value; "<missing>" when the key does not open.
std::string ClassKeyValue() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, startup::kFlashClassKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return "<missing>";
    }
    WCHAR value[MAX_PATH] = {};
    DWORD size = sizeof(value) - sizeof(WCHAR);
    DWORD type = 0;
    LSTATUS status = RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) return "<no value>";
    return type == REG_SZ ? Narrow(value) : "<not text>";
}

class FlashControlTest : public ::testing::Test {
protected:
    void SetUp() override { RemoveClass(); }
    void TearDown() override { RemoveClass(); }

    static void RemoveClass() { RegDeleteTreeW(HKEY_CLASSES_ROOT, kClassRoot); }

    static void WriteClassKey(const WCHAR* subkey, const WCHAR* value) {
        WString path = WString(kClassRoot) + subkey;
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        if (value) {
            DWORD bytes = static_cast<DWORD>((WString(value).size() + 1) * sizeof(WCHAR));
            EXPECT_EQ(RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), bytes),
                      ERROR_SUCCESS);
        }
        RegCloseKey(key);
    }

    // A folder of its own (a module is never unloaded, so every case loads a new file) with
    // the module file: a double ("working", "failing", "plain"), a text file ("text") or
    // nothing ("none"). Returns the module's path.
    WString Install(const std::string& kind) {
        WCHAR temp[MAX_PATH] = {};
        EXPECT_GT(GetTempPathW(MAX_PATH, temp), 0u);
        WString folder = WString(temp) + WIDE("flash-") + Wide(kind) + WIDE("-") + Wide(std::to_string(++folders_)) +
                         WIDE("-") + Wide(std::to_string(GetCurrentProcessId()));
        EXPECT_TRUE(CreateDirectoryW(folder.c_str(), nullptr)) << Narrow(folder);
        WString module = folder + WIDE("\\") + kModuleName;
        if (kind == "working" || kind == "failing" || kind == "plain") {
            WString double_ = Wide(PELMARIN_FLASH_DOUBLES "\\" + kind + "\\") + kModuleName;
            EXPECT_TRUE(CopyFileW(double_.c_str(), module.c_str(), TRUE)) << "no double at " << Narrow(double_);
        } else if (kind == "text") {
            std::ofstream(module.c_str()) << "Only the Flash module's name.\n";
        }
        return module;
    }

    static std::string CallsOf(const WString& module) {
        std::ifstream calls((module + WIDE(".calls")).c_str(), std::ios::binary);
        std::ostringstream text;
        text << calls.rdbuf();
        return text.str();
    }

    int folders_ = 0;
};

TEST_F(FlashControlTest, TheInProcessServerKeyDecidesWhetherFlashIsRegistered) {
    struct Case {
        const char* name;
        const WCHAR* subkey;  // null: nothing written
        const WCHAR* value;
        bool registered;
    };
    const Case cases[] = {
        {"no class key", nullptr, nullptr, false},
        {"the class without its server key", WIDE(""), WIDE("Shockwave Flash Object"), false},
        {"a server key naming a module", WIDE("\\InprocServer32"), WIDE("C:\\Windows\\Flash.ocx"), true},
        {"a server key without a value", WIDE("\\InprocServer32"), nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RemoveClass();
        if (c.subkey) WriteClassKey(c.subkey, c.value);
        HKEY key = startup::OpenFlashClassKey();
        EXPECT_EQ(key != nullptr, c.registered);
        if (key) {
            DWORD subkeys = 99;
            EXPECT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr,
                                       nullptr, nullptr, nullptr),
                      ERROR_SUCCESS)
                << "the caller gets an open key";
            EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
        }
    }
}

TEST_F(FlashControlTest, ActivationSucceedsOnlyWhenTheModuleSaysSo) {
    struct Case {
        const char* module;
        bool systemWide;
        bool activated;
        const char* calls;
    };
    const Case cases[] = {
        {"working", false, true, "DllLocalRegister(0)\n"},
        {"failing", false, false, "DllLocalRegister(0)\n"},  // 0 is no success
        {"working", true, true, "DllRegisterServer()\n"},
        {"failing", true, false, "DllRegisterServer()\n"},  // S_FALSE is no success either
        {"plain", false, false, ""},                        // loads, but has no such export
        {"plain", true, false, ""},
        {"text", false, false, ""},  // a file of the module's name that is no library
        {"none", true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.module) + (c.systemWide ? ", system-wide" : ", this process"));
        RemoveClass();
        WString module = Install(c.module);
        EXPECT_EQ(startup::ActivateFlash(module, c.systemWide), c.activated);
        EXPECT_EQ(CallsOf(module), c.calls);
        if (c.systemWide && c.activated) {
            EXPECT_EQ(ClassKeyValue(), Narrow(module)) << "the class key names the registered module";
        } else {
            EXPECT_EQ(ClassKeyValue(), "<missing>") << "nothing is registered";
        }
    }
    EXPECT_FALSE(startup::ActivateFlash(WString(), false)) << "an empty path loads nothing";
    EXPECT_FALSE(startup::ActivateFlash(WString(), true));
}

}  // namespace
