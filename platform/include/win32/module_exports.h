// A module's export called through the function type its documentation gives. The cast
// goes by way of void (*)(), the generic function pointer type, so that the compiler takes
// the caller's word for the export's parameters and calling convention.
#pragma once

#include "win32/api.h"

// The export, or null when the module has none of that name (GetLastError tells why).
template <class Function>
Function GetProcAddressAs(HMODULE module, LPCSTR name) {
    FARPROC entry = GetProcAddress(module, name);
    if (!entry) return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(entry));
}
