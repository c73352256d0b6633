/*
 * Renders wide text as a quoted UTF-8 script string, and renders numbers as hexadecimal. QuoteText
 * walks the text's UTF-16 code units, escapes what the script syntax needs, and joins surrogate
 * pairs into code points before encoding them.
 */
#include "resources/rc/script_text.h"

#include <cstdio>

namespace rc {
namespace {

// UTF-8 by code point range. For example, U+00E9 becomes 0xC3 0xA9 and U+20AC becomes 0xE2 0x82
// 0xAC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool IsHighSurrogate(WCHAR c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(WCHAR c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

std::string QuoteText(WStringView text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const WCHAR c = text[i];
        switch (c) {
        // A quote is doubled rather than backslash-escaped. Each of these cases continues the loop
        // and skips the checks below.
        case WIDE('"'): out += "\"\""; continue;
        case WIDE('\\'): out += "\\\\"; continue;
        case WIDE('\t'): out += "\\t"; continue;
        case WIDE('\n'): out += "\\n"; continue;
        case WIDE('\r'): out += "\\r"; continue;
        default: break;
        }
        if (c == 0) throw ScriptError("text with a NUL character at " + std::to_string(i));
        // "??" would start a trigraph for a preprocessor that still reads them.
        const bool trigraph = c == WIDE('?') && out.back() == '?';
        if (c < 0x20 || c == 0x7F || trigraph) {
            char escape[8];
            // Only codes below 0x80 reach this point, so three octal digits always suffice, up to
            // \177.
            std::snprintf(escape, sizeof escape, "\\%03o", static_cast<unsigned>(c));
            out += escape;
        } else if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            throw ScriptError("text with an unpaired surrogate at " + std::to_string(i));
        } else {
            AppendUtf8(out, c);
        }
    }
    return out + "\"";
}

std::string Hex(DWORD value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
    return text;
}

}  // namespace rc
