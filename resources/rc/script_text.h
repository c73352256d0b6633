// Text as a resource script carries it: quoted strings and numbers.
#pragma once

#include <stdexcept>
#include <string>

#include "win32/types.h"

namespace rc {

// Raised for resources a script cannot express; the message says which and why.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text as one quoted script string in UTF-8 (the script declares code page 65001): a
// double quote is doubled, a backslash doubled, tab, line feed and carriage return become
// \t, \n and \r, other control characters three-digit octal escapes. Both resource
// compilers read that back to the same UTF-16. Throws ScriptError for an unpaired surrogate
// (no UTF-8 form) and for NUL, at which every resource text ends.
std::string QuoteText(WStringView text);

// 0x... in upper-case hexadecimal.
std::string Hex(DWORD value);

}  // namespace rc
