// VerQueryValueW over real VS_VERSIONINFO blocks of the program's kind and variations: what
// the documentation says a query returns.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "version_test_content.h"
#include "win32/api.h"
#include "win32/version_block.h"

namespace {

using version_test::ProgramKindOfContent;
using version_test::QueryString;

TEST(VersionQuery, FixedInformationOfTheProgramKindOfBlock) {
    const auto block = BuildVersionInfoBlock(ProgramKindOfContent());
    void* value = nullptr;
    UINT length = 0;
    // The path "\\" names the root node's own value, the VS_FIXEDFILEINFO.
    ASSERT_TRUE(VerQueryValueW(block.data(), WIDE("\\"), &value, &length));
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    VS_FIXEDFILEINFO fixed;
    std::memcpy(&fixed, value, sizeof fixed);
    EXPECT_EQ(fixed.dwSignature, VS_FFI_SIGNATURE);
    // MakeVersionWord puts its first argument in the high word and its second in the low word: (1,
    // 1) gives 0x00010001 and (1, 0) gives 0x00010000.
    EXPECT_EQ(fixed.dwFileVersionMS, 0x00010001u);
    EXPECT_EQ(fixed.dwFileVersionLS, 0x00010000u);
    EXPECT_EQ(fixed.dwFileOS, VOS_NT_WINDOWS32);
    EXPECT_EQ(fixed.dwFileType, VFT_APP);
    EXPECT_EQ(fixed.dwFileFlagsMask, 0x3Fu);

    // The root's length covers the whole block, and nodes start on 32-bit boundaries.
    EXPECT_EQ(block[0] | (block[1] << 8), static_cast<int>(block.size()));
    // The root header is three WORDs (6 bytes) plus the key VS_VERSION_INFO as 16 wide characters
    // with its terminator (32 bytes), 38 bytes in all, padded to the next 32-bit boundary at 40.
    EXPECT_EQ(static_cast<const BYTE*>(value) - block.data(), 40);
}

TEST(VersionQuery, TranslationTables) {
    struct Case {
        const char* what;
        std::optional<std::vector<VersionTranslation>> translations;
        bool found;
        std::vector<DWORD> entries;
    };
    // Each entry reads back as one DWORD with the language in the low word and the code page in
    // the high word, so {0x0409, 0x04B0} becomes 0x04B00409 on a little-endian host.
    const std::vector<Case> cases = {
        {"one entry", std::vector<VersionTranslation>{{0x0409, 0x04B0}}, true, {0x04B00409}},
        {"two entries", std::vector<VersionTranslation>{{0x0409, 0x04B0}, {0x0407, 0x04E4}}, true,
         {0x04B00409, 0x04E40407}},
        {"no VarFileInfo", std::nullopt, false, {}},
    };
    for (const auto& c : cases) {
        VersionInfoContent content = ProgramKindOfContent();
        // translations is optional, and nullopt leaves VarFileInfo out of the block entirely, so
        // the query has nothing to find.
        content.translations = c.translations;
        const auto block = BuildVersionInfoBlock(content);
        void* value = nullptr;
        UINT length = 0;
        const BOOL found = VerQueryValueW(block.data(), WIDE("\\VarFileInfo\\Translation"), &value, &length);
        EXPECT_EQ(found != FALSE, c.found) << c.what;
        if (!found) continue;
        // For the translation table the length counts bytes, 4 per entry, whereas for a string
        // value it counts characters.
        ASSERT_EQ(length, c.entries.size() * 4) << c.what;
        std::vector<DWORD> entries(c.entries.size());
        std::memcpy(entries.data(), value, length);
        EXPECT_EQ(entries, c.entries) << c.what;
    }
}

TEST(VersionQuery, StringsByBlockAndName) {
    VersionInfoContent content = ProgramKindOfContent();
    // Besides the program's strings, the block gets an empty Comments value and a second table,
    // 040704E4, holding only CompanyName.
    content.stringTables[0].strings.push_back({WIDE("Comments"), WIDE("")});
    content.stringTables.push_back({WIDE("040704E4"), {{WIDE("CompanyName"), WIDE("Quendris GmbH")}}});
    const auto block = BuildVersionInfoBlock(content);

    struct Case {
        WString path;
        std::optional<WString> value;
        UINT length;  // characters with the terminator
    };
    // Lookup ignores case in table and key names alike, but a name must match whole: 040704B0
    // finds nothing although 040704E4 exists, and Company does not match CompanyName.
    const std::vector<Case> cases = {
        {WIDE("\\StringFileInfo\\040904B0\\ProductVersion"), WIDE("1.1.1"), 6},
        {WIDE("\\StringFileInfo\\040904B0\\InternalName"), WIDE("Pelmarin.exe"), 13},
        {WIDE("\\stringfileinfo\\040904b0\\companyname"), WIDE("Quendris"), 9},
        {WIDE("\\StringFileInfo\\040704E4\\CompanyName"), WIDE("Quendris GmbH"), 14},
        {WIDE("\\StringFileInfo\\040904B0\\Comments"), WIDE(""), 1},
        {WIDE("\\StringFileInfo\\040904B0\\AuxInfo"), std::nullopt, 0},
        {WIDE("\\StringFileInfo\\040704B0\\CompanyName"), std::nullopt, 0},
        {WIDE("\\StringFileInfo\\040904B0\\Company"), std::nullopt, 0},
        {WIDE("\\NoSuchNode"), std::nullopt, 0},
    };
    for (const auto& c : cases) {
        UINT length = 0;
        const auto value = QueryString(block, c.path, &length);
        EXPECT_EQ(value, c.value) << std::string(c.path.begin(), c.path.end());
        // The length is checked only on success, and an empty value reports 1, its terminator
        // alone.
        if (value) {
            EXPECT_EQ(length, c.length) << std::string(c.path.begin(), c.path.end());
        }
    }
}

}  // namespace
