// The program's one UTF-16 character and string types. The character is the platform's wide
// character: wchar_t on Windows, char16_t elsewhere, two bytes either way. Literals are
// written WIDE("text") and WIDE('c'), which give the matching prefix.
#pragma once

#include <string>
#include <string_view>

#if defined(_WIN32)
using WCHAR = wchar_t;  // as the Windows headers declare it; an alias may be repeated
#define WIDE(literal) L##literal
#else
using WCHAR = char16_t;
#define WIDE(literal) u##literal
#endif
static_assert(sizeof(WCHAR) == 2, "the program's text is UTF-16");

using WString = std::basic_string<WCHAR>;
using WStringView = std::basic_string_view<WCHAR>;
