// Wide string helpers and narrowing with the runtime's default-locale rules.
#include "crt/crt.h"

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

std::string crt_narrow(std::u16string_view text) {
    // The default locale maps the first 256 code points to bytes one to one; anything else
    // has no byte, and U+0000 would end the text early. Dumps pass megabytes through here:
    // eight units at a time while all of them are in that range.
    std::string out(text.size(), '\0');
    const char16_t* from = text.data();
    char* to = out.data();
    const std::size_t n = text.size();
    std::size_t i = 0;
    const auto narrow = [](char16_t unit) { return unit >= 0x0001 && unit <= 0x00FF ? static_cast<char>(unit) : '?'; };
    const auto allBytes = [](std::uint64_t units) {  // four units, none 0 and none above 0xFF
        constexpr std::uint64_t kOnes = 0x0001000100010001u, kHighBits = 0x8000800080008000u;
        return (units & 0xFF00FF00FF00FF00u) == 0 && ((units - kOnes) & ~units & kHighBits) == 0;
    };
    for (; n - i >= 8; i += 8) {
        std::uint64_t first, second;
        std::memcpy(&first, from + i, 8);
        std::memcpy(&second, from + i + 4, 8);
        if (std::endian::native == std::endian::little && allBytes(first) && allBytes(second)) {
            // The low byte of each unit, packed side by side.
            const auto pack = [](std::uint64_t units) {
                return (units & 0xFFu) | ((units >> 8) & 0xFF00u) | ((units >> 16) & 0xFF0000u) |
                       ((units >> 24) & 0xFF000000u);
            };
            const std::uint64_t bytes = pack(first) | (pack(second) << 32);
            std::memcpy(to + i, &bytes, 8);
        } else {
            for (std::size_t k = 0; k < 8; ++k) to[i + k] = narrow(from[i + k]);
        }
    }
    for (; i < n; ++i) to[i] = narrow(from[i]);
    return out;
}

std::size_t wcslen(const char16_t* text) {
    if (text == nullptr) return 0;
    std::size_t n = 0;
    while (text[n] != u'\0') ++n;
    return n;
}

namespace {

char16_t FoldAsciiCase(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

template <typename Fold>
int CompareWide(const char16_t* a, const char16_t* b, Fold fold) {
    if (a == nullptr || b == nullptr) return (a == b) ? 0 : (a == nullptr ? -1 : 1);
    for (;; ++a, ++b) {
        const char16_t ca = fold(*a);
        const char16_t cb = fold(*b);
        if (ca != cb) return ca < cb ? -1 : 1;
        if (ca == u'\0') return 0;
    }
}

}  // namespace

int wcscmp(const char16_t* a, const char16_t* b) {
    return CompareWide(a, b, [](char16_t c) { return c; });
}

int _wcsicmp(const char16_t* a, const char16_t* b) {
    return CompareWide(a, b, FoldAsciiCase);
}

int wcscpy_s(char16_t* destination, std::size_t size, const char16_t* source) {
    if (destination == nullptr || size == 0) return EINVAL;
    if (source == nullptr) {
        destination[0] = u'\0';
        return EINVAL;
    }
    const std::size_t length = wcslen(source);
    if (length >= size) {
        destination[0] = u'\0';
        return ERANGE;
    }
    std::memmove(destination, source, (length + 1) * sizeof(char16_t));
    return 0;
}

void crt_exit(int status) {
    std::exit(status);
}

bool text::StartsWithAsciiNoCase(std::u16string_view text, std::u16string_view lowerPrefix) {
    if (text.size() < lowerPrefix.size()) return false;
    for (std::size_t i = 0; i < lowerPrefix.size(); ++i) {
        char16_t c = text[i];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != lowerPrefix[i]) return false;
    }
    return true;
}
