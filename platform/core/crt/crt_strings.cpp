// The C runtime's wide string helpers, where the host's runtime has none for UTF-16.
#include "crt/crt.h"

#include <cerrno>
#include <cstring>

// Counts units up to the terminator; a null pointer counts as 0.
std::size_t wcslen(const WCHAR* text) {
    if (text == nullptr) return 0;
    std::size_t n = 0;
    while (text[n] != WIDE('\0')) ++n;
    return n;
}

namespace {

// Only A to Z fold; every other unit, non-ASCII letters included, compares as it is.
WCHAR FoldAsciiCase(WCHAR c) {
    return (c >= WIDE('A') && c <= WIDE('Z')) ? static_cast<WCHAR>(c - WIDE('A') + WIDE('a')) : c;
}

template <typename Fold>
int CompareWide(const WCHAR* a, const WCHAR* b, Fold fold) {
    // A null pointer sorts before any string, and two nulls are equal.
    if (a == nullptr || b == nullptr) return (a == b) ? 0 : (a == nullptr ? -1 : 1);
    for (;; ++a, ++b) {
        const WCHAR ca = fold(*a);
        const WCHAR cb = fold(*b);
        // Units compare as unsigned values after folding: folded, '_' (0x5F) sorts before 'A' (as
        // 'a', 0x61); unfolded, it sorts after.
        if (ca != cb) return ca < cb ? -1 : 1;
        if (ca == WIDE('\0')) return 0;
    }
}

}  // namespace

int wcscmp(const WCHAR* a, const WCHAR* b) {
    return CompareWide(a, b, [](WCHAR c) { return c; });
}

int _wcsicmp(const WCHAR* a, const WCHAR* b) {
    return CompareWide(a, b, FoldAsciiCase);
}

int wcscpy_s(WCHAR* destination, std::size_t size, const WCHAR* source) {
    if (destination == nullptr || size == 0) return EINVAL;
    if (source == nullptr) {
        destination[0] = WIDE('\0');
        return EINVAL;
    }
    const std::size_t length = wcslen(source);
    // The terminator needs a unit too: "abc" into size 3 gives ERANGE and an empty destination.
    if (length >= size) {
        destination[0] = WIDE('\0');
        return ERANGE;
    }
    std::memmove(destination, source, (length + 1) * sizeof(WCHAR));
    return 0;
}

int swprintf_s(WCHAR* buffer, std::size_t size, const WCHAR* format, ...) {
    if (buffer == nullptr || size == 0) return -1;
    va_list args;
    va_start(args, format);
    const WString text = crt_vwformat(format, args);
    va_end(args);
    if (format == nullptr || text.size() >= size) {
        // As the secure runtime does: nothing half-written, an empty string instead.
        buffer[0] = WIDE('\0');
        return -1;
    }
    // Fits only with room for the terminator, so size 5 takes at most four units; the return
    // excludes the terminator.
    std::memcpy(buffer, text.data(), text.size() * sizeof(WCHAR));
    buffer[text.size()] = WIDE('\0');
    return static_cast<int>(text.size());
}
