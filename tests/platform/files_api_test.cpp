// Folders and the last error as documented: CreateDirectoryW's results and error codes, paths
// near MAX_PATH, the last error per thread, and the executable's path with its truncation.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "crt/crt.h"
#include "support/scoped_test_folder.h"
#include "support/windows_path.h"
#include "support/wine.h"
#include "win32/api.h"

namespace fs = std::filesystem;
using testing_support::ScopedTestFolder;
using testing_support::Windows;
using testing_support::WriteBytes;

namespace {

TEST(DirectoryCreation, ResultsAndErrorCodes) {
    ScopedTestFolder folder;
    WriteBytes(folder.path() / "file", "x");

    struct Case {
        const char* what;
        WString path;
        BOOL result;
        DWORD error;  // checked when the call fails
    };
    const std::vector<Case> cases = {
        {"new folder", Windows(folder.path() / "made"), TRUE, 0},
        {"forward slashes", Windows(folder.path() / "made") + WIDE("/inner"), TRUE, 0},
        {"folder exists", Windows(folder.path() / "made"), FALSE, ERROR_ALREADY_EXISTS},
        {"file of that name exists", Windows(folder.path() / "file"), FALSE, ERROR_ALREADY_EXISTS},
        {"parent missing", Windows(folder.path() / "missing") + WIDE("\\child"), FALSE, ERROR_PATH_NOT_FOUND},
        {"parent is a file", Windows(folder.path() / "file") + WIDE("\\child"), FALSE, ERROR_PATH_NOT_FOUND},
    };
    for (const auto& c : cases) {
        SetLastError(0xDEAD);
        EXPECT_EQ(CreateDirectoryW(c.path.c_str(), nullptr), c.result) << c.what;
        if (c.result == FALSE) {
            EXPECT_EQ(GetLastError(), c.error) << c.what;
        }
    }
    EXPECT_TRUE(fs::is_directory(folder.path() / "made" / "inner"));

    // Beyond MAX_PATH: refused, nothing made (the error code differs between platforms).
    const WString tooLong = Windows(folder.path()) + WIDE("\\") + WString(MAX_PATH, WIDE('a'));
    EXPECT_FALSE(CreateDirectoryW(tooLong.c_str(), nullptr));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), 2);

    SetLastError(0);
    EXPECT_FALSE(CreateDirectoryW(nullptr, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST(DirectoryCreation, JustBelowMaxPathIsAccepted) {
    ScopedTestFolder folder;
    // Build a path of MAX_PATH - 1 characters from components the host accepts.
    WString path = Windows(folder.path());
    // Appended piece by piece: GCC 12 at -O3 misreads `u"\\" + temporary` as an overlapping
    // copy (-Wrestrict, GCC bug 105651).
    while (MAX_PATH - 1 - path.size() > 120) {
        path += WIDE('\\');
        path.append(100, WIDE('p'));
        ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr)) << GetLastError();
    }
    path += WIDE('\\');
    path.append(MAX_PATH - 1 - path.size(), WIDE('q'));
    ASSERT_EQ(path.size(), MAX_PATH - 1);
    EXPECT_TRUE(CreateDirectoryW(path.c_str(), nullptr)) << GetLastError();
}

TEST(LastError, IsKeptPerThread) {
    // Both threads set their own value while the other's is set; no other call comes between a
    // thread's set and its read (any call may change the value).
    std::atomic<int> set{0};
    DWORD seenByOther = 1;
    std::thread other([&] {
        SetLastError(ERROR_ACCESS_DENIED);
        ++set;
        while (set.load() < 2) {
        }
        seenByOther = GetLastError();
    });
    while (set.load() < 1) {
    }
    SetLastError(ERROR_FILE_NOT_FOUND);
    ++set;
    const DWORD seenHere = GetLastError();
    other.join();
    EXPECT_EQ(seenHere, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(seenByOther, ERROR_ACCESS_DENIED);
}

TEST(ModuleFileName, TheDocumentedTruncation) {
    std::vector<WCHAR> full(32768, WIDE('#'));
    const DWORD length = GetModuleFileNameW(nullptr, full.data(), static_cast<DWORD>(full.size()));
    ASSERT_GT(length, 3u);
    const WString expected(full.data(), length);
    EXPECT_EQ(WString(full.data()), expected) << "terminated";

    std::vector<WCHAR> buffer(expected.size() + 8, WIDE('#'));
    EXPECT_EQ(GetModuleFileNameW(GetModuleHandleW(nullptr), buffer.data(), length + 1), length);
    EXPECT_EQ(WString(buffer.data()), expected);

    std::fill(buffer.begin(), buffer.end(), WIDE('#'));
    SetLastError(0);
    EXPECT_EQ(GetModuleFileNameW(nullptr, buffer.data(), length), length);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(WString(buffer.data(), length - 1), expected.substr(0, length - 1));
    EXPECT_EQ(buffer[length], WIDE('#'));

    SetLastError(0);
    EXPECT_EQ(GetModuleFileNameW(reinterpret_cast<HMODULE>(buffer.data()), buffer.data(), 10), 0u);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

TEST(ModuleFileName, ATruncatedNameIsTerminated) {
    SKIP_UNDER_WINE("a truncated name is not terminated, as on Windows XP");
    std::vector<WCHAR> full(32768);
    const DWORD length = GetModuleFileNameW(nullptr, full.data(), static_cast<DWORD>(full.size()));
    ASSERT_GT(length, 3u);
    std::vector<WCHAR> buffer(length + 1, WIDE('#'));
    EXPECT_EQ(GetModuleFileNameW(nullptr, buffer.data(), length), length);
    EXPECT_EQ(buffer[length - 1], WIDE('\0'));
}

}  // namespace
