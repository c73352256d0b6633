/*
 * Converts profile integers between int and decimal wide text. Parsing reads a leading signed
 * number and rejects anything outside int's range. Formatting widens the digits of std::to_string
 * one character at a time.
 */
#include "afx/profile_integer.h"

#include <cstdint>
#include <limits>

namespace ini {

std::optional<int> ParseProfileInteger(WStringView value) {
    std::size_t position = 0;
    bool negative = false;
    if (position < value.size() && (value[position] == WIDE('+') || value[position] == WIDE('-'))) {
        negative = value[position] == WIDE('-');
        ++position;
    }
    const std::size_t firstDigit = position;
    std::int64_t magnitude = 0;
    // kLimit is 2147483648, the magnitude of INT_MIN. Checking it after each digit keeps magnitude
    // far from int64 overflow. "-2147483648" passes, while "2147483648" passes this loop and then
    // fails the check after it.
    constexpr std::int64_t kLimit = static_cast<std::int64_t>(std::numeric_limits<int>::max()) + 1;
    while (position < value.size() && value[position] >= WIDE('0') && value[position] <= WIDE('9')) {
        magnitude = magnitude * 10 + (value[position] - WIDE('0'));
        if (magnitude > kLimit) return std::nullopt;
        ++position;
    }
    if (position == firstDigit) return std::nullopt;
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(signedValue);
}

WString FormatProfileInteger(int value) {
    const std::string digits = std::to_string(value);
    return WString(digits.begin(), digits.end());
}

}  // namespace ini
