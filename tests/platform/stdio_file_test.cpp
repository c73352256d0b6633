// The framework's text file: open modes, text-mode line ends, append semantics, lengths.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "afx/file.h"
#include "layer/paths.h"
#include "support/scoped_test_folder.h"

using testing_support::ReadBytes;
using testing_support::ScopedTestFolder;
using testing_support::WriteBytes;

namespace {

// Creates the file if it is missing but keeps what it already holds, lets a second handle with the
// same flags open it at the same time (as the append test needs), and in text mode writes each \n
// as \r\n on disk.
constexpr UINT kLogMode = CStdioFile::modeCreate | CStdioFile::modeNoTruncate | CStdioFile::modeWrite |
                          CStdioFile::shareDenyNone | CStdioFile::typeText;

// Open takes the layer's wide path, so each host path in the test folder goes through FromHostPath
// before it is opened.
WString Windows(const std::string& host) {
    return FromHostPath(host);
}

TEST(StdioFile, TextModeWritesLineEndsAsCrLfAndCountsThemOnce) {
    ScopedTestFolder folder;
    const std::string path = folder / "a.log";
    CStdioFile file;
    EXPECT_FALSE(file.IsOpen());
    ASSERT_TRUE(file.Open(Windows(path).c_str(), kLogMode));
    EXPECT_TRUE(file.IsOpen());
    // WriteText returns the characters it was given, 12 here, while the file grows by 13 bytes
    // because its one \n is written as \r\n.
    EXPECT_EQ(file.WriteText("Starting...\n"), 12u);
    // Nine characters with four line ends grow the file by 13 bytes.
    EXPECT_EQ(file.WriteText("\n\nA : B\n\n"), 9u);
    EXPECT_EQ(file.WriteText("no line end"), 11u);
    // An empty string writes nothing and returns 0, so the length stays at 37.
    EXPECT_EQ(file.WriteText(""), 0u);
    EXPECT_EQ(file.GetLength(), 13u + 13 + 11);  // five line ends of two bytes each
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    // After Close the bytes on disk show every \n as \r\n, and nothing follows the final text that
    // had no line end.
    EXPECT_EQ(ReadBytes(path), "Starting...\r\n\r\n\r\nA : B\r\n\r\nno line end");
}

TEST(StdioFile, BinaryModeWritesBytesUnchanged) {
    ScopedTestFolder folder;
    const std::string path = folder / "b.bin";
    CStdioFile file;
    ASSERT_TRUE(file.Open(Windows(path).c_str(), CStdioFile::modeCreate | CStdioFile::modeWrite | CStdioFile::typeBinary));
    // typeBinary turns the translation off, so the returned count of 3 and the bytes on disk
    // agree.
    EXPECT_EQ(file.WriteText("a\nb"), 3u);
    file.Close();
    EXPECT_EQ(ReadBytes(path), "a\nb");
}

TEST(StdioFile, NoTruncateKeepsTheContentAndAppendsEvenAfterOthersWrote) {
    ScopedTestFolder folder;
    const std::string path = folder / "shared.log";
    WriteBytes(path, "old\r\n");

    CStdioFile file;
    ASSERT_TRUE(file.Open(Windows(path).c_str(), kLogMode));
    // modeNoTruncate kept the five bytes written before Open.
    EXPECT_EQ(file.GetLength(), 5u);
    // SeekToEnd returns the new position, which equals the length.
    EXPECT_EQ(file.SeekToEnd(), 5u);

    // Another writer adds to the file; our next write must still land after it.
    CStdioFile other;
    // This second open succeeds while file is still open only because kLogMode shares the file
    // with other openers.
    ASSERT_TRUE(other.Open(Windows(path).c_str(), kLogMode));
    other.WriteText("other\n");
    other.Flush();

    // file was positioned at 5, yet its text must land after other's 7 bytes at offset 12, so each
    // write has to go to the file's current end and not to a position remembered earlier.
    file.WriteText("mine\n");
    file.Flush();
    EXPECT_EQ(ReadBytes(path), "old\r\nother\r\nmine\r\n");
}

TEST(StdioFile, CreateWithoutNoTruncateEmptiesTheFile) {
    ScopedTestFolder folder;
    const std::string path = folder / "x.txt";
    WriteBytes(path, "previous content");
    CStdioFile file;
    // Without modeNoTruncate, modeCreate empties an existing file, so the 16 bytes written before
    // are gone once Open returns.
    ASSERT_TRUE(file.Open(Windows(path).c_str(), CStdioFile::modeCreate | CStdioFile::modeWrite));
    EXPECT_EQ(file.GetLength(), 0u);
}

TEST(StdioFile, OpenFailuresLeaveTheFileClosed) {
    ScopedTestFolder folder;
    struct Case {
        const char* what;
        WString path;
        UINT flags;
        DWORD error;
    };
    // Each case pairs a path and flags with the Win32 error code Open must leave behind: a folder
    // as the target gives ERROR_ACCESS_DENIED, and a drive-letter path outside the test folder
    // gives ERROR_PATH_NOT_FOUND.
    const std::vector<Case> cases = {
        {"missing file without modeCreate", Windows(folder / "missing.txt"), CStdioFile::modeRead, ERROR_FILE_NOT_FOUND},
        {"missing folder", Windows(folder / "no/such.log"), kLogMode, ERROR_PATH_NOT_FOUND},
        {"a folder", Windows(folder.path().string()), kLogMode, ERROR_ACCESS_DENIED},
        {"another drive", WIDE("C:\\x.log"), kLogMode, ERROR_PATH_NOT_FOUND},
    };
    for (const auto& c : cases) {
        CStdioFile file;
        // Clearing the code first means the later check sees what Open set, not a code left over
        // from an earlier case.
        SetLastError(0);
        EXPECT_FALSE(file.Open(c.path.c_str(), c.flags)) << c.what;
        EXPECT_FALSE(file.IsOpen()) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
        // A file that failed to open refuses writes with 0 and reports a length of 0.
        EXPECT_EQ(file.WriteText("x\n"), 0u) << c.what;
        EXPECT_EQ(file.GetLength(), 0u) << c.what;
    }
}

TEST(StdioFile, DestructorFlushesAndCloses) {
    ScopedTestFolder folder;
    const std::string path = folder / "raii.log";
    {
        CStdioFile file;
        ASSERT_TRUE(file.Open(Windows(path).c_str(), kLogMode));
        // The file leaves scope with neither Flush nor Close, so the translated bytes read
        // afterwards can only come from the destructor.
        file.WriteText("kept\n");
    }
    EXPECT_EQ(ReadBytes(path), "kept\r\n");
}

}  // namespace
