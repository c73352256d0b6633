// The registry calls as documented: dispositions, sizes and error codes, access rights,
// paths in any spelling, text of any kind, and writers on two threads.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "crt/crt.h"
#include "support/scoped_registry.h"
#include "win32/api.h"

namespace {

// A mixed-case path below HKEY_CLASSES_ROOT; the lower-case spelling among the cases below checks
// that lookup ignores case.
const WString kFlashKey = WIDE("CLSID\\{D27CDB6E-AE6D-11cf-96B8-444553540000}\\InprocServer32");

class Registry : public ::testing::Test {
protected:
    // Built before and destroyed after each test, as a fixture member. CreateSetAndQuery expects
    // its first create to make a new key, so the tests count on this member giving each test a
    // registry with no keys left from other tests.
    testing_support::ScopedRegistry registry;

    // Creates or opens the key with full access and returns the handle the call left. A failed
    // call is recorded without stopping the test and returns the initial nullptr. Disposition may
    // be null when the caller does not need to know whether the key was new.
    static HKEY Create(HKEY root, const WString& path, DWORD* disposition = nullptr) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                  nullptr, &key, disposition),
                  ERROR_SUCCESS);
        return key;
    }
    // Stores text as REG_SZ with its terminator counted: (length + 1) * sizeof(WCHAR) bytes. So
    // "abc" goes in as 8 bytes, the size QuerySizeRules reads back.
    static LONG SetString(HKEY key, LPCWSTR name, const WString& text) {
        return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                              static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)));
    }
    // Passes the address of the by-value parameter, so the four bytes stay valid for the whole
    // call.
    static LONG SetDword(HKEY key, LPCWSTR name, DWORD value) {
        return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    }
    // Reads a REG_SZ value in two calls. The first, with no buffer, gets the type and byte size;
    // the second fills a buffer sized from them. Returns nullopt when the value is missing, is not
    // REG_SZ, or cannot be read the second time.
    static std::optional<WString> GetString(HKEY key, LPCWSTR name) {
        DWORD type = 0, size = 0;
        if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ) {
            return std::nullopt;
        }
        // Text stored without a terminator comes back without one: the size says where it ends.
        std::vector<WCHAR> text(size / 2 + 1, WIDE('#'));
        // The size passed back in is the byte count from the first call, not the buffer's, which
        // is one element larger. The call then rewrites size with the bytes it stored.
        if (RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(text.data()), &size) !=
            ERROR_SUCCESS) {
            return std::nullopt;
        }
        // Keeps only the characters the call reports, then cuts at the first terminator. "abc"
        // stored with its terminator comes back as size 8, giving "abc\0" and then "abc". The
        // spare '#' element past size never reaches the result.
        WString value(text.data(), size / sizeof(WCHAR));
        return value.substr(0, value.find(WIDE('\0')));
    }
};

TEST_F(Registry, CreateSetAndQuery) {
    DWORD disposition = 0;
    HKEY key = Create(HKEY_CURRENT_USER, WIDE("Software\\Quendris\\Pelmarin"), &disposition);
    // The first create of a path not yet present must report a new key. The later create under
    // another spelling must report REG_OPENED_EXISTING_KEY.
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    // The backslash and quotes are stored as plain characters and must read back unchanged.
    EXPECT_EQ(SetString(key, WIDE("Proxy"), WIDE("C:\\dir \"quoted\"")), ERROR_SUCCESS);
    EXPECT_EQ(SetDword(key, WIDE("ProxyMode"), 10), ERROR_SUCCESS);
    // A null value name sets the key's default value, which the read below reaches through an
    // empty name.
    EXPECT_EQ(SetString(key, nullptr, WIDE("default")), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    // Opened again, by another handle and another spelling.
    key = Create(HKEY_CURRENT_USER, WIDE("SOFTWARE\\quendris\\Pelmarin\\"), &disposition);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    // Value names match without regard to case: "Proxy" is read back as "proxy".
    EXPECT_EQ(GetString(key, WIDE("proxy")), WIDE("C:\\dir \"quoted\""));
    EXPECT_EQ(GetString(key, WIDE("")), WIDE("default"));
    DWORD type = 0, mode = 0, size = sizeof mode;
    EXPECT_EQ(RegQueryValueExW(key, WIDE("ProxyMode"), nullptr, &type, reinterpret_cast<BYTE*>(&mode), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(mode, 10u);
    // The size comes back as the bytes stored, four for a DWORD.
    EXPECT_EQ(size, 4u);
    RegCloseKey(key);
}

TEST_F(Registry, QuerySizeRules) {
    HKEY key = Create(HKEY_CURRENT_USER, WIDE("Software\\Sizes"));
    ASSERT_EQ(SetString(key, WIDE("Text"), WIDE("abc")), ERROR_SUCCESS);

    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(key, WIDE("Text"), nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 8u);  // three characters and the terminator

    WCHAR small[2] = {WIDE('#'), WIDE('#')};
    // Two characters are four bytes, too few for the eight stored. The call fails with
    // ERROR_MORE_DATA and still reports the full size.
    size = sizeof small;
    EXPECT_EQ(RegQueryValueExW(key, WIDE("Text"), nullptr, nullptr, reinterpret_cast<BYTE*>(small), &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 8u);

    WCHAR exact[4];
    // A buffer of exactly eight bytes succeeds and receives the terminator as well, so WString can
    // read it as a C string.
    size = sizeof exact;
    EXPECT_EQ(RegQueryValueExW(key, WIDE("Text"), nullptr, nullptr, reinterpret_cast<BYTE*>(exact), &size), ERROR_SUCCESS);
    EXPECT_EQ(WString(exact), WIDE("abc"));

    // Data without a size pointer is refused. On the next line, a reserved pointer that is not
    // null is refused too, even though it points at zero.
    EXPECT_EQ(RegQueryValueExW(key, WIDE("Text"), nullptr, nullptr, reinterpret_cast<BYTE*>(exact), nullptr),
              ERROR_INVALID_PARAMETER);
    DWORD reserved = 0;
    EXPECT_EQ(RegQueryValueExW(key, WIDE("Text"), &reserved, nullptr, nullptr, &size), ERROR_INVALID_PARAMETER);
    // Both a missing name and this key's unset default value give ERROR_FILE_NOT_FOUND, not an
    // empty result.
    EXPECT_EQ(RegQueryValueExW(key, WIDE("Missing"), nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegQueryValueExW(key, nullptr, nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);

    // Text stored without its terminator reads back as the same text.
    const WCHAR unterminated[] = {WIDE('x'), WIDE('y')};
    // Four bytes are the two characters alone, with no terminator counted.
    ASSERT_EQ(RegSetValueExW(key, WIDE("Bare"), 0, REG_SZ, reinterpret_cast<const BYTE*>(unterminated), 4), ERROR_SUCCESS);
    EXPECT_EQ(GetString(key, WIDE("Bare")), WIDE("xy"));

    // Data that is not there to read is refused, and no value is made.
    EXPECT_NE(RegSetValueExW(key, WIDE("Null"), 0, REG_SZ, nullptr, 4), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExW(key, WIDE("Null"), nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

TEST_F(Registry, KeysOpenByAnySpellingOfTheirPathAndBelowAnOpenKey) {
    // Only the deepest key gets a value; the create brings the keys above it into being.
    HKEY seeded = Create(HKEY_CLASSES_ROOT, kFlashKey);
    ASSERT_EQ(SetString(seeded, nullptr, WIDE("Z:\\opt\\flash.ocx")), ERROR_SUCCESS);
    RegCloseKey(seeded);
    struct Case {
        WString path;
        LONG result;
    };
    // The empty path opens the root itself. "CLS" is only the start of a key name, and a path one
    // level below the deepest key does not exist.
    const std::vector<Case> cases = {
        {kFlashKey, ERROR_SUCCESS},
        {WIDE("clsid\\{d27cdb6e-ae6d-11CF-96b8-444553540000}\\inprocserver32"), ERROR_SUCCESS},
        {WIDE("CLSID"), ERROR_SUCCESS},
        {WIDE("CLSID\\{D27CDB6E-AE6D-11cf-96B8-444553540000}"), ERROR_SUCCESS},
        {WIDE(""), ERROR_SUCCESS},
        {WIDE("CLS"), ERROR_FILE_NOT_FOUND},
        {kFlashKey + WIDE("\\Deeper"), ERROR_FILE_NOT_FOUND},
        {WIDE("Other"), ERROR_FILE_NOT_FOUND},
    };
    for (const auto& c : cases) {
        // Starts as non-null, so a failing open is seen to reset the handle to nullptr rather than
        // leave it alone.
        HKEY key = reinterpret_cast<HKEY>(1);
        // The path is narrowed character by character for the failure message; only ASCII text
        // shows correctly there.
        EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, c.path.c_str(), 0, KEY_READ, &key), c.result)
            << std::string(c.path.begin(), c.path.end());
        if (c.result == ERROR_SUCCESS) {
            RegCloseKey(key);
        } else {
            EXPECT_EQ(key, nullptr);
        }
    }
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, kFlashKey.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(GetString(key, nullptr), WIDE("Z:\\opt\\flash.ocx"));
    // A key opened below an open key.
    HKEY clsid = nullptr, below = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, WIDE("CLSID"), 0, KEY_READ, &clsid), ERROR_SUCCESS);
    // A relative path resolves against the open CLSID key and reaches the same value as the full
    // path from the root.
    EXPECT_EQ(RegOpenKeyExW(clsid, WIDE("{D27CDB6E-AE6D-11cf-96B8-444553540000}\\InprocServer32"), 0, KEY_READ, &below),
              ERROR_SUCCESS);
    EXPECT_EQ(GetString(below, nullptr), WIDE("Z:\\opt\\flash.ocx"));
    RegCloseKey(below);
    RegCloseKey(clsid);
    RegCloseKey(key);
}

TEST_F(Registry, AnyTextRoundTrips) {
    HKEY key = Create(HKEY_CURRENT_USER, WIDE("Software\\Texts"));
    // Characters beyond the basic plane, control characters, the empty string and brackets must
    // each come back exactly.
    const std::vector<WString> texts = {WIDE("Gr\u00FC\u00DFe \U0001F600"), WIDE("two\nlines"), WIDE("tab\there"), WIDE(""), WIDE("][")};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Names run "v0" to "v4", one digit per index added to '0'; this stays a single digit only
        // while there are at most ten texts.
        const WString name{WIDE('v'), static_cast<WCHAR>(WIDE('0') + i)};
        ASSERT_EQ(SetString(key, name.c_str(), texts[i]), ERROR_SUCCESS);
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const WString name{WIDE('v'), static_cast<WCHAR>(WIDE('0') + i)};
        EXPECT_EQ(GetString(key, name.c_str()), texts[i]);
    }
    RegCloseKey(key);
}

TEST_F(Registry, ConcurrentWritersLoseNothing) {
    // Held open while the threads run, so the values they add must be visible through a handle
    // made before them.
    HKEY key = Create(HKEY_CURRENT_USER, WIDE("Software\\Busy"));
    // Each thread opens its own handle and writes 25 DWORDs named prefix, '-', then 'A' + i. The
    // two writers therefore never share a name.
    auto writer = [&](WCHAR prefix) {
        HKEY own = Create(HKEY_CURRENT_USER, WIDE("Software\\Busy"));
        for (int i = 0; i < 25; ++i) {
            const WString name = WString(1, prefix) + WIDE("-") + WString(1, static_cast<WCHAR>(WIDE('A') + i));
            EXPECT_EQ(SetDword(own, name.c_str(), static_cast<DWORD>(i)), ERROR_SUCCESS);
        }
        RegCloseKey(own);
    };
    std::thread a(writer, WIDE('a')), b(writer, WIDE('b'));
    a.join();
    b.join();
    for (WCHAR prefix : {WIDE('a'), WIDE('b')}) {
        for (int i = 0; i < 25; ++i) {
            const WString name = WString(1, prefix) + WIDE("-") + WString(1, static_cast<WCHAR>(WIDE('A') + i));
            // 99 lies outside 0 to 24, so a read that leaves value untouched cannot pass.
            DWORD value = 99, size = sizeof value;
            EXPECT_EQ(RegQueryValueExW(key, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
                      ERROR_SUCCESS);
            EXPECT_EQ(value, static_cast<DWORD>(i));
        }
    }
    RegCloseKey(key);
}

TEST_F(Registry, AccessRightsAndValueDeletion) {
    HKEY writer = Create(HKEY_CURRENT_USER, WIDE("Software\\Rights"));
    ASSERT_EQ(SetString(writer, WIDE("Gone"), WIDE("soon")), ERROR_SUCCESS);

    HKEY reader = nullptr, setter = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, WIDE("Software\\Rights"), 0, KEY_READ, &reader), ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, WIDE("Software\\Rights"), 0, KEY_SET_VALUE, &setter), ERROR_SUCCESS);
    // reader may only read and setter may only set. Each is refused the other's operations with
    // ERROR_ACCESS_DENIED.
    EXPECT_EQ(SetString(reader, WIDE("X"), WIDE("y")), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteValueW(reader, WIDE("Gone")), ERROR_ACCESS_DENIED);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(setter, WIDE("Gone"), nullptr, nullptr, nullptr, &size), ERROR_ACCESS_DENIED);

    // Once deleted, a value is gone for every handle: a second delete and a read through reader
    // both find nothing.
    EXPECT_EQ(RegDeleteValueW(setter, WIDE("Gone")), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(setter, WIDE("Gone")), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegQueryValueExW(reader, WIDE("Gone"), nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    for (HKEY k : {writer, reader, setter}) EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
}

TEST_F(Registry, InvalidHandlesAndArguments) {
    int notAKey = 0;
    // A pointer to an int is a handle the layer never issued, so each call taking it must return
    // ERROR_INVALID_HANDLE.
    HKEY bogus = reinterpret_cast<HKEY>(&notAKey);
    HKEY result = nullptr;
    DWORD size = 0;
    EXPECT_EQ(RegOpenKeyExW(bogus, WIDE("x"), 0, KEY_READ, &result), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryValueExW(bogus, WIDE("x"), nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
    EXPECT_EQ(SetString(bogus, WIDE("x"), WIDE("y")), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(bogus), ERROR_INVALID_HANDLE);
    // Closing a predefined root succeeds. The root is still accepted afterwards, since the next
    // call fails only for its null result pointer.
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, WIDE("x"), 0, KEY_READ, nullptr), ERROR_INVALID_PARAMETER);

    HKEY key = Create(HKEY_CURRENT_USER, WIDE("Software\\Closed"));
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);  // closed twice
}

}  // namespace
