// The Windows test programs run on real Windows and, on Linux machines, under Wine. A case
// that holds on Windows but meets a known gap of Wine is skipped under Wine only, with the
// gap named; everywhere else it runs.
#pragma once

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

namespace testing_support {

inline bool RunningUnderWine() {
#ifdef _WIN32
    // Wine's ntdll exports its version; Windows' does not.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}

}  // namespace testing_support

#define SKIP_UNDER_WINE(gap)                                                   \
    do {                                                                       \
        if (::testing_support::RunningUnderWine()) GTEST_SKIP() << "Wine: " << gap; \
    } while (0)
