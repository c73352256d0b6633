// The text of a settings file, whatever encoding its writer chose: the layer starts a new
// file as UTF-8, Windows' profile calls as UTF-16LE with a byte-order mark. Tests that check
// what a file says, rather than how it is encoded, compare this (as UTF-8).
#pragma once

#include <filesystem>
#include <string>

#include "crt/crt.h"
#include "support/scoped_test_folder.h"

namespace testing_support {

inline std::string SettingsFileText(const std::filesystem::path& file) {
    const std::string bytes = ReadBytes(file);
    if (bytes.rfind("\xFF\xFE", 0) != 0) return bytes;
    WString units;
    for (std::size_t at = 2; at + 1 < bytes.size(); at += 2) {
        units.push_back(static_cast<WCHAR>(static_cast<unsigned char>(bytes[at]) |
                                           static_cast<unsigned char>(bytes[at + 1]) << 8));
    }
    return text::ToUtf8(units);
}

}  // namespace testing_support
