// Quoting text for the resource script: what each kind of character becomes, and the text
// no script can carry.
#include <gtest/gtest.h>

#include "resources/rc/manifest.h"
#include "resources/rc/script_text.h"
#include "resources/rc/statements.h"
#include "win32/constants.h"
#include "win32/version_block.h"

namespace {

TEST(QuoteTextTest, EscapesWhatTheCompilerWouldReadOtherwise) {
    struct Case {
        WString text;
        std::string quoted;
    };
    const Case cases[] = {
        {WIDE(""), "\"\""},
        {WIDE("Address:"), "\"Address:\""},
        {WIDE("say \"hi\""), "\"say \"\"hi\"\"\""},
        {WIDE("\""), "\"\"\"\""},
        {WIDE("C:\\path\\"), "\"C:\\\\path\\\\\""},
        {WIDE("\\\""), "\"\\\\\"\"\""},  // a backslash before a quote stays a backslash
        {WIDE("\\n is not a line feed"), "\"\\\\n is not a line feed\""},
        {WIDE("Actual Size\tCtrl+0"), "\"Actual Size\\tCtrl+0\""},
        {WIDE("two\r\nlines"), "\"two\\r\\nlines\""},
        {WIDE("\x01|\x1F|\x7F"), "\"\\001|\\037|\\177\""},
        {WIDE("\x01") WIDE("7"), "\"\\0017\""},  // three digits: a following digit is not taken in
        {WIDE("/* no comment */ // nor this"), "\"/* no comment */ // nor this\""},
        {WIDE("Caf\u00E9 \u65E5\u672C"), "\"Caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC\""},
        {WIDE("\U0001F600"), "\"\xF0\x9F\x98\x80\""},  // a surrogate pair: one four-byte character
        {WIDE("&File"), "\"&File\""},
        {WIDE("What?\?\?="), "\"What?\\077?=\""},  // no "??" left to start a trigraph
    };
    for (const Case& c : cases) EXPECT_EQ(rc::QuoteText(c.text), c.quoted);
}

TEST(QuoteTextTest, RefusesTextNoScriptCanCarry) {
    const WString refused[] = {
        WString(WIDE("before")) + WIDE('\0') + WIDE("after"),  // NUL ends every resource text
        WString(1, static_cast<WCHAR>(0xD83D)),                 // a lone high surrogate
        WString(1, static_cast<WCHAR>(0xDE00)) + WIDE("x"),    // a lone low surrogate
        WString(1, static_cast<WCHAR>(0xDE00)) + WString(1, static_cast<WCHAR>(0xD83D)),  // the pair reversed
    };
    for (const WString& text : refused) EXPECT_THROW(rc::QuoteText(text), rc::ScriptError);
}

TEST(ManifestTest, ProcessorArchitectureForEachTarget) {
    const std::pair<std::string, std::string> cases[] = {
        {"i686", "x86"}, {"x86", "x86"}, {"x86_64", "amd64"}, {"amd64", "amd64"}, {"*", "*"}, {"arm64", ""}, {"", ""},
    };
    for (const auto& [target, processor] : cases) EXPECT_EQ(rc::ProcessorArchitecture(target), processor) << target;
}

// Styles the compiler would change (it adds WS_CAPTION for a caption, DS_SETFONT for a
// font) and a font without the style that makes the template carry it.
TEST(DialogStatementTest, RefusesStylesTheCompilerWouldChange) {
    DialogTemplate good;
    good.style = WS_POPUP | WS_CAPTION | DS_SHELLFONT;
    good.caption = WIDE("Caption");
    good.fontName = WIDE("MS Shell Dlg");
    EXPECT_NO_THROW(rc::DialogStatement(1, good));

    DialogTemplate noCaptionStyle = good;
    noCaptionStyle.style &= ~WS_CAPTION;
    DialogTemplate noFontStyle = good;
    noFontStyle.style &= ~DS_SETFONT;
    DialogTemplate noFont = good;
    noFont.fontName.clear();
    for (const DialogTemplate& bad : {noCaptionStyle, noFontStyle, noFont})
        EXPECT_THROW(rc::DialogStatement(1, bad), rc::ScriptError);
}

TEST(VersionStatementTest, RefusesBlocksItCannotRead) {
    VersionInfoContent content;
    content.stringTables = {{WIDE("040904B0"), {{WIDE("CompanyName"), WIDE("Quendris")}}}};
    content.translations = std::vector<VersionTranslation>{{0x0409, 1200}};
    const std::vector<BYTE> block = BuildVersionInfoBlock(content);
    EXPECT_NO_THROW(rc::VersionStatement(1, block));

    std::vector<BYTE> cut(block.begin(), block.end() - 8);
    std::vector<BYTE> childTooLong = block;
    childTooLong[0] = static_cast<BYTE>(childTooLong[0] - 4);  // the root shorter than its children
    VersionInfoContent dated = content;
    dated.fixed.dwFileDateLS = 1;  // a date no script statement can give
    VersionInfoContent emptyTranslation = content;
    emptyTranslation.translations = std::vector<VersionTranslation>{};
    for (const auto& bad : {cut, childTooLong, BuildVersionInfoBlock(dated), BuildVersionInfoBlock(emptyTranslation),
                            std::vector<BYTE>{}})
        EXPECT_THROW(rc::VersionStatement(1, bad), rc::ScriptError);
}

// Every shorter copy of a block is refused, and no damaged length makes the reader leave it.
TEST(VersionStatementTest, CutOrDamagedBlocksAreRefusedOrReadWithinThem) {
    VersionInfoContent content;
    content.stringTables = {{WIDE("040904B0"), {{WIDE("CompanyName"), WIDE("Quendris")}, {WIDE("Empty"), WIDE("")}}}};
    content.translations = std::vector<VersionTranslation>{{0x0409, 1200}};
    const std::vector<BYTE> block = BuildVersionInfoBlock(content);
    for (std::size_t size = 0; size < block.size(); ++size) {
        const std::vector<BYTE> cut(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_THROW(rc::VersionStatement(1, cut), rc::ScriptError) << size << " bytes";
    }
    for (std::size_t at = 0; at < block.size(); ++at) {
        for (BYTE value : {BYTE{0}, BYTE{1}, BYTE{0x7F}, BYTE{0xFF}}) {
            std::vector<BYTE> damaged = block;
            damaged[at] = value;
            try {
                rc::VersionStatement(1, damaged);
            } catch (const rc::ScriptError&) {
            }
        }
    }
}

}  // namespace
