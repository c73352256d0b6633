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
// double quote and a backslash are doubled; tab, line feed and carriage return become \t,
// \n and \r; other control characters, and the second "?" of "??" (which would start a
// trigraph), three-digit octal escapes. Throws ScriptError for NUL, at which every
// resource text ends, and for an unpaired surrogate, which has no UTF-8 form.
std::string QuoteText(WStringView text);

// 0x... in upper-case hexadecimal.
std::string Hex(DWORD value);

}  // namespace rc
