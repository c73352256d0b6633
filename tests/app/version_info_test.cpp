// Version strings: the program's own resource, and other blocks put in its place.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/version_info.h"
#include "crt/crt.h"
#include "support/scoped_test_folder.h"
#include "win32/api.h"
// On the layer's machine the resources are registered in the process, and a test may put
// other blocks in the program's place; a Windows program carries its own.
#ifndef _WIN32
#include "support/scoped_resource.h"
#include "win32/resource_registry.h"
#include "win32/version_block.h"
#endif

namespace {

using testing_support::ScopedEnvironment;

// The user's language on the layer's machine; Windows takes it from the user's settings.
class UserLanguage {
public:
    // Holds LC_ALL at the given locale through its ScopedEnvironment member.
    explicit UserLanguage(const char* locale) : all_("LC_ALL", locale) {}

private:
    ScopedEnvironment all_;
};

// Reads the block that version_resource.cpp registers.
TEST(ProgramVersionResourceTest, NamedStringsHaveTheProgramsValues) {
    UserLanguage language("en_US.UTF-8");
    struct Case {
        WString name;
        WString expected;
    };
    // "AuxInfo" is not in the program's table, so it reads as empty, like "NoSuchValue".
    const Case cases[] = {
        {WIDE("CompanyName"), WIDE("Quendris")},    {WIDE("InternalName"), WIDE("Pelmarin.exe")}, {WIDE("ProductName"), WIDE("Pelmarin")},
        {WIDE("ProductVersion"), WIDE("1.1.1")},    {WIDE("FileVersion"), WIDE("1.1.1")},         {WIDE("AuxInfo"), WIDE("")},
        {WIDE("NoSuchValue"), WIDE("")},
    };
    // The name is added to a failure's message.
    for (const Case& c : cases) EXPECT_EQ(GetVersionString(c.name), c.expected) << text::ToUtf8(c.name);
}

#ifndef _WIN32
using testing_support::ScopedResource;
using testing_support::UnregisterResource;

constexpr WORD kUsEnglish = 0x0409;
constexpr WORD kGerman = 0x0407;

TEST(ProgramVersionResourceTest, TheOneTranslationDecidesEvenForAnotherUserLanguage) {
    UserLanguage language("de_DE.UTF-8");
    // Confirms that the layer maps LC_ALL to the German id before the rule is checked.
    ASSERT_EQ(GetUserDefaultLangID(), kGerman);
    // The block's single translation is English, yet it is used for a German user.
    EXPECT_EQ(GetVersionString(WIDE("ProductVersion")), WIDE("1.1.1"));
}
#endif

TEST(ProgramVersionResourceTest, FixedPartAndTranslationAreAsShipped) {
    // Finds id 1 of RT_VERSION in the running module, the registered block when not on Windows.
    const HMODULE module = GetModuleHandleW(nullptr);
    const HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(1), RT_VERSION);
    ASSERT_NE(resource, nullptr);
    const void* block = LockResource(LoadResource(module, resource));
    ASSERT_NE(block, nullptr);

    void* value = nullptr;
    UINT length = 0;
    // The root path "\" returns the fixed part.
    ASSERT_TRUE(VerQueryValueW(block, WIDE("\\"), &value, &length));
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    VS_FIXEDFILEINFO fixed{};
    std::memcpy(&fixed, value, sizeof fixed);
    EXPECT_EQ(fixed.dwSignature, VS_FFI_SIGNATURE);
    // 0x00010001 holds 1 in each half, so the version reads 1.1.1.0.
    EXPECT_EQ(fixed.dwFileVersionMS, 0x00010001u);
    EXPECT_EQ(fixed.dwFileVersionLS, 0x00010000u);
    EXPECT_EQ(fixed.dwProductVersionMS, 0x00010001u);
    EXPECT_EQ(fixed.dwProductVersionLS, 0x00010000u);
    // The value of VS_FFI_FILEFLAGSMASK set in version_resource.cpp.
    EXPECT_EQ(fixed.dwFileFlagsMask, 0x3Fu);
    EXPECT_EQ(fixed.dwFileFlags, 0u);
    EXPECT_EQ(fixed.dwFileOS, VOS_NT_WINDOWS32);
    EXPECT_EQ(fixed.dwFileType, VFT_APP);

    ASSERT_TRUE(VerQueryValueW(block, WIDE("\\VarFileInfo\\Translation"), &value, &length));
    // Exactly one entry of two words.
    ASSERT_EQ(length, 4u);
    DWORD translation = 0;
    std::memcpy(&translation, value, sizeof translation);
    // Read as one DWORD, the language 0x0409 is the low word and the code page 0x04B0 the high
    // word.
    EXPECT_EQ(translation, 0x04B00409u);
}

// ---- Other blocks in the program's place --------------------------------------------
#ifndef _WIN32

struct BlockCase {
    const char* what;
    VersionInfoContent content;
    // The value put in LC_ALL for the case.
    const char* userLocale;
    WString name;
    WString expected;
};

void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.what; }

// The fixed part is left default. A nullopt gives a block with no Translation value, which the
// cases treat apart from an empty list.
VersionInfoContent Block(std::vector<VersionStringTable> tables, std::optional<std::vector<VersionTranslation>> translations) {
    VersionInfoContent content;
    content.stringTables = std::move(tables);
    content.translations = std::move(translations);
    return content;
}

// One table, 040904B0, holding a non-empty value and an empty one.
const std::vector<VersionStringTable> kEnglishOnly = {{WIDE("040904B0"), {{WIDE("ProductVersion"), WIDE("2.0")}, {WIDE("Empty"), WIDE("")}}}};

class VersionBlockTest : public ::testing::TestWithParam<BlockCase> {};

TEST_P(VersionBlockTest, LooksUpTheBlockTheTranslationRuleChooses) {
    const BlockCase& c = GetParam();
    UserLanguage language(c.userLocale);
    // The built block takes the place of the program's id-1 resource while the object lives.
    ScopedResource replaced(RT_VERSION, 1, kUsEnglish, BuildVersionInfoBlock(c.content));
    EXPECT_EQ(GetVersionString(c.name), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VersionBlockTest,
    ::testing::Values(
        BlockCase{"one translation", Block(kEnglishOnly, {{{kUsEnglish, 0x04B0}}}), "de_DE.UTF-8",
                  WIDE("ProductVersion"), WIDE("2.0")},
        BlockCase{"a value present but empty", Block(kEnglishOnly, {{{kUsEnglish, 0x04B0}}}), "en_US.UTF-8",
                  WIDE("Empty"), WIDE("")},
        BlockCase{"a missing value", Block(kEnglishOnly, {{{kUsEnglish, 0x04B0}}}), "en_US.UTF-8", WIDE("Missing"), WIDE("")},
        BlockCase{"two translations and a non-English user find nothing",
                  Block(kEnglishOnly, {{{kUsEnglish, 0x04B0}, {kGerman, 0x04B0}}}), "de_DE.UTF-8", WIDE("ProductVersion"),
                  WIDE("")},
        BlockCase{"two translations and an English user use 040904B0",
                  Block(kEnglishOnly, {{{kUsEnglish, 0x04B0}, {kGerman, 0x04B0}}}), "en_US.UTF-8", WIDE("ProductVersion"),
                  WIDE("2.0")},
        BlockCase{"two translations: the user's block is used even if it is listed second",
                  Block({{WIDE("040904B0"), {{WIDE("ProductVersion"), WIDE("en")}}}, {WIDE("040704B0"), {{WIDE("ProductVersion"), WIDE("de")}}}},
                        {{{kUsEnglish, 0x04B0}, {kGerman, 0x04B0}}}),
                  "de_DE.UTF-8", WIDE("ProductVersion"), WIDE("de")},
        BlockCase{"no translation table: the user's language with code page 04B0",
                  Block({{WIDE("040704B0"), {{WIDE("ProductVersion"), WIDE("de")}}}}, std::nullopt), "de_DE.UTF-8",
                  WIDE("ProductVersion"), WIDE("de")},
        BlockCase{"an empty translation table: the user's language",
                  Block({{WIDE("040704B0"), {{WIDE("ProductVersion"), WIDE("de")}}}}, std::vector<VersionTranslation>{}),
                  "de_DE.UTF-8", WIDE("ProductVersion"), WIDE("de")},
        BlockCase{"the one translation's code page is used, not 04B0",
                  Block({{WIDE("040904B0"), {{WIDE("ProductVersion"), WIDE("unicode")}}}, {WIDE("040904E4"), {{WIDE("ProductVersion"), WIDE("ansi")}}}},
                        {{{kUsEnglish, 0x04E4}}}),
                  "en_US.UTF-8", WIDE("ProductVersion"), WIDE("ansi")},
        BlockCase{"block names with hexadecimal letters are built in upper case",
                  Block({{WIDE("0C0A04B0"), {{WIDE("ProductVersion"), WIDE("es")}}}}, {{{0x0C0A, 0x04B0}}}), "en_US.UTF-8",
                  WIDE("ProductVersion"), WIDE("es")}));

TEST(VersionBlockTest, ANameTooLongForThePathBufferFindsNothingRatherThanAShorterName) {
    // The path "\StringFileInfo\040904B0\" takes 25 characters of the 256, so a name of 230
    // characters just fits with the terminator; one more does not, and must not be cut to
    // the shorter name that exists.
    const WString fitting(230, WIDE('n'));
    // 231 characters would need 257 units with the terminator.
    const WString tooLong = fitting + WIDE("n");
    ScopedResource replaced(RT_VERSION, 1, kUsEnglish,
                            BuildVersionInfoBlock(Block({{WIDE("040904B0"), {{fitting, WIDE("found")}}}}, {{{kUsEnglish, 0x04B0}}})));
    EXPECT_EQ(GetVersionString(fitting), WIDE("found"));
    // Empty, not "found": the name is not cut to fit the buffer.
    EXPECT_EQ(GetVersionString(tooLong), WIDE(""));
}

TEST(VersionBlockTest, NoVersionResourceGivesEmptyStrings) {
    {
        // Registers a replacement and then unregisters it, leaving no version resource in its
        // place; the ASSERT makes sure that worked.
        ScopedResource replaced(RT_VERSION, 1, kUsEnglish, BuildVersionInfoBlock(Block(kEnglishOnly, std::nullopt)));
        ASSERT_TRUE(UnregisterResource(RT_VERSION, 1, kUsEnglish));
        EXPECT_EQ(GetVersionString(WIDE("ProductVersion")), WIDE(""));
        EXPECT_EQ(GetVersionString(WIDE("CompanyName")), WIDE(""));
    }
    // Expects the scope's end to restore the program's resource, even though the replacement was
    // already unregistered.
    EXPECT_EQ(GetVersionString(WIDE("CompanyName")), WIDE("Quendris")) << "the program's resource is back";
}
#endif

}  // namespace
