/*
 * Checks the text before its first colon: it must have at least two characters, begin with an
 * ASCII letter, and continue with letters, digits, "+", "-" or ".". So "C:\dir" fails and "ab:"
 * passes.
 */
#include "address_scheme.h"

namespace platform::desktop {
namespace {
bool IsAsciiLetter(WCHAR c) { return (c >= WIDE('a') && c <= WIDE('z')) || (c >= WIDE('A') && c <= WIDE('Z')); }
}  // namespace

bool HasAddressScheme(WStringView text) {
    std::size_t colon = text.find(WIDE(':'));
    if (colon == WStringView::npos || colon < 2 || !IsAsciiLetter(text[0])) return false;
    for (std::size_t i = 1; i < colon; ++i) {
        WCHAR c = text[i];
        if (!IsAsciiLetter(c) && !(c >= WIDE('0') && c <= WIDE('9')) && c != WIDE('+') && c != WIDE('-') && c != WIDE('.')) return false;
    }
    return true;
}

}  // namespace platform::desktop
