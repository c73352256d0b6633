// The layer's VerQueryValueW on damaged blocks (cut short, lying lengths, random damage):
// every answer stays inside the block. And the user's language from the locale variables.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/scoped_test_folder.h"
#include "win32/api.h"
#include "win32/version_block.h"
#include "version_test_content.h"

using testing_support::ScopedEnvironment;

namespace {

using version_test::ProgramKindOfContent;
using version_test::QueryString;

// Where the documentation is silent, the layer answers only for a leaf: no value for a node
// that holds other nodes or for an empty translation table, and no answer without a block,
// a path or a place for the result.
TEST(VersionQueryLayer, OnlyLeavesWithAValueAnswer) {
    VersionInfoContent content = ProgramKindOfContent();
    content.translations = std::vector<VersionTranslation>{};
    const auto block = BuildVersionInfoBlock(content);
    EXPECT_EQ(QueryString(block, WIDE("\\StringFileInfo\\040904B0")), std::nullopt);
    EXPECT_EQ(QueryString(block, WIDE("\\StringFileInfo")), std::nullopt);
    void* value = nullptr;
    UINT length = 0;
    EXPECT_FALSE(VerQueryValueW(block.data(), WIDE("\\VarFileInfo\\Translation"), &value, &length));
    EXPECT_FALSE(VerQueryValueW(nullptr, WIDE("\\"), &value, &length));
    EXPECT_FALSE(VerQueryValueW(block.data(), nullptr, &value, &length));
    EXPECT_FALSE(VerQueryValueW(block.data(), WIDE("\\"), nullptr, &length));
}

// Each successful answer must lie inside the block, and a string must end inside it.
void ExpectAnswersInside(const std::vector<BYTE>& block, const char* what) {
    const WString paths[] = {WIDE("\\"),
                                    WIDE("\\VarFileInfo\\Translation"),
                                    WIDE("\\StringFileInfo\\040904B0\\CompanyName"),
                                    WIDE("\\StringFileInfo\\040904B0\\ProductVersion"),
                                    WIDE("\\StringFileInfo\\040904B0\\Comments")};
    const BYTE* begin = block.data();
    const BYTE* end = begin + block.size();
    for (const auto& path : paths) {
        void* value = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(block.data(), path.c_str(), &value, &length)) continue;
        const auto* at = static_cast<const BYTE*>(value);
        const bool isText = path.find(WIDE("StringFileInfo")) != WString::npos;
        if (isText && length == 0) continue;  // an empty value may point at a constant ""
        ASSERT_GE(at, begin) << what;
        const std::size_t bytes = isText ? std::size_t{length} * 2 : length;
        ASSERT_LE(at + bytes, end) << what;
        if (isText) {
            const auto* text = static_cast<const WCHAR*>(value);
            bool terminated = false;
            for (UINT i = 0; i < length; ++i) terminated = terminated || text[i] == WIDE('\0');
            EXPECT_TRUE(terminated) << what;
        }
    }
}

// A copy in a buffer of exactly its claimed size, so that the sanitizer sees any read past it.
std::vector<BYTE> WithRootLength(const std::vector<BYTE>& block, std::size_t length) {
    std::vector<BYTE> copy(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(length));
    copy[0] = static_cast<BYTE>(length & 0xFF);
    copy[1] = static_cast<BYTE>(length >> 8);
    return copy;
}

std::size_t Find(const std::vector<BYTE>& block, const WString& key) {
    std::vector<BYTE> pattern;
    for (WCHAR c : key) {
        pattern.push_back(static_cast<BYTE>(c & 0xFF));
        pattern.push_back(static_cast<BYTE>(c >> 8));
    }
    auto at = std::search(block.begin(), block.end(), pattern.begin(), pattern.end());
    return static_cast<std::size_t>(at - block.begin());
}

void PutWord(std::vector<BYTE>& block, std::size_t offset, WORD value) {
    block[offset] = static_cast<BYTE>(value & 0xFF);
    block[offset + 1] = static_cast<BYTE>(value >> 8);
}

TEST(VersionQuery, TruncatedBlocksAreNeverReadPastTheirEnd) {
    VersionInfoContent content = ProgramKindOfContent();
    content.stringTables[0].strings.push_back({WIDE("Comments"), WIDE("")});
    const auto block = BuildVersionInfoBlock(content);
    for (std::size_t length = 2; length < block.size(); ++length) {
        const auto cut = WithRootLength(block, length);
        ExpectAnswersInside(cut, ("cut at " + std::to_string(length)).c_str());
    }
    // Without VarFileInfo the strings are still there; cut into StringFileInfo, none is.
    const std::size_t varFileInfo = Find(block, WIDE("VarFileInfo")) - 6;
    EXPECT_EQ(QueryString(WithRootLength(block, varFileInfo), WIDE("\\StringFileInfo\\040904B0\\ProductVersion")),
              WIDE("1.1.1"));
    EXPECT_FALSE(QueryString(WithRootLength(block, varFileInfo - 4), WIDE("\\StringFileInfo\\040904B0\\CompanyName"))
                     .has_value());
}

TEST(VersionQuery, LyingLengthsAreRefused) {
    const auto good = BuildVersionInfoBlock(ProgramKindOfContent());
    const std::size_t versionNode = Find(good, WIDE("ProductVersion")) - 6;
    const std::size_t translationNode = Find(good, WIDE("Translation")) - 6;

    struct Case {
        const char* what;
        std::size_t offset;
        WORD value;
        WString path;
    };
    const std::vector<Case> cases = {
        {"string longer than its node", versionNode + 2, 0x7FFF, WIDE("\\StringFileInfo\\040904B0\\ProductVersion")},
        {"node longer than its parent", versionNode, 0xFFF0, WIDE("\\StringFileInfo\\040904B0\\ProductVersion")},
        {"node shorter than its header", versionNode, 3, WIDE("\\StringFileInfo\\040904B0\\ProductVersion")},
        {"translation longer than its node", translationNode + 2, 0x1000, WIDE("\\VarFileInfo\\Translation")},
        // The value of ProductVersion starts after the header and the 15-character key.
        {"string without terminator", versionNode + 36 + 10, WIDE('X'), WIDE("\\StringFileInfo\\040904B0\\ProductVersion")},
        {"root longer than the data", 0, static_cast<WORD>(good.size() + 64), WIDE("\\")},
    };
    for (const auto& c : cases) {
        auto bad = good;
        PutWord(bad, c.offset, c.value);
        if (c.offset == 0) {
            // The root claims more than there is: give it the room, filled with garbage the
            // parser must still bound by the nodes' own lengths.
            bad.resize(c.value, 0xCD);
            ExpectAnswersInside(bad, c.what);
            continue;
        }
        void* value = nullptr;
        UINT length = 0;
        EXPECT_FALSE(VerQueryValueW(bad.data(), c.path.c_str(), &value, &length)) << c.what;
        ExpectAnswersInside(bad, c.what);
    }
}

TEST(VersionQuery, RandomDamageStaysInsideTheBlock) {
    VersionInfoContent content = ProgramKindOfContent();
    content.stringTables[0].strings.push_back({WIDE("Comments"), WIDE("")});
    const auto good = BuildVersionInfoBlock(content);
    std::mt19937 random(20240611);
    for (int round = 0; round < 3000; ++round) {
        auto bad = good;
        const int flips = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < flips; ++i) {
            bad[2 + random() % (bad.size() - 2)] = static_cast<BYTE>(random());
        }
        ExpectAnswersInside(bad, ("round " + std::to_string(round)).c_str());
    }
}

TEST(UserLanguage, FromTheLocaleVariables) {
    struct Case {
        std::optional<std::string> all, messages, lang;
        LANGID expected;
    };
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt, "en_US.UTF-8", 0x0409},
        {std::nullopt, std::nullopt, "de_DE.UTF-8", 0x0407},
        {std::nullopt, std::nullopt, "fr_FR", 0x040C},
        {std::nullopt, std::nullopt, "de_AT.UTF-8@euro", 0x0C07},
        {std::nullopt, std::nullopt, "en_GB", 0x0809},
        {std::nullopt, std::nullopt, "de_LU", 0x0407},  // known language, unknown country
        {std::nullopt, std::nullopt, "C.UTF-8", 0x0409},
        {std::nullopt, std::nullopt, "POSIX", 0x0409},
        {std::nullopt, std::nullopt, "xx_YY", 0x0409},
        {std::nullopt, std::nullopt, std::nullopt, 0x0409},
        {std::nullopt, "fr_FR.UTF-8", "de_DE.UTF-8", 0x040C},
        {"ja_JP.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8", 0x0411},
        {"", "", "it_IT", 0x0410},  // empty values do not count
    };
    for (const auto& c : cases) {
        ScopedEnvironment all("LC_ALL", c.all);
        ScopedEnvironment messages("LC_MESSAGES", c.messages);
        ScopedEnvironment lang("LANG", c.lang);
        EXPECT_EQ(GetUserDefaultLangID(), c.expected) << c.lang.value_or("(unset)");
    }
}

}  // namespace
