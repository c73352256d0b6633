// The runtime's formatter: narrow and wide formats, the wide-text conventions, and safety.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "crt/crt.h"
#include "support/wine.h"

namespace {

// The zeros that pad a pointer of this build before its last `digits` digits.
std::string Zeros(std::size_t digits) { return std::string(2 * sizeof(void*) - digits, '0'); }

// "[text]" with text right-aligned in width columns. Appended, not `"[" + temporary`: GCC 12
// at -O3 takes that for an overlapping copy (-Wrestrict, GCC bug 105651).
std::string Padded(std::size_t width, const std::string& text) {
    std::string padded = "[";
    padded.append(width - text.size(), ' ');
    padded += text;
    padded += ']';
    return padded;
}

struct NarrowCase {
    const char* what;
    std::string actual;
    std::string expected;
};

TEST(CrtFormat, NarrowConversions) {
    const std::vector<NarrowCase> cases = {
        {"plain text", crt_format("Starting...\n"), "Starting...\n"},
        {"percent", crt_format("100%%"), "100%"},
        {"signed", crt_format("%d|%i|%d", 42, -7, INT_MIN), "42|-7|-2147483648"},
        {"unsigned", crt_format("%u", 4294967295u), "4294967295"},
        {"hex", crt_format("%x %X %#x", 255u, 255u, 255u), "ff FF 0xff"},
        {"long", crt_format("%ld", -1234567890L), "-1234567890"},
        {"long long", crt_format("%lld %llu", LLONG_MIN, ULLONG_MAX),
         "-9223372036854775808 18446744073709551615"},
        {"64-bit Windows length", crt_format("%I64d %I64u", std::int64_t{-5}, std::uint64_t{5}), "-5 5"},
        {"size_t", crt_format("%zu", std::size_t{12345}), "12345"},
        {"short wraps", crt_format("%hd %hu", 70000, 70000), "4464 4464"},
        {"width", crt_format("[%5d][%-5d][%05d]", 42, 42, 42), "[   42][42   ][00042]"},
        {"plus and space", crt_format("%+d % d", 5, 5), "+5  5"},
        {"precision on integer", crt_format("%.3d", 7), "007"},
        {"star width and precision", crt_format("[%*.*d]", 6, 3, 7), "[   007]"},
        {"negative star width aligns left", crt_format("[%*d]", -4, 1), "[1   ]"},
        {"negative star precision is ignored", crt_format("[%.*f]", -1, 1.5), "[1.500000]"},
        {"char", crt_format("%c%c", 'o', 'k'), "ok"},
        {"char with width", crt_format("[%3c]", 'x'), "[  x]"},
        {"fixed", crt_format("%f %.2f %8.3f", 1.5, 3.14159, -2.0), "1.500000 3.14   -2.000"},
        {"exponent", crt_format("%e %.1E", 12345.678, 0.00012), "1.234568e+04 1.2E-04"},
        {"general", crt_format("%g %g", 0.0001, 1e20), "0.0001 1e+20"},
        {"narrow string", crt_format("%s|%5s|%-5s|%.2s", "abc", "ab", "ab", "abcdef"), "abc|   ab|ab   |ab"},
        {"wide string with %S", crt_format("%S", WIDE("Wide")), "Wide"},
        {"wide string narrowed", crt_format("%S", WIDE("Gr\u00FC\u00DFe \u20AC")), "Gr\xFC\xDF" "e ?"},
        {"wide string precision", crt_format("%.3S", WIDE("abcdef")), "abc"},
        {"explicit wide %ls", crt_format("%ls", WIDE("x")), "x"},
        {"explicit narrow %hs", crt_format("%hs", "y"), "y"},
        {"wide char %C", crt_format("%C", static_cast<int>(WIDE('\u00E9'))), "\xE9"},
        {"null strings", crt_format("%s %S", static_cast<const char*>(nullptr),
                                    static_cast<const WCHAR*>(nullptr)),
         "(null) (null)"},
        {"pointer", crt_format("%p", reinterpret_cast<void*>(std::uintptr_t{0xABCDEF})), Zeros(6) + "ABCDEF"},
        {"null pointer", crt_format("%p", static_cast<void*>(nullptr)), Zeros(0)},
        {"pointer with width", crt_format("[%18p]", reinterpret_cast<void*>(std::uintptr_t{1})),
         Padded(18, Zeros(1) + "1")},
        {"log prefix", crt_format("Browser: %S: \t%s:\t%p\t", WIDE("14:23:05"), "Info", static_cast<void*>(nullptr)),
         "Browser: 14:23:05: \tInfo:\t" + Zeros(0) + "\t"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
}

TEST(CrtFormat, UnknownOrBrokenDirectivesAreCopiedLiterallyAndStopArgumentReading) {
    const std::vector<NarrowCase> cases = {
        {"unknown conversion", crt_format("a %y b %s", "never read"), "a %y b %s"},
        {"%n never writes", crt_format("x%n y", static_cast<int*>(nullptr)), "x%n y"},
        {"dangling percent", crt_format("50%"), "50%"},
        {"dangling flags", crt_format("50%-"), "50%-"},
        {"absurd width", crt_format("[%99999999999d]", 1), "[%99999999999d]"},
        {"absurd star width", crt_format("[%*d]", INT_MAX, 1), "[%*d]"},
        {"text before a broken directive survives", crt_format("%d then %q", 3), "3 then %q"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
}

struct WideCase {
    const char* what;
    WString actual;
    WString expected;
};

TEST(CrtFormat, WideConversions) {
    const std::vector<WideCase> cases = {
        {"wide %s", crt_wformat(WIDE("%s!"), WIDE("wide")), WIDE("wide!")},
        {"narrow %S", crt_wformat(WIDE("%S!"), "narrow"), WIDE("narrow!")},
        {"narrow bytes widen one to one", crt_wformat(WIDE("%S"), "\xE9"), WIDE("\u00E9")},
        {"wide text keeps any code unit", crt_wformat(WIDE("%s"), WIDE("\u20AC\U0001F600")), WIDE("\u20AC\U0001F600")},
        {"numbers", crt_wformat(WIDE("%d-%04X-%.1f"), -3, 0xBEEFu, 2.25), WIDE("-3-BEEF-2.2")},
        {"query path", crt_wformat(WIDE("\\StringFileInfo\\%02X%02X%02X%02X\\%s"), 0x04, 0x09, 0x04, 0xB0, WIDE("CompanyName")),
         WIDE("\\StringFileInfo\\040904B0\\CompanyName")},
        {"language path", crt_wformat(WIDE("\\StringFileInfo\\%04X04B0\\%s"), 0x0407, WIDE("X")), WIDE("\\StringFileInfo\\040704B0\\X")},
        {"entry text", crt_wformat(WIDE(" %s %s %s %s "), WIDE("N"), WIDE("\\-\\"), WIDE("U"), WIDE("\\-\\")), WIDE(" N \\-\\ U \\-\\ ")},
        {"wide %c, narrow %C", crt_wformat(WIDE("%c%C"), static_cast<int>(WIDE('\u0101')), 'b'), WIDE("\u0101b")},
        {"wide %p", crt_wformat(WIDE("%p"), reinterpret_cast<void*>(std::uintptr_t{0x1F})),
         WString(2 * sizeof(void*) - 2, WIDE('0')) + WIDE("1F")},
        {"wide unknown conversion", crt_wformat(WIDE("ok %k %s"), WIDE("never")), WIDE("ok %k %s")},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
}

TEST(CrtFormat, SwprintfNeverWritesPastTheBuffer) {
    WCHAR buffer[8];
    for (auto& c : buffer) c = WIDE('#');

    EXPECT_EQ(swprintf_s(buffer, 6, WIDE("%s"), WIDE("abcde")), 5);
    EXPECT_EQ(WString(buffer), WIDE("abcde"));

    for (auto& c : buffer) c = WIDE('#');
    EXPECT_EQ(swprintf_s(buffer, 6, WIDE("%s"), WIDE("abcdef")), -1);  // needs 7 with the terminator
    EXPECT_EQ(buffer[0], WIDE('\0'));
    EXPECT_EQ(buffer[6], WIDE('#'));
    EXPECT_EQ(buffer[7], WIDE('#'));

    EXPECT_EQ(swprintf_s(buffer, 0, WIDE("x")), -1);
    EXPECT_EQ(buffer[6], WIDE('#'));
}

TEST(CrtFormat, SwprintfRefusesANullBuffer) {
    SKIP_UNDER_WINE("swprintf_s formats for a null buffer and returns the length");
    EXPECT_EQ(swprintf_s(nullptr, 8, WIDE("x")), -1);
}

}  // namespace
