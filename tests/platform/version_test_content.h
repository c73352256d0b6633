// What the version tests query: a block of the program's kind, and one string of a block.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "win32/api.h"
#include "win32/version_block.h"

namespace version_test {

inline VersionInfoContent ProgramKindOfContent() {
    VersionInfoContent content;
    content.fixed.dwFileVersionMS = MakeVersionWord(1, 1);
    content.fixed.dwFileVersionLS = MakeVersionWord(1, 0);
    content.fixed.dwProductVersionMS = MakeVersionWord(1, 1);
    content.fixed.dwProductVersionLS = MakeVersionWord(1, 0);
    content.stringTables = {{WIDE("040904B0"),
                             {{WIDE("CompanyName"), WIDE("Quendris")},
                              {WIDE("FileVersion"), WIDE("1.1.1")},
                              {WIDE("InternalName"), WIDE("Pelmarin.exe")},
                              {WIDE("ProductName"), WIDE("Pelmarin")},
                              {WIDE("ProductVersion"), WIDE("1.1.1")}}}};
    content.translations = std::vector<VersionTranslation>{{0x0409, 0x04B0}};
    return content;
}

// The string a query returns, or nullopt when it fails.
inline std::optional<WString> QueryString(const std::vector<BYTE>& block, const WString& path,
                                          UINT* lengthOut = nullptr) {
    void* value = nullptr;
    UINT length = 12345;
    if (!VerQueryValueW(block.data(), path.c_str(), &value, &length)) return std::nullopt;
    if (lengthOut) *lengthOut = length;
    return WString(static_cast<const WCHAR*>(value));
}

}  // namespace version_test
