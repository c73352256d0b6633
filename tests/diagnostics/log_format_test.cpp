// The text of one log line.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <string>

#include "crt/crt.h"
#include "diagnostics/log_format.h"

namespace {

// FormatLogLine takes a va_list, not "...", so this wrapper gathers the arguments into one for it.
// va_end runs only after the line has been built from them.
LogLine Format(WStringView time, int level, const void* object, const char* format, ...) {
    va_list args;
    va_start(args, format);
    LogLine line = FormatLogLine(time, level, object, format, args);
    va_end(args);
    return line;
}

// The object field for a null pointer is two hex digits per pointer byte: sixteen zeros on a
// 64-bit build and eight on a 32-bit one.
std::string Zeros() { return std::string(2 * sizeof(void*), '0'); }

TEST(LogFormatTest, PrefixIsBrowserTimeLevelAndObjectSeparatedByTabs) {
    const LogLine line = Format(WIDE("14:23:05"), LogLevel::Info, nullptr, "Starting...\n");
    // The prefix and the message come back as separate strings, and the text keeps its "\n"
    // unchanged.
    EXPECT_EQ(line.prefix, "Browser: 14:23:05: \tInfo:\t" + Zeros() + "\t");
    EXPECT_EQ(line.text, "Starting...\n");
}

TEST(LogFormatTest, TheObjectIsWrittenAsUppercaseHexadecimalOfPointerWidth) {
    const void* object = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(0xABCDEF12u));
    // The value is padded on the left to the pointer's width. On a 64-bit build that is 16 - 8 = 8
    // zeros before ABCDEF12, and on a 32-bit build there are none.
    const std::string expected = std::string(2 * sizeof(void*) - 8, '0') + "ABCDEF12";
    EXPECT_EQ(Format(WIDE("t"), LogLevel::Debug, object, "").prefix, "Browser: t: \tDebug:\t" + expected + "\t");
}

TEST(LogFormatTest, LevelWordsComeFromTheTableAndOtherLevelsAsNumbers) {
    struct Case {
        int level;
        const char* word;
    };
    // Only levels 0 to 3 have words. Anything else, whether negative or large, is printed as its
    // decimal number.
    const Case cases[] = {{0, "Debug"}, {1, "Info"}, {2, "Warning"}, {3, "Error"}, {4, "4"}, {-1, "-1"}, {1000, "1000"}};
    for (const Case& c : cases) EXPECT_EQ(LogLevelWord(c.level), c.word) << c.level;
}

TEST(LogFormatTest, WideArgumentsAreNarrowedAndCharactersBeyondLatin1BecomeQuestionMarks) {
    struct Case {
        WString argument;
        std::string expected;
    };
    const Case cases[] = {
        {WIDE("plain"), "plain"},
        {WIDE("caf\u00E9 \u00FF"), "caf\xE9 \xFF"},
        {WIDE("\u0100"), "?"},
        {WIDE("a\u4E2Db"), "a?b"},
        {WIDE("\U0001F600"), "??"},         // a surrogate pair is two characters
        {WIDE("\xD800x"), "?x"},            // a lone surrogate
        {WIDE(""), ""},
    };
    for (const Case& c : cases) {
        // "%S" takes a wide argument and narrows it one UTF-16 unit at a time. Units up to 0xFF
        // become that byte and every other unit becomes "?".
        const LogLine line = Format(WIDE("t"), LogLevel::Info, nullptr, "[%S]\n", c.argument.c_str());
        EXPECT_EQ(line.text, "[" + c.expected + "]\n") << text::ToUtf8(c.argument);
    }
}

TEST(LogFormatTest, TheTimeIsNarrowedLikeAnyWideText) {
    EXPECT_EQ(Format(WIDE("1\u4E2D2"), LogLevel::Info, nullptr, "").prefix, "Browser: 1?2: \tInfo:\t" + Zeros() + "\t");
}

TEST(LogFormatTest, NarrowArgumentsAreCopiedAsTheyAre) {
    // "%s" bytes pass through untouched, so the two UTF-8 bytes of "é" stay two bytes and are not
    // narrowed or re-encoded.
    EXPECT_EQ(Format(WIDE("t"), LogLevel::Info, nullptr, "%s %d %S\n", "\xC3\xA9", -7, WIDE("w")).text, "\xC3\xA9 -7 w\n");
}

}  // namespace
