// The C runtime as the system's code uses it, with the Windows runtime's conventions for
// wide text: wchar is UTF-16 (WCHAR); in a narrow format %S takes a wide string, in a
// wide format %s takes a wide string and %S a narrow one; %p writes the pointer as
// uppercase hexadecimal digits, zero-padded to the pointer's width.
#pragma once

#include <cstddef>

#include "crt/extensions.h"
#include "win32/types.h"

// Formatting into a buffer: never writes more than the buffer holds and always terminates
// it; returns the number of characters written without the terminator, or -1 when the text
// did not fit.
int swprintf_s(WCHAR* buffer, std::size_t size, const WCHAR* format, ...);

// Wide string helpers.
std::size_t wcslen(const WCHAR* text);
int wcscmp(const WCHAR* a, const WCHAR* b);
int _wcsicmp(const WCHAR* a, const WCHAR* b);  // ignores the case of A-Z only
int wcscpy_s(WCHAR* destination, std::size_t size, const WCHAR* source);
