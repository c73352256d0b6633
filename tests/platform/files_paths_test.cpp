// The layer's own side of paths and folders: the mapping to host paths, the one drive, the
// application-data folder, the executable's path and the process arguments.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "afx/app.h"
#include "crt/crt.h"
#include "layer/paths.h"
#include "support/scoped_test_folder.h"
#include "win32/api.h"

namespace fs = std::filesystem;
using testing_support::ScopedEnvironment;
using testing_support::ScopedTestFolder;
using testing_support::WriteBytes;

namespace {

// A result of std::nullopt means the path has no host equivalent. Drive Z: is the host root, "/"
// and "\\" both separate, and doubled or trailing separators vanish. "Z:" alone becomes "." and
// "Z:rel" becomes the relative "rel". A "\\\\?\\" prefix is stripped, and UTF-16 text comes out as
// UTF-8. Other drives, network paths, the empty path and a path with an embedded NUL (built with
// an explicit length of 6) have no mapping.
TEST(PathMapping, WindowsPathsToHostPaths) {
    struct Case {
        WString windows;
        std::optional<std::string> host;
    };
    const std::vector<Case> cases = {
        {WIDE("Z:\\home\\u\\.config"), "/home/u/.config"},
        {WIDE("z:/home//u\\"), "/home/u"},
        {WIDE("Z:\\"), "/"},
        {WIDE("Z:"), "."},
        {WIDE("\\var\\lib"), "/var/lib"},
        {WIDE("rel\\sub/leaf"), "rel/sub/leaf"},
        {WIDE("Z:rel"), "rel"},
        {WIDE("\\\\?\\Z:\\long"), "/long"},
        {WIDE("Z:\\caf\u00E9\\\U0001F600"), "/caf\xC3\xA9/\xF0\x9F\x98\x80"},
        {WIDE("C:\\Windows"), std::nullopt},
        {WIDE("c:relative"), std::nullopt},
        {WIDE("\\\\server\\share"), std::nullopt},
        {WIDE("//server/share"), std::nullopt},
        {WIDE(""), std::nullopt},
        {WString(WIDE("Z:\\a\0b"), 6), std::nullopt},
    };
    // On failure the message shows the Windows path as UTF-8, since WString cannot go into the
    // stream directly.
    for (const auto& c : cases) EXPECT_EQ(ToHostPath(c.windows), c.host) << text::ToUtf8(c.windows);
}

TEST(PathMapping, HostPathsToWindowsPathsAndBack) {
    struct Case {
        std::string host;
        WString windows;
    };
    // An absolute host path gains the Z: drive and backslashes. Doubled separators collapse, and a
    // trailing one goes except at the root. A relative path stays relative.
    const std::vector<Case> cases = {
        {"/home/u/.config", WIDE("Z:\\home\\u\\.config")},
        {"/", WIDE("Z:\\")},
        {"/a//b/", WIDE("Z:\\a\\b")},
        {"rel/x", WIDE("rel\\x")},
        {"/caf\xC3\xA9", WIDE("Z:\\caf\u00E9")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FromHostPath(c.host), c.windows) << c.host;
        // Mapping back to the host and forward again must give the same Windows path. For example,
        // "/a//b/" becomes "Z:\\a\\b", then "/a/b", then "Z:\\a\\b" again.
        const auto back = ToHostPath(c.windows);
        ASSERT_TRUE(back.has_value()) << c.host;
        EXPECT_EQ(FromHostPath(*back), c.windows) << c.host;
    }
}

// Gives host paths in the form CreateDirectoryW takes, as the layer itself maps them.
WString Windows(const std::string& hostPath) {
    return FromHostPath(hostPath);
}

// The layer's machine has drive Z: only: other drives and network paths have no folder.
TEST(CreateDirectory, OnlyDriveZExists) {
    // The third path is "Z:\\" plus MAX_PATH - 3 letters, which makes MAX_PATH characters in all
    // and leaves no room for the terminator.
    for (const WString& path : {WString(WIDE("C:\\Pelmarin")), WString(WIDE("\\\\host\\share\\x")),
                                WIDE("Z:\\") + WString(MAX_PATH - 3, WIDE('a'))}) {
        // Seeding 0xDEAD shows that each failing call set its own error code.
        SetLastError(0xDEAD);
        EXPECT_FALSE(CreateDirectoryW(path.c_str(), nullptr));
        // An overlong path on drive Z: fails for its length. The paths on drive C: and on a
        // network share fail because the path is not there at all.
        EXPECT_EQ(GetLastError(), path[0] == WIDE('Z') ? ERROR_FILENAME_EXCED_RANGE : ERROR_PATH_NOT_FOUND);
    }
}

TEST(CreateDirectory, ReadOnlyParentIsAccessDenied) {
    // The superuser ignores the missing write permission, so the refusal could not be observed.
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser may write into any folder";
    ScopedTestFolder folder;
    fs::create_directory(folder.path() / "locked");
    // Owner read and execute without write: the folder can be entered, but nothing can be created
    // inside it.
    fs::permissions(folder.path() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    const WString path = Windows(folder / "locked/child");
    EXPECT_FALSE(CreateDirectoryW(path.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // Write permission is given back at the end so that the test folder can be removed. An EXPECT
    // failure does not end the test before this line.
    fs::permissions(folder.path() / "locked", fs::perms::owner_all);
}

// std::nullopt in configHome or home leaves that variable unset, while "" sets it to empty.
// std::nullopt in expected means the call must fail and leave an empty string.
struct AppDataCase {
    const char* what;
    std::optional<std::string> configHome;  // relative to the test folder when not absolute
    std::optional<std::string> home;
    HRESULT result;
    std::optional<std::string> expected;  // relative to the test folder
};

TEST(ShellFolders, RoamingApplicationDataFollowsTheConfigurationFolder) {
    const std::vector<AppDataCase> cases = {
        {"XDG_CONFIG_HOME wins", "/cfg", "/home", S_OK, "/cfg"},
        {"unset falls back to HOME", std::nullopt, "/home", S_OK, "/home/.config"},
        {"empty falls back to HOME", "", "/home", S_OK, "/home/.config"},
        {"relative value is ignored", "relative/cfg", "/home", S_OK, "/home/.config"},
        {"neither known", std::nullopt, std::nullopt, E_FAIL, std::nullopt},
        {"empty HOME is unknown", std::nullopt, "", E_FAIL, std::nullopt},
    };
    for (const auto& c : cases) {
        ScopedTestFolder folder;
        // Absolute values are moved inside the test folder, so "/home" becomes "<folder>/home".
        // Missing, empty and relative values pass through unchanged, which keeps the cases that
        // must be ignored.
        auto inFolder = [&](const std::optional<std::string>& v) -> std::optional<std::string> {
            if (!v || v->empty() || (*v)[0] != '/') return v;
            return folder.path().string() + *v;
        };
        ScopedEnvironment xdg("XDG_CONFIG_HOME", inFolder(c.configHome));
        ScopedEnvironment home("HOME", inFolder(c.home));

        WCHAR path[MAX_PATH];
        // Seeding '#' lets a failing call be seen to write an empty string.
        path[0] = WIDE('#');
        EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path), c.result) << c.what;
        if (c.expected) {
            // For example, "unset falls back to HOME" expects "<folder>/home/.config". The folder
            // must also exist after the call.
            const std::string host = *inFolder(c.expected);
            EXPECT_EQ(WString(path), FromHostPath(host)) << c.what;
            EXPECT_TRUE(fs::is_directory(host)) << c.what;
        } else {
            EXPECT_EQ(path[0], WIDE('\0')) << c.what;
        }
    }
}

TEST(ShellFolders, TooLongPathsAndOtherFoldersFail) {
    ScopedTestFolder folder;
    // The configuration folder alone is longer than MAX_PATH characters, so it cannot fit in the
    // output buffer.
    ScopedEnvironment xdg("XDG_CONFIG_HOME", folder.path().string() + "/" + std::string(MAX_PATH, 'x'));
    WCHAR path[MAX_PATH];
    EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, path), E_FAIL);
    EXPECT_EQ(path[0], WIDE('\0'));

    // This value overrides the long one, and the destructors restore the variable in reverse
    // order.
    ScopedEnvironment shorter("XDG_CONFIG_HOME", folder.path().string());
    constexpr int kFlagCreate = 0x8000;
    // The create flag OR'ed into the folder id is accepted.
    EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA | kFlagCreate, nullptr, 0, path), S_OK);
    constexpr int kPersonalFolder = 0x0005;
    // The layer answers only the roaming application-data folder, so another folder id is an
    // invalid argument, as is a null output buffer.
    EXPECT_EQ(SHGetFolderPathW(nullptr, kPersonalFolder, nullptr, 0, path), E_INVALIDARG);
    EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, nullptr), E_INVALIDARG);
}

TEST(LastError, ANewThreadStartsWithoutOne) {
    // The error set here belongs to this thread only.
    SetLastError(ERROR_MORE_DATA);
    // Starting at 1 makes a thread that left the value unread fail the check. join orders the
    // write before the read.
    DWORD seenByOther = 1;
    std::thread other([&] { seenByOther = GetLastError(); });
    other.join();
    EXPECT_EQ(seenByOther, ERROR_SUCCESS);
}

// The layer terminates a truncated name, as Windows since Vista does.
TEST(ModuleFileName, IsTheExecutableOnDriveZ) {
    const WString expected = FromHostPath(fs::read_symlink("/proc/self/exe").string());
    std::vector<WCHAR> buffer(expected.size() + 8, WIDE('#'));
    // With room to spare the call returns the length without the terminator.
    EXPECT_EQ(GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size())), expected.size());
    EXPECT_EQ(WString(buffer.data()), expected);
    const DWORD length = static_cast<DWORD>(expected.size());
    // A buffer of exactly the length holds length - 1 characters and a terminator, but the call
    // still returns the full length.
    EXPECT_EQ(GetModuleFileNameW(nullptr, buffer.data(), length), length);
    EXPECT_EQ(WString(buffer.data()), expected.substr(0, length - 1));
    SetLastError(0);
    // A buffer size of 0 writes nothing, returns 0 and sets ERROR_INSUFFICIENT_BUFFER.
    EXPECT_EQ(GetModuleFileNameW(nullptr, buffer.data(), 0), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

TEST(ProcessArguments, AreUtf16AndOutliveALaterSet) {
    char program[] = "/opt/pelmarin/Pelmarin";
    char url[] = "/URL";
    char accented[] = "caf\xC3\xA9";
    char broken[] = "\xFF";
    char* first[] = {program, url, accented, broken, nullptr};
    // The arguments are given as UTF-8. Each one is converted to UTF-16, and the byte 0xFF, which
    // is not valid UTF-8, becomes U+FFFD. argv is null-terminated at index argc.
    AfxSetArguments(4, first);
    ASSERT_EQ(AfxGetArgc(), 4);
    const WCHAR* const* argv = AfxGetArgv();
    EXPECT_EQ(WString(argv[1]), WIDE("/URL"));
    EXPECT_EQ(WString(argv[2]), WIDE("caf\u00E9"));
    EXPECT_EQ(WString(argv[3]), WIDE("\uFFFD"));
    EXPECT_EQ(argv[4], nullptr);
    // The pointer is kept across a second AfxSetArguments. That call must leave the earlier
    // converted strings in place.
    const WCHAR* keptByParser = argv[2];

    char* second[] = {program, nullptr};
    AfxSetArguments(1, second);
    EXPECT_EQ(AfxGetArgc(), 1);
    EXPECT_EQ(AfxGetArgv()[1], nullptr);
    EXPECT_EQ(WString(keptByParser), WIDE("caf\u00E9"));  // still readable
}

}  // namespace
