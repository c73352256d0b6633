// The layer's own additions to the C runtime, the same on every platform: formatting with
// the Windows runtime's conventions for wide text (see crt/crt.h) into strings, narrowing,
// the runtime's exit, and the conversions at the edges of the system.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

#include "crt/wide.h"

// Formatting into strings, of any length.
std::string crt_vformat(const char* format, va_list args);
WString crt_vwformat(const WCHAR* format, va_list args);
std::string crt_format(const char* format, ...);
WString crt_wformat(const WCHAR* format, ...);

// Narrowing as the runtime's default locale does it: U+0001..U+00FF become the byte of the
// same value; any other code unit becomes '?'.
std::string crt_narrow(WStringView text);

// The C runtime's exit: runs the exit handlers and ends the process.
[[noreturn]] void crt_exit(int status);

// Conversions at the edges of the system (files, the engine, the desktop).
namespace text {
std::string ToUtf8(WStringView text);
WString FromUtf8(std::string_view text);  // invalid sequences become U+FFFD
// Appends one code point in UTF-8's form; surrogates too (three bytes), for callers that
// must keep them.
void AppendUtf8(std::string& out, char32_t codePoint);
// Whether text starts with prefix, ASCII letters of text compared without case; prefix is
// given in lower case (scheme names, proxy kinds).
bool StartsWithAsciiNoCase(WStringView text, WStringView lowerPrefix);
}  // namespace text
