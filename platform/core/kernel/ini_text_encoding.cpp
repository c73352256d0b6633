/*
 * Detects which of four encodings a settings file uses and converts its bytes to and from one
 * working form, UTF-8 that can also hold a lone UTF-16 surrogate. A read runs DetectTextEncoding,
 * then DecodeFileText, which drops the byte-order mark and hands back an odd last UTF-16 byte in
 * tail. A write runs EncodeFileText with the same encoding, and the caller must put tail back
 * itself. TextToUtf16 and Utf16ToText use text::FromUtf8 and text::ToUtf8 only for the two UTF-8
 * encodings.
 */
#include "kernel/ini_text_encoding.h"

#include "kernel/code_page_1252.h"
#include "crt/crt.h"

namespace ini {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

bool IsHighSurrogate(WCHAR unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(WCHAR unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// UTF-16 to the document's form: pairs become one four-byte sequence, a lone surrogate its
// own three bytes, so that nothing is lost.
std::string Utf16ToWorkingForm(WStringView units) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (IsHighSurrogate(units[i]) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
            // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, one four-byte
            // sequence; ++i then skips the low surrogate.
            text::AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(units[i]) - 0xD800) << 10) +
                                (static_cast<char32_t>(units[i + 1]) - 0xDC00));
            ++i;
        } else {
            // Reached by units outside the surrogate range and by any surrogate that is not a high
            // one directly followed by a low one.
            text::AppendUtf8(out, units[i]);
        }
    }
    return out;
}

// The inverse. The form is this file's own output, so a broken sequence cannot occur; one
// would read as U+FFFD.
WString WorkingFormToUtf16(std::string_view text) {
    WString out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // Length from the lead byte: 0xE2 gives 3, and a stray continuation byte (0x80 to 0xBF)
        // gives 0, so it is replaced.
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        char32_t cp = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
        bool whole = length != 0 && i + length <= text.size();
        for (std::size_t k = 1; whole && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            whole = IsContinuation(next);
            // Example: E2 82 AC builds 0x02, then 0x82, then 0x20AC.
            cp = (cp << 6) | (next & 0x3F);
        }
        // Only one byte is consumed on failure, so decoding picks up again at the next byte.
        if (!whole || cp > 0x10FFFF) {
            out.push_back(WIDE('\uFFFD'));
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            // 0x1F600 splits back into 0xD800 + 0x3D and 0xDC00 + 0x200, that is D83D DE00.
            out.push_back(static_cast<WCHAR>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<WCHAR>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            // A three-byte lone surrogate decodes to its own unit here, which is what lets it
            // survive the round trip.
            out.push_back(static_cast<WCHAR>(cp));
        }
        i += length;
    }
    return out;
}

bool HasUtf8Form(TextEncoding encoding) {
    return encoding == TextEncoding::Utf8 || encoding == TextEncoding::Utf8WithMark;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The allowed range of the second byte rules out overlong forms, encoded surrogates
        // and code points past U+10FFFF.
        std::size_t length = 0;
        // Example: E0 9F BF, an overlong form of U+07FF, fails because 0x9F is below 0xA0.
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            // Lead bytes 0x80 to 0xC1 and 0xF5 to 0xFF never start a valid sequence.
            return false;
        }
        // A sequence cut short by the end of the input makes the whole input invalid.
        if (i + length > bytes.size()) return false;
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        if (second < low || second > high) return false;
        for (std::size_t k = 2; k < length; ++k) {
            if (!IsContinuation(static_cast<unsigned char>(bytes[i + k]))) return false;
        }
        i += length;
    }
    return true;
}

TextEncoding DetectTextEncoding(std::string_view bytes) {
    // Checked before validity, since a marked file is also valid UTF-8 and the mark must be
    // dropped on reading and written back; an empty file gives Utf8.
    if (bytes.substr(0, kUtf8Mark.size()) == kUtf8Mark) return TextEncoding::Utf8WithMark;
    if (IsValidUtf8(bytes)) return TextEncoding::Utf8;
    // A file starting FF FE always reaches this check, as 0xFF is never valid in UTF-8.
    if (bytes.substr(0, kUtf16LeMark.size()) == kUtf16LeMark) return TextEncoding::Utf16LeWithMark;
    return TextEncoding::Windows1252;
}

std::string DecodeFileText(std::string_view bytes, TextEncoding encoding, std::string& tail) {
    // Cleared first so that only an odd-length UTF-16 file leaves anything in tail.
    tail.clear();
    switch (encoding) {
    case TextEncoding::Utf8: return std::string(bytes);
    case TextEncoding::Utf8WithMark: return std::string(bytes.substr(kUtf8Mark.size()));
    case TextEncoding::Utf16LeWithMark: {
        bytes.remove_prefix(kUtf16LeMark.size());
        WString units;
        units.reserve(bytes.size() / 2);
        // Little-endian pairs: bytes 41 00 give unit 0x0041.
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            units.push_back(static_cast<WCHAR>(static_cast<unsigned char>(bytes[i]) |
                                                  (static_cast<unsigned char>(bytes[i + 1]) << 8)));
        }
        // Example: a mark and five bytes give two units and one byte in tail.
        if (bytes.size() % 2 != 0) tail = std::string(bytes.substr(bytes.size() - 1));
        return Utf16ToWorkingForm(units);
    }
    case TextEncoding::Windows1252: {
        std::string text;
        text.reserve(bytes.size());
        for (const char byte : bytes) text::AppendUtf8(text, codepage::Windows1252ToUnicode(static_cast<unsigned char>(byte)));
        return text;
    }
    }
    // Only reached by a value outside the four enumerators: the bytes pass through unchanged.
    return std::string(bytes);
}

std::string EncodeFileText(std::string_view text, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8: return std::string(text);
    case TextEncoding::Utf8WithMark: return std::string(kUtf8Mark) + std::string(text);
    case TextEncoding::Utf16LeWithMark: {
        const WString units = WorkingFormToUtf16(text);
        std::string bytes(kUtf16LeMark);
        bytes.reserve(bytes.size() + units.size() * 2);
        for (const WCHAR unit : units) {
            // Low byte first, as the reading loop expects: U+20AC becomes AC 20.
            bytes.push_back(static_cast<char>(unit & 0xFF));
            bytes.push_back(static_cast<char>(unit >> 8));
        }
        return bytes;
    }
    case TextEncoding::Windows1252: {
        // A document in this encoding only holds text that fits it; '?' is what Windows
        // itself would write for a character that does not.
        std::string bytes;
        bytes.reserve(text.size());
        for (const WCHAR unit : WorkingFormToUtf16(text)) {
            bytes.push_back(static_cast<char>(codepage::UnicodeToWindows1252(unit).value_or('?')));
        }
        return bytes;
    }
    }
    return std::string(text);
}

WString TextToUtf16(std::string_view text, TextEncoding encoding) {
    return HasUtf8Form(encoding) ? text::FromUtf8(text) : WorkingFormToUtf16(text);
}

std::string Utf16ToText(WStringView text, TextEncoding encoding) {
    return HasUtf8Form(encoding) ? text::ToUtf8(text) : Utf16ToWorkingForm(text);
}

// Stops at the first unit without a byte; empty text fits.
bool FitsWindows1252(WStringView text) {
    for (const WCHAR unit : text) {
        if (!codepage::UnicodeToWindows1252(unit)) return false;
    }
    return true;
}

}  // namespace ini
