// The layer's additions to the C runtime that every platform needs: narrowing with the
// runtime's default-locale rules, its exit, and ASCII prefix matching.
#include "crt/crt.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>

std::string crt_narrow(WStringView text) {
    // The default locale maps the first 256 code points to bytes one to one; anything else
    // has no byte, and U+0000 would end the text early. Dumps pass megabytes through here:
    // eight units at a time while all of them are in that range.
    std::string out(text.size(), '\0');
    const WCHAR* from = text.data();
    char* to = out.data();
    const std::size_t n = text.size();
    std::size_t i = 0;
    const auto narrow = [](WCHAR unit) { return unit >= 0x0001 && unit <= 0x00FF ? static_cast<char>(unit) : '?'; };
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

void crt_exit(int status) {
    std::exit(status);
}

bool text::StartsWithAsciiNoCase(WStringView text, WStringView lowerPrefix) {
    if (text.size() < lowerPrefix.size()) return false;
    for (std::size_t i = 0; i < lowerPrefix.size(); ++i) {
        WCHAR c = text[i];
        if (c >= WIDE('A') && c <= WIDE('Z')) c = static_cast<WCHAR>(c - WIDE('A') + WIDE('a'));
        if (c != lowerPrefix[i]) return false;
    }
    return true;
}
