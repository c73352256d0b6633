// UTF-16 <-> UTF-8 at the edges of the system. Broken input never stops a conversion:
// each ill-formed piece becomes U+FFFD, as the Unicode standard recommends.
#include "crt/crt.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Puts cp at out[at], one or two units, and moves at past them.
void PutUtf16(WString& out, std::size_t& at, char32_t cp) {
    if (cp < 0x10000) {
        out[at++] = static_cast<WCHAR>(cp);
    } else {
        cp -= 0x10000;
        out[at++] = static_cast<WCHAR>(0xD800 + (cp >> 10));
        out[at++] = static_cast<WCHAR>(0xDC00 + (cp & 0x3FF));
    }
}

bool IsContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

}  // namespace

namespace text {

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string ToUtf8(WStringView input) {
    std::string out;
    out.reserve(input.size());
    for (std::size_t i = 0; i < input.size(); ++i) {
        const WCHAR unit = input[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < input.size() && input[i + 1] >= 0xDC00 &&
            input[i + 1] <= 0xDFFF) {
            const char32_t cp = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                                (static_cast<char32_t>(input[i + 1]) - 0xDC00);
            AppendUtf8(out, cp);
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            AppendUtf8(out, kReplacement);  // a surrogate without its partner
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

WString FromUtf8(std::string_view input) {
    // No byte gives more than one unit (four bytes give two), so the text is sized once and
    // filled by index: pages of megabytes come through here, mostly ASCII.
    WString out(input.size(), WIDE('\0'));
    std::size_t at = 0;
    std::size_t i = 0;
    while (i < input.size()) {
        const auto lead = static_cast<unsigned char>(input[i]);
        if (lead < 0x80) {  // a run of ASCII, widened eight bytes at a time where it can
            const auto* from = reinterpret_cast<const unsigned char*>(input.data());
            WCHAR* to = out.data();
            const std::size_t end = input.size();
            while (std::endian::native == std::endian::little && end - i >= 8) {
                std::uint64_t bytes;
                std::memcpy(&bytes, from + i, 8);
                if (bytes & 0x8080808080808080u) break;
                // Each byte of four becomes the low byte of a unit.
                const auto widen = [](std::uint64_t four) {
                    return (four & 0xFFu) | ((four & 0xFF00u) << 8) | ((four & 0xFF0000u) << 16) |
                           ((four & 0xFF000000u) << 24);
                };
                const std::uint64_t units[2] = {widen(bytes & 0xFFFFFFFFu), widen(bytes >> 32)};
                std::memcpy(to + at, units, 16);
                at += 8;
                i += 8;
            }
            while (i < end && from[i] < 0x80) to[at++] = from[i++];
            continue;
        }
        // Length of the sequence and the allowed range of its second byte, which rules out
        // overlong forms, encoded surrogates and code points past U+10FFFF.
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        char32_t cp = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            cp = lead & 0x0F;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            cp = lead & 0x07;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            PutUtf16(out, at, kReplacement);
            ++i;
            continue;
        }
        std::size_t taken = 1;
        bool valid = true;
        while (taken < length) {
            if (i + taken >= input.size()) {
                valid = false;
                break;
            }
            const auto b = static_cast<unsigned char>(input[i + taken]);
            const bool inRange = taken == 1 ? (b >= low && b <= high) : IsContinuation(b);
            if (!inRange) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (b & 0x3F);
            ++taken;
        }
        // An incomplete sequence is one replacement; the byte that broke it starts anew.
        PutUtf16(out, at, valid ? cp : kReplacement);
        i += taken;
    }
    out.resize(at);
    if (at < out.capacity() / 2) out.shrink_to_fit();  // text of mostly three-byte characters
    return out;
}

}  // namespace text
