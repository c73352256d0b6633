/*
 * Turns a name a page suggests for a download into a single file name. It keeps only the part
 * after the last slash or backslash, drops control and separator characters, replaces lone
 * surrogates, and trims spaces and dots at both ends. It falls back to "download" when nothing is
 * left. A name whose UTF-8 form is longer than kMaxDownloadNameBytes is cut at a code point
 * boundary, keeping a short extension.
 */
#include "layer/download_file_name.h"

#include <vector>

namespace platform {
namespace {

constexpr std::size_t kMaxExtension = 16;  // ".tar.gz", ".json": longer ones are no extension

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029; }
bool IsTrimmed(char32_t c) { return c == U' ' || c == U'.' || c == 0xA0 || c == 0x3000; }

// UTF-8 length of a code point: U+00E9 takes 2 bytes and U+1F600 takes 4.
std::size_t Utf8Bytes(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

std::vector<char32_t> CodePoints(WStringView text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // A high surrogate and the low one after it make one code point: D83D DE00 gives
            // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;  // a lone surrogate cannot be written as a file name
        }
        out.push_back(c);
    }
    return out;
}

WString Utf16(const std::vector<char32_t>& points) {
    WString out;
    for (char32_t c : points) {
        if (c >= 0x10000) {
            out += static_cast<WCHAR>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<WCHAR>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<WCHAR>(c);
        }
    }
    return out;
}

std::size_t Bytes(const std::vector<char32_t>& points, std::size_t from, std::size_t to) {
    std::size_t bytes = 0;
    for (std::size_t i = from; i < to; ++i) bytes += Utf8Bytes(points[i]);
    return bytes;
}

}  // namespace

WString SafeDownloadFileName(WStringView suggested) {
    if (std::size_t slash = suggested.find_last_of(WIDE("/\\")); slash != WStringView::npos)
        suggested.remove_prefix(slash + 1);
    std::vector<char32_t> name;
    for (char32_t c : CodePoints(suggested))
        if (!IsControl(c)) name.push_back(c);
    std::size_t first = 0, last = name.size();
    while (first < last && IsTrimmed(name[first])) ++first;
    while (last > first && IsTrimmed(name[last - 1])) --last;
    name = std::vector<char32_t>(name.begin() + static_cast<std::ptrdiff_t>(first),
                                 name.begin() + static_cast<std::ptrdiff_t>(last));
    if (name.empty()) return WIDE("download");
    if (Bytes(name, 0, name.size()) <= kMaxDownloadNameBytes) return Utf16(name);
    // Too long: shorten the stem, keep a short extension.
    std::size_t dot = name.size();
    for (std::size_t i = name.size(); i > 0; --i) {
        if (name[i - 1] == U'.') {
            dot = i - 1;
            break;
        }
    }
    // A last dot at the start, or an extension of more than kMaxExtension code points counting its
    // dot, counts as no extension, so the whole name is stem.
    if (dot == 0 || name.size() - dot > kMaxExtension) dot = name.size();
    std::size_t extensionBytes = Bytes(name, dot, name.size());
    std::size_t stemEnd = 0, bytes = 0;
    // The stem takes whole code points while they and the extension fit in the limit, so no
    // character is split; a stem left ending in a space or dot is then trimmed again.
    while (stemEnd < dot && bytes + Utf8Bytes(name[stemEnd]) + extensionBytes <= kMaxDownloadNameBytes)
        bytes += Utf8Bytes(name[stemEnd++]);
    while (stemEnd > 0 && IsTrimmed(name[stemEnd - 1])) --stemEnd;
    std::vector<char32_t> shortened(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(stemEnd));
    shortened.insert(shortened.end(), name.begin() + static_cast<std::ptrdiff_t>(dot), name.end());
    // When no stem character fits, the name becomes "download" followed by the extension.
    if (stemEnd == 0) return WIDE("download") + Utf16(std::vector<char32_t>(name.begin() + static_cast<std::ptrdiff_t>(dot), name.end()));
    return Utf16(shortened);
}

}  // namespace platform
