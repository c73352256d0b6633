// The executable's resources: finding, loading, languages, string tables and icons.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/scoped_resource.h"
#include "support/scoped_test_folder.h"
#include "win32/api.h"
#include "win32/resource_registry.h"

using testing_support::ScopedEnvironment;
using testing_support::ScopedResource;
using testing_support::UnregisterResource;

namespace {

// Ids far from the program's own resources, which the test program also carries.
constexpr WORD kHtmlId = 30001;
constexpr WORD kNamedTypeId = 30002;
constexpr WORD kLanguageId = 30003;

// Copies a string's characters as resource bytes, without a terminator.
std::vector<BYTE> Bytes(const std::string& text) {
    return std::vector<BYTE>(text.begin(), text.end());
}

// Runs load, lock and size in turn. Each failure returns its own marker text, so a failed
// comparison shows which step broke.
std::string Loaded(HMODULE module, HRSRC resource) {
    HGLOBAL handle = LoadResource(module, resource);
    if (handle == nullptr) return "<no handle>";
    const void* data = LockResource(handle);
    if (data == nullptr) return "<not locked>";
    return std::string(static_cast<const char*>(data), SizeofResource(module, resource));
}

TEST(Resources, FindLoadLockAndSize) {
    ScopedResource page(RT_HTML, kHtmlId, 0x0409, Bytes("<html>bookmarks</html>"));
    HMODULE self = GetModuleHandleW(nullptr);

    HRSRC found = FindResourceW(self, MAKEINTRESOURCEW(kHtmlId), RT_HTML);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(Loaded(self, found), "<html>bookmarks</html>");
    // 22 is the length of the text, with no terminator counted.
    EXPECT_EQ(SizeofResource(self, found), 22u);

    // Null stands for the executable, and "#n" names the number n.
    HRSRC byNull = FindResourceW(nullptr, WIDE("#30001"), WIDE("#23"));
    EXPECT_EQ(byNull, found);
    EXPECT_EQ(Loaded(nullptr, byNull), "<html>bookmarks</html>");
}

TEST(Resources, MissingResourcesGiveTheDocumentedErrors) {
    ScopedResource page(RT_HTML, kHtmlId, 0x0409, Bytes("x"));
    struct Case {
        const char* what;
        HMODULE module;
        LPCWSTR name;
        LPCWSTR type;
        DWORD error;
    };
    // A named resource is not found even though its type exists. An address that is not a module
    // gives ERROR_RESOURCE_DATA_NOT_FOUND.
    const std::vector<Case> cases = {
        {"unknown id", nullptr, MAKEINTRESOURCEW(kHtmlId + 100), RT_HTML, ERROR_RESOURCE_NAME_NOT_FOUND},
        {"unknown type", nullptr, MAKEINTRESOURCEW(kHtmlId), WIDE("NO_SUCH_TYPE"), ERROR_RESOURCE_TYPE_NOT_FOUND},
        {"named resource", nullptr, WIDE("BOOKMARKS"), RT_HTML, ERROR_RESOURCE_NAME_NOT_FOUND},
        {"another module", reinterpret_cast<HMODULE>(&page), MAKEINTRESOURCEW(kHtmlId), RT_HTML,
         ERROR_RESOURCE_DATA_NOT_FOUND},
    };
    for (const auto& c : cases) {
        // Cleared first, so an error left by an earlier call cannot satisfy the check.
        SetLastError(0);
        EXPECT_EQ(FindResourceW(c.module, c.name, c.type), nullptr) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
    int notAResource = 0;
    // A pointer FindResourceW never returned loads nothing, and a null resource has size 0.
    EXPECT_EQ(LoadResource(nullptr, reinterpret_cast<HRSRC>(&notAResource)), nullptr);
    EXPECT_EQ(SizeofResource(nullptr, nullptr), 0u);
}

TEST(Resources, NamedTypesIgnoreCaseAndReplacementRestores) {
    HRSRC found = nullptr;
    {
        ScopedResource custom(WIDE("Pelmarin_Data"), kNamedTypeId, 0, Bytes("one"));
        // Type names are compared without regard to case: the type registered as Pelmarin_Data is
        // found as PELMARIN_DATA.
        found = FindResourceW(nullptr, MAKEINTRESOURCEW(kNamedTypeId), WIDE("PELMARIN_DATA"));
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(Loaded(nullptr, found), "one");
        {
            // A second registration of the same type, id and language, spelt in another case,
            // takes the place of the first while it lives.
            ScopedResource replaced(WIDE("pelmarin_data"), kNamedTypeId, 0, Bytes("two"));
            EXPECT_EQ(Loaded(nullptr, FindResourceW(nullptr, MAKEINTRESOURCEW(kNamedTypeId), WIDE("Pelmarin_Data"))),
                      "two");
            // The earlier handle still reads the data it was found with.
            EXPECT_EQ(Loaded(nullptr, found), "one");
        }
        // Once replaced is destroyed the first registration is found again; once custom is
        // destroyed, nothing is.
        EXPECT_EQ(Loaded(nullptr, FindResourceW(nullptr, MAKEINTRESOURCEW(kNamedTypeId), WIDE("PELMARIN_DATA"))), "one");
    }
    EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(kNamedTypeId), WIDE("PELMARIN_DATA")), nullptr);
}

TEST(Resources, TheUserLanguageIsPreferred) {
    ScopedResource english(RT_HTML, kLanguageId, 0x0409, Bytes("english"));
    ScopedResource german(RT_HTML, kLanguageId, 0x0407, Bytes("german"));
    // LC_ALL and LC_MESSAGES take precedence over LANG, so both are removed and LANG alone picks
    // the language.
    ScopedEnvironment all("LC_ALL", std::nullopt);
    ScopedEnvironment messages("LC_MESSAGES", std::nullopt);
    struct Case {
        const char* lang;
        const char* expected;
    };
    // The language part decides: Swiss German still gets german, and French, with no resource of
    // its own, gets english.
    for (const Case& c : {Case{"de_DE.UTF-8", "german"}, Case{"de_CH.UTF-8", "german"},
                          Case{"en_US.UTF-8", "english"}, Case{"fr_FR.UTF-8", "english"}}) {
        ScopedEnvironment lang("LANG", c.lang);
        EXPECT_EQ(Loaded(nullptr, FindResourceW(nullptr, MAKEINTRESOURCEW(kLanguageId), RT_HTML)), c.expected)
            << c.lang;
    }
}

TEST(Resources, EmptyResourceLocksToAValidAddress) {
    ScopedResource empty(RT_HTML, kHtmlId, 0x0409, {});
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(kHtmlId), RT_HTML);
    ASSERT_NE(found, nullptr);
    // Even with no bytes, locking gives a non-null pointer.
    EXPECT_NE(LockResource(LoadResource(nullptr, found)), nullptr);
    EXPECT_EQ(SizeofResource(nullptr, found), 0u);
}

TEST(StringResources, LoadStringFromTheStringTableLayout) {
    // Strings 4000 and 4001 share the block 251; 4015 is its last entry.
    RegisterStringResource(4000, WIDE("Address:"), 0x0409);
    RegisterStringResource(4001, WIDE("Second"), 0x0409);
    RegisterStringResource(4015, WIDE("Last of the block"), 0x0409);

    WCHAR buffer[32];
    // The count excludes the terminator: "Address:" has eight characters.
    EXPECT_EQ(LoadStringW(nullptr, 4000, buffer, 32), 8);
    EXPECT_EQ(WString(buffer), WIDE("Address:"));
    EXPECT_EQ(LoadStringW(GetModuleHandleW(nullptr), 4001, buffer, 32), 6);
    EXPECT_EQ(WString(buffer), WIDE("Second"));
    EXPECT_EQ(LoadStringW(nullptr, 4015, buffer, 32), 17);

    // Cut to the buffer, with the terminator.
    EXPECT_EQ(LoadStringW(nullptr, 4000, buffer, 4), 3);
    // A four-element buffer holds three characters and the terminator, and 3 is returned.
    EXPECT_EQ(WString(buffer), WIDE("Add"));

    // With no room the buffer receives a pointer to the text itself, which has no terminator.
    const WCHAR* direct = nullptr;
    EXPECT_EQ(LoadStringW(nullptr, 4001, reinterpret_cast<LPWSTR>(&direct), 0), 6);
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(WString(direct, 6), WIDE("Second"));

    // An empty entry of an existing block and a missing block both give 0.
    buffer[0] = WIDE('#');
    EXPECT_EQ(LoadStringW(nullptr, 4002, buffer, 32), 0);
    EXPECT_EQ(buffer[0], WIDE('\0'));
    EXPECT_EQ(LoadStringW(nullptr, 4100, buffer, 32), 0);

    // The raw block is 16 counted strings.
    HRSRC block = FindResourceW(nullptr, MAKEINTRESOURCEW(4000 / 16 + 1), RT_STRING_W());
    ASSERT_NE(block, nullptr);
    // Each of the 16 entries has a two-byte length, and only the three set entries carry
    // characters: 32 + 31 * 2 = 94 bytes.
    EXPECT_EQ(SizeofResource(nullptr, block), 16u * 2 + (8 + 6 + 17) * 2);
    UnregisterResource(RT_STRING_W(), 4000 / 16 + 1, 0x0409);
}

TEST(StringResources, ShortBlocksAreNotReadPastTheirEnd) {
    // A block that promises 200 characters but holds 2.
    ScopedResource broken(RT_STRING_W(), 300, 0x0409, {200, 0, 'a', 0, 'b', 0});
    WCHAR buffer[8];
    // Block 300's first entry is id (300 - 1) * 16, and 0 is returned rather than reading 198
    // characters that are not there.
    EXPECT_EQ(LoadStringW(nullptr, (300 - 1) * 16, buffer, 8), 0);
}

TEST(Icons, LoadIconReturnsOneHandlePerRegisteredIcon) {
    ScopedResource group(RT_GROUP_ICON_W(), 30128, 0x0409, {0, 0, 1, 0, 1, 0});
    HICON icon = LoadIconW(nullptr, MAKEINTRESOURCEW(30128));
    ASSERT_NE(icon, nullptr);
    // A null module and the executable's handle give the very same handle, so loading twice makes
    // no second icon.
    EXPECT_EQ(LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(30128)), icon);
    EXPECT_EQ(icon->id, 30128);
    // The handle carries the group's bytes exactly as they were registered.
    EXPECT_EQ(icon->data, (std::vector<BYTE>{0, 0, 1, 0, 1, 0}));

    // An id with no group, and any name, give nullptr.
    EXPECT_EQ(LoadIconW(nullptr, MAKEINTRESOURCEW(30129)), nullptr);
    EXPECT_EQ(LoadIconW(nullptr, WIDE("NAMED")), nullptr);
}

}  // namespace
