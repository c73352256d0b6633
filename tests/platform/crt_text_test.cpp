// Narrowing, wide string helpers and the UTF-8 edge conversions.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "crt/crt.h"
#include "crt/html_escape.h"

namespace {

TEST(CrtText, NarrowKeepsTheFirst256CodePointsAndMarksTheRest) {
    EXPECT_EQ(crt_narrow(WIDE("plain")), "plain");
    EXPECT_EQ(crt_narrow(WIDE("\u0001\u007F\u0080\u00FF")), "\x01\x7F\x80\xFF");
    EXPECT_EQ(crt_narrow(WIDE("\u0100\u20AC")), "??");
    EXPECT_EQ(crt_narrow(WString(WIDE("a\0b"), 3)), "a?b");
    EXPECT_EQ(crt_narrow(WIDE("\U0001F600")), "??");  // each surrogate is its own unit
}

// Long texts go through eight units at a time: every position of an odd unit within and
// around such a block must come out as it does alone.
TEST(CrtText, NarrowAndWidenLongTextsWithOddUnitsAnywhere) {
    const WString base = WIDE("0123456789abcdefghijklmnopqrstuv");  // 32 units, four blocks
    const std::vector<std::pair<WCHAR, char>> odd = {{WIDE('\0'), '?'}, {WIDE('\u0100'), '?'}, {WIDE('\u00FF'), '\xFF'},
                                                        {WIDE('\u0001'), '\x01'}, {WIDE('\u8000'), '?'}};
    for (const auto& [unit, narrowed] : odd) {
        for (std::size_t at = 0; at < base.size(); ++at) {
            WString wide = base;
            wide[at] = unit;
            std::string expected(base.begin(), base.end());
            expected[at] = narrowed;
            EXPECT_EQ(crt_narrow(wide), expected) << "unit " << static_cast<unsigned>(unit) << " at " << at;
        }
    }

    const std::string ascii = "<p>The quick brown fox jumps over</p>\n";  // 37 bytes
    const std::vector<std::pair<std::string, WString>> pieces = {
        {"\xC3\xA9", WIDE("\u00E9")}, {"\xF0\x9F\x98\x80", WIDE("\U0001F600")}, {"\x80", WIDE("\uFFFD")}, {"\xE2\x82", WIDE("\uFFFD")}};
    for (const auto& [utf8, expected16] : pieces) {
        for (std::size_t at = 0; at <= ascii.size(); ++at) {
            const std::string text = ascii.substr(0, at) + utf8 + ascii.substr(at);
            const WString expected =
                WString(ascii.begin(), ascii.begin() + static_cast<std::ptrdiff_t>(at)) + expected16 +
                WString(ascii.begin() + static_cast<std::ptrdiff_t>(at), ascii.end());
            EXPECT_EQ(text::FromUtf8(text), expected) << "piece of " << utf8.size() << " bytes at " << at;
        }
    }
}

TEST(CrtText, Comparisons) {
    EXPECT_EQ(wcslen(WIDE("")), 0u);
    EXPECT_EQ(wcslen(WIDE("logs")), 4u);
    EXPECT_EQ(wcscmp(WIDE("URL"), WIDE("URL")), 0);
    EXPECT_LT(wcscmp(WIDE("URL"), WIDE("url")), 0);
    EXPECT_GT(wcscmp(WIDE("b"), WIDE("a")), 0);
    EXPECT_LT(wcscmp(WIDE("ab"), WIDE("abc")), 0);

    struct Case {
        const WCHAR* a;
        const WCHAR* b;
        bool same;
    };
    const std::vector<Case> caseless = {
        {WIDE("URL"), WIDE("url"), true},       {WIDE("-Url"), WIDE("-uRL"), true},  {WIDE("LOGS"), WIDE("logs"), true},
        {WIDE("k"), WIDE("K"), true},           {WIDE("log"), WIDE("logs"), false},  {WIDE("URL=x"), WIDE("URL"), false},
        {WIDE("\u00C9"), WIDE("\u00E9"), false},  // only A-Z fold
        {WIDE("["), WIDE("{"), false},            // no folding outside letters
    };
    for (const auto& c : caseless) {
        EXPECT_EQ(_wcsicmp(c.a, c.b) == 0, c.same) << text::ToUtf8(c.a) << " vs " << text::ToUtf8(c.b);
    }
    // Folding is to lower case: 'A' compares as 'a' (0x61), which sorts after '_' (0x5F).
    EXPECT_GT(_wcsicmp(WIDE("A"), WIDE("_")), 0);
}

TEST(CrtText, CopyFailsWholeWhenItDoesNotFit) {
    WCHAR buffer[5] = {WIDE('#'), WIDE('#'), WIDE('#'), WIDE('#'), WIDE('#')};
    EXPECT_EQ(wcscpy_s(buffer, 5, WIDE("abcd")), 0);
    EXPECT_EQ(WString(buffer), WIDE("abcd"));

    EXPECT_NE(wcscpy_s(buffer, 4, WIDE("abcd")), 0);
    EXPECT_EQ(buffer[0], WIDE('\0'));
    EXPECT_EQ(buffer[4], WIDE('\0'));  // untouched from before, beyond size

    EXPECT_EQ(wcscpy_s(buffer, 5, nullptr), EINVAL);
    EXPECT_EQ(buffer[0], WIDE('\0'));
    EXPECT_EQ(wcscpy_s(nullptr, 5, WIDE("x")), EINVAL);
}

TEST(CrtText, Utf8RoundTripAndRepair) {
    const WString sample = WIDE("A\u00E9\u20AC\U0001F600z");
    EXPECT_EQ(text::ToUtf8(sample), "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z");
    EXPECT_EQ(text::FromUtf8(text::ToUtf8(sample)), sample);

    struct Case {
        const char* what;
        std::string utf8;
        WString expected;
    };
    const std::vector<Case> broken = {
        {"stray continuation", "a\x80z", WIDE("a\uFFFDz")},
        {"truncated sequence at end", "a\xE2\x82", WIDE("a\uFFFD")},
        {"truncated sequence mid-text", "\xE2\x82z", WIDE("\uFFFDz")},
        {"overlong slash", "\xC0\xAF", WIDE("\uFFFD\uFFFD")},
        {"overlong three-byte", "\xE0\x80\xAF", WIDE("\uFFFD\uFFFD\uFFFD")},
        {"encoded surrogate", "\xED\xA0\x80", WIDE("\uFFFD\uFFFD\uFFFD")},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", WIDE("\uFFFD\uFFFD\uFFFD\uFFFD")},
        {"invalid lead", "\xFF", WIDE("\uFFFD")},
        {"largest code point", "\xF4\x8F\xBF\xBF", WIDE("\U0010FFFF")},
    };
    for (const auto& c : broken) EXPECT_EQ(text::FromUtf8(c.utf8), c.expected) << c.what;

    EXPECT_EQ(text::ToUtf8(WString(1, WCHAR{0xD800})), "\xEF\xBF\xBD");
    EXPECT_EQ(text::ToUtf8(WString{WCHAR{0xDC00}, WIDE('x')}), "\xEF\xBF\xBDx");
    EXPECT_EQ(text::ToUtf8(WString{WCHAR{0xD83D}, WCHAR{0xD83D}, WCHAR{0xDE00}}),
              "\xEF\xBF\xBD\xF0\x9F\x98\x80");
}

// The program's own pages put titles and addresses into markup: whatever they hold stays text,
// between tags and inside quoted attribute values, and no null character reaches the page.
TEST(CrtText, EscapedHtmlIsTheSameTextInAnElementOrAnAttribute) {
    struct Case {
        const char* what;
        WString text;
        WString escaped;
    };
    const Case cases[] = {
        {"plain", WIDE("Home page"), WIDE("Home page")},
        {"empty", WIDE(""), WIDE("")},
        {"markup", WIDE("<img src=x onerror=alert(1)>"), WIDE("&lt;img src=x onerror=alert(1)&gt;")},
        {"quotes end an attribute", WIDE("a\" b='c'"), WIDE("a&quot; b=&#39;c&#39;")},
        {"a reference stays literal", WIDE("Tom &amp; Jerry &#60;"), WIDE("Tom &amp;amp; Jerry &amp;#60;")},
        {"null inside", WString(WIDE("a\0b"), 3), WIDE("a\uFFFDb")},
        {"null at the ends", WString(WIDE("\0x\0"), 3), WIDE("\uFFFDx\uFFFD")},
        {"nulls only", WString(2, WIDE('\0')), WIDE("\uFFFD\uFFFD")},
        {"null next to markup", WString(WIDE("<\0script>"), 9), WIDE("&lt;\uFFFDscript&gt;")},
        {"non-ASCII and pairs untouched", WIDE("s\u00EFte \U0001F600"), WIDE("s\u00EFte \U0001F600")},
    };
    for (const Case& c : cases) {
        const WString escaped = text::EscapeHtml(c.text);
        EXPECT_EQ(text::ToUtf8(escaped), text::ToUtf8(c.escaped)) << c.what;
        EXPECT_EQ(escaped.find(WIDE('\0')), WString::npos) << c.what;
    }
}

}  // namespace
