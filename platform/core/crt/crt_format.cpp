// printf-style formatting with the Windows runtime's conventions for wide text.
//
// One engine serves both the narrow and the wide format: it walks the format, reads each
// directive (flags, width, precision, length, conversion) and appends the converted text to
// the output. Numbers are converted by the host's snprintf from a rebuilt narrow directive,
// so rounding and padding are the C library's own; strings and %p are done here.
//
// A directive the engine does not know (%n included: it writes through a pointer) cannot be
// skipped safely, since nothing tells how many arguments it would have consumed. The engine
// therefore copies it, and everything after it, literally and reads no further argument.
#include "crt/crt.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

namespace {

// Widths and precisions beyond this are treated as a malformed directive: they could
// only come from a broken format, and honouring them would mean gigabytes of padding.
constexpr int kMaxFieldWidth = 1 << 20;

// The argument list, wrapped so that it can be passed by reference on every ABI.
struct Arguments {
    // The helpers read arguments with va_arg in turn. Sharing one list by reference makes each
    // read advance the same position the engine continues from.
    va_list list;
};

enum class Length { None, Char, Short, Long, LongLong, SizeT, IntMax, PtrDiff, Int64, Int32, LongDouble };

// A width of 0 means none was given.
struct Directive {
    bool leftAlign = false;
    bool plusSign = false;
    bool spaceSign = false;
    bool alternate = false;
    bool zeroPad = false;
    int width = 0;
    int precision = -1;  // -1: none given
    Length length = Length::None;
    bool forceNarrow = false;  // 'h' before s/c/S/C
    bool forceWide = false;    // 'l' or 'w' before s/c/S/C
};

// snprintf's number text is ASCII, so each byte widens to the code unit of the same value.
template <typename Ch>
void AppendAscii(std::basic_string<Ch>& out, std::string_view ascii) {
    for (char c : ascii) out.push_back(static_cast<Ch>(static_cast<unsigned char>(c)));
}

// The width counts code units. Pad applies only to right alignment. For body "ab" and width 5,
// right alignment gives "   ab" and left gives "ab   ". A body at least as long as the width is
// appended unpadded.
template <typename Ch>
void AppendPadded(std::basic_string<Ch>& out, const std::basic_string<Ch>& body, const Directive& d,
                  Ch pad = static_cast<Ch>(' ')) {
    const std::size_t width = static_cast<std::size_t>(d.width);
    if (body.size() >= width) {
        out += body;
        return;
    }
    const std::size_t fill = width - body.size();
    if (d.leftAlign) {
        out += body;
        out.append(fill, static_cast<Ch>(' '));
    } else {
        out.append(fill, pad);
        out += body;
    }
}

// Flags are rebuilt in a fixed order; printf accepts them in any order.
std::string FlagsText(const Directive& d) {
    std::string flags;
    if (d.leftAlign) flags += '-';
    if (d.plusSign) flags += '+';
    if (d.spaceSign) flags += ' ';
    if (d.alternate) flags += '#';
    if (d.zeroPad) flags += '0';
    return flags;
}

// Runs snprintf on a rebuilt directive. The value is passed as the last argument.
template <typename Value>
std::string HostFormat(const Directive& d, const char* lengthText, char conversion, Value value) {
    // Appended piece by piece: GCC 12 at -O3 misreads `"%" + temporary` as an overlapping
    // copy (-Wrestrict, GCC bug 105651).
    std::string directive = "%";
    directive += FlagsText(d);
    if (d.width > 0) directive += std::to_string(d.width);
    if (d.precision >= 0) {
        directive += '.';
        directive += std::to_string(d.precision);
    }
    directive += lengthText;
    directive += conversion;

    // The first call only measures, and needed excludes the terminator, hence the extra byte. For
    // "%5lld" with 42, needed is 5 and the buffer 6. Zero or an error yields empty text.
    const int needed = std::snprintf(nullptr, 0, directive.c_str(), value);
    if (needed <= 0) return {};
    std::vector<char> buffer(static_cast<std::size_t>(needed) + 1);
    std::snprintf(buffer.data(), buffer.size(), directive.c_str(), value);
    return std::string(buffer.data(), static_cast<std::size_t>(needed));
}

// Varargs promote char and short to int, so they are read as int and truncated: %hhd of 300 gives
// 44. Every result widens to long long so one "ll" directive prints them all. None and LongDouble
// read a plain int.
long long ReadSigned(Arguments& args, Length length) {
    switch (length) {
        case Length::Char: return static_cast<signed char>(va_arg(args.list, int));
        case Length::Short: return static_cast<short>(va_arg(args.list, int));
        case Length::Long: return va_arg(args.list, long);
        case Length::LongLong: return va_arg(args.list, long long);
        case Length::SizeT: return static_cast<long long>(va_arg(args.list, std::size_t));
        case Length::IntMax: return static_cast<long long>(va_arg(args.list, std::intmax_t));
        case Length::PtrDiff: return static_cast<long long>(va_arg(args.list, std::ptrdiff_t));
        case Length::Int64: return static_cast<long long>(va_arg(args.list, std::int64_t));
        case Length::Int32: return va_arg(args.list, std::int32_t);
        case Length::None:
        case Length::LongDouble: break;
    }
    return va_arg(args.list, int);
}

// This mirrors ReadSigned: %hu of -1 gives 65535, and %hhu of 300 gives 44.
unsigned long long ReadUnsigned(Arguments& args, Length length) {
    switch (length) {
        case Length::Char: return static_cast<unsigned char>(va_arg(args.list, unsigned int));
        case Length::Short: return static_cast<unsigned short>(va_arg(args.list, unsigned int));
        case Length::Long: return va_arg(args.list, unsigned long);
        case Length::LongLong: return va_arg(args.list, unsigned long long);
        case Length::SizeT: return va_arg(args.list, std::size_t);
        case Length::IntMax: return static_cast<unsigned long long>(va_arg(args.list, std::uintmax_t));
        case Length::PtrDiff: return static_cast<unsigned long long>(va_arg(args.list, std::ptrdiff_t));
        case Length::Int64: return static_cast<unsigned long long>(va_arg(args.list, std::uint64_t));
        case Length::Int32: return va_arg(args.list, std::uint32_t);
        case Length::None:
        case Length::LongDouble: break;
    }
    return va_arg(args.list, unsigned int);
}

// Text of a narrow argument in the output's character type; a byte becomes the code unit of
// the same value, the inverse of crt_narrow.
template <typename Ch>
std::basic_string<Ch> FromNarrowArgument(const char* text, int precision) {
    // A null string prints as "(null)". Reading stops at the NUL or at the precision, whichever
    // comes first.
    if (text == nullptr) text = "(null)";
    std::size_t n = 0;
    while (text[n] != '\0' && (precision < 0 || n < static_cast<std::size_t>(precision))) ++n;
    std::basic_string<Ch> out;
    out.reserve(n);
    // A byte becomes the unit of the same value, so 0xE9 becomes U+00E9.
    for (std::size_t i = 0; i < n; ++i) out.push_back(static_cast<Ch>(static_cast<unsigned char>(text[i])));
    return out;
}

template <typename Ch>
std::basic_string<Ch> FromWideArgument(const WCHAR* text, int precision) {
    if (text == nullptr) text = WIDE("(null)");
    std::size_t n = 0;
    // The precision counts wide units. crt_narrow maps each unit to exactly one byte, so the
    // narrow text has n bytes.
    if (precision < 0) {
        n = std::char_traits<WCHAR>::length(text);  // the whole text: a dumped body is megabytes
    } else {
        while (n < static_cast<std::size_t>(precision) && text[n] != WIDE('\0')) ++n;
    }
    if constexpr (sizeof(Ch) == 1) {
        return crt_narrow(WStringView(text, n));
    } else {
        return WString(text, n);
    }
}

template <typename Ch>
bool IsDigit(Ch c) {
    return c >= static_cast<Ch>('0') && c <= static_cast<Ch>('9');
}

// Reads a decimal number; false when it exceeds the largest field width.
template <typename Ch>
bool ReadNumber(const Ch*& p, int& value) {
    // Digits accumulate until the first non-digit, where p is left. The limit is checked after
    // each digit, so n cannot overflow: "1048577" fails on its last digit. No digits gives 0.
    long long n = 0;
    while (IsDigit(*p)) {
        n = n * 10 + (*p - static_cast<Ch>('0'));
        if (n > kMaxFieldWidth) return false;
        ++p;
    }
    value = static_cast<int>(n);
    return true;
}

template <typename Ch>
std::basic_string<Ch> FormatEngine(const Ch* format, Arguments& args) {
    std::basic_string<Ch> out;
    // A null format yields empty text and reads no argument.
    if (format == nullptr) return out;
    constexpr bool kWideFormat = sizeof(Ch) == 2;

    const Ch* p = format;
    while (*p != Ch{}) {
        if (*p != static_cast<Ch>('%')) {
            out.push_back(*p++);
            continue;
        }
        // `start` keeps the '%' so that giveUp copies the whole directive from there.
        const Ch* start = p++;
        auto giveUp = [&]() {
            // Unknown or malformed directive: the rest is copied literally.
            for (const Ch* q = start; *q != Ch{}; ++q) out.push_back(*q);
        };

        Directive d;
        // Flags may repeat and come in any order.
        for (bool more = true; more;) {
            switch (static_cast<char>(*p)) {
                case '-': d.leftAlign = true; ++p; break;
                case '+': d.plusSign = true; ++p; break;
                case ' ': d.spaceSign = true; ++p; break;
                case '#': d.alternate = true; ++p; break;
                case '0': d.zeroPad = true; ++p; break;
                default: more = false; break;
            }
        }
        // A negative '*' width left-aligns with its magnitude, so -8 gives width 8. INT_MIN cannot
        // be negated, so it becomes an over-limit width and the directive gives up.
        if (*p == static_cast<Ch>('*')) {
            ++p;
            int w = va_arg(args.list, int);
            if (w < 0) {
                d.leftAlign = true;
                w = (w == std::numeric_limits<int>::min()) ? kMaxFieldWidth + 1 : -w;
            }
            if (w > kMaxFieldWidth) {
                giveUp();
                return out;
            }
            d.width = w;
        } else if (!ReadNumber(p, d.width)) {
            giveUp();
            return out;
        }
        // A negative '*' precision means none, as in C. A bare '.' reads no digits and gives
        // precision 0.
        if (*p == static_cast<Ch>('.')) {
            ++p;
            if (*p == static_cast<Ch>('*')) {
                ++p;
                const int prec = va_arg(args.list, int);
                if (prec > kMaxFieldWidth) {
                    giveUp();
                    return out;
                }
                d.precision = prec < 0 ? -1 : prec;
            } else if (!ReadNumber(p, d.precision)) {
                giveUp();
                return out;
            }
        }

        // h and l/w set forceNarrow and forceWide, the character width for s and c. w sets no
        // length, so %wd still reads an int.
        switch (static_cast<char>(*p)) {
            case 'h':
                ++p;
                if (*p == static_cast<Ch>('h')) {
                    ++p;
                    d.length = Length::Char;
                } else {
                    d.length = Length::Short;
                }
                d.forceNarrow = true;
                break;
            case 'l':
                ++p;
                if (*p == static_cast<Ch>('l')) {
                    ++p;
                    d.length = Length::LongLong;
                } else {
                    d.length = Length::Long;
                }
                d.forceWide = true;
                break;
            case 'w': ++p; d.forceWide = true; break;
            case 'z': ++p; d.length = Length::SizeT; break;
            case 'j': ++p; d.length = Length::IntMax; break;
            case 't': ++p; d.length = Length::PtrDiff; break;
            case 'L': ++p; d.length = Length::LongDouble; break;
            case 'I':
                if (p[1] == static_cast<Ch>('6') && p[2] == static_cast<Ch>('4')) {
                    p += 3;
                    d.length = Length::Int64;
                } else if (p[1] == static_cast<Ch>('3') && p[2] == static_cast<Ch>('2')) {
                    p += 3;
                    d.length = Length::Int32;
                } else {
                    ++p;
                    d.length = Length::SizeT;
                }
                break;
            default: break;
        }

        const Ch conversion = *p;
        // A format that ends inside a directive is copied from its '%'.
        if (conversion == Ch{}) {
            giveUp();
            return out;
        }
        ++p;

        switch (static_cast<char>(conversion)) {
            case '%':
                out.push_back(static_cast<Ch>('%'));
                break;
            case 'd':
            case 'i':
                // Every signed value arrives as long long, so the directive always gets "ll"
                // whatever length was written; flags, width and precision are kept.
                AppendAscii(out, HostFormat(d, "ll", 'd', ReadSigned(args, d.length)));
                break;
            case 'u':
            case 'o':
            case 'x':
            case 'X':
                AppendAscii(out, HostFormat(d, "ll", static_cast<char>(conversion), ReadUnsigned(args, d.length)));
                break;
            case 'f':
            case 'F':
            case 'e':
            case 'E':
            case 'g':
            case 'G':
            case 'a':
            case 'A':
                // Only L reads a long double. A float argument arrives promoted to double, and %lf
                // also reads a double.
                if (d.length == Length::LongDouble) {
                    AppendAscii(out, HostFormat(d, "L", static_cast<char>(conversion), va_arg(args.list, long double)));
                } else {
                    AppendAscii(out, HostFormat(d, "", static_cast<char>(conversion), va_arg(args.list, double)));
                }
                break;
            case 'p': {
                // The address prints as exactly 2*sizeof(void*) uppercase hex digits with no
                // prefix, for example 000000000000001A on 64 bits. zeroPad is cleared so any width
                // pads with spaces.
                const auto value = reinterpret_cast<std::uintptr_t>(va_arg(args.list, void*));
                char digits[2 * sizeof(void*) + 1];
                std::snprintf(digits, sizeof digits, "%0*llX", static_cast<int>(2 * sizeof(void*)),
                              static_cast<unsigned long long>(value));
                std::basic_string<Ch> body;
                AppendAscii(body, digits);
                d.zeroPad = false;
                AppendPadded(out, body, d);
                break;
            }
            case 'c':
            case 'C': {
                // %c is the format's own width, %C the other one; h and l/w choose explicitly.
                bool wideArgument = (conversion == static_cast<Ch>('c')) == kWideFormat;
                if (d.forceNarrow) wideArgument = false;
                if (d.forceWide) wideArgument = true;
                // Varargs promote both char and WCHAR to int.
                const int value = va_arg(args.list, int);
                std::basic_string<Ch> body;
                if (!wideArgument) {
                    body.assign(1, static_cast<Ch>(static_cast<unsigned char>(value)));
                } else if constexpr (kWideFormat) {
                    body.assign(1, static_cast<Ch>(static_cast<WCHAR>(value)));
                } else {
                    const WCHAR unit = static_cast<WCHAR>(value);
                    // U+0000 stays one NUL byte, since crt_narrow would give '?'. Units above 0xFF
                    // become '?'.
                    body = unit == WIDE('\0') ? std::string(1, '\0') : crt_narrow(WStringView(&unit, 1));
                }
                AppendPadded(out, body, d);
                break;
            }
            case 's':
            case 'S': {
                // The same width rule as for %c chooses between a narrow and a wide string.
                bool wideArgument = (conversion == static_cast<Ch>('s')) == kWideFormat;
                if (d.forceNarrow) wideArgument = false;
                if (d.forceWide) wideArgument = true;
                std::basic_string<Ch> body =
                    wideArgument ? FromWideArgument<Ch>(va_arg(args.list, const WCHAR*), d.precision)
                                 : FromNarrowArgument<Ch>(va_arg(args.list, const char*), d.precision);
                AppendPadded(out, body, d);
                break;
            }
            default:
                giveUp();
                return out;
        }
    }
    return out;
}

}  // namespace

std::string crt_vformat(const char* format, va_list args) {
    Arguments copy;
    // Formatting works on a copy, so the caller's list is left where it was and the copy is ended
    // before returning.
    va_copy(copy.list, args);
    std::string result = FormatEngine<char>(format, copy);
    va_end(copy.list);
    return result;
}

WString crt_vwformat(const WCHAR* format, va_list args) {
    Arguments copy;
    va_copy(copy.list, args);
    WString result = FormatEngine<WCHAR>(format, copy);
    va_end(copy.list);
    return result;
}

std::string crt_format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string result = crt_vformat(format, args);
    va_end(args);
    return result;
}

WString crt_wformat(const WCHAR* format, ...) {
    va_list args;
    va_start(args, format);
    WString result = crt_vwformat(format, args);
    va_end(args);
    return result;
}
