// The INI profile store on real files: what a read returns, and that a write changes only
// what it must.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "crt/crt.h"
#include "kernel/ini_file.h"
#include "afx/profile_integer.h"
#include "layer/paths.h"
#include "support/scoped_test_folder.h"

namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::ScopedTestFolder;
using testing_support::WriteBytes;

// Turns a host path into the Windows-style path string that the ini functions take, using the
// layer's FromHostPath, so tests can keep host paths for direct file checks.
WString WindowsPath(const std::filesystem::path& host) { return FromHostPath(host.string()); }

// Gives each test a folder plus two views of one settings file: file() for reading and writing raw
// bytes on the host, and path() for the store under test. Both come from folder_, so they always
// name the same file.
class IniProfileTest : public ::testing::Test {
protected:
    std::filesystem::path file() const { return folder_.path() / "AppSettings.ini"; }
    WString path() const { return WindowsPath(file()); }

    ScopedTestFolder folder_;
};

// ---- Reading ------------------------------------------------------------------------

struct LookupCase {
    // Serves as both the case name that PrintTo gives gtest and the message added to a failed
    // check.
    const char* what;
    // Holds the raw bytes written before the read. As a std::string it can keep NUL bytes when the
    // literal carries the s suffix.
    std::string file;
    WString section;
    WString key;
    // std::nullopt means the key must read as absent, which is a different result from a present
    // but empty value.
    std::optional<WString> expected;
};

// Lets gtest name a failing case by its description instead of dumping the struct's bytes.
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.what; }

class IniLookupTest : public IniProfileTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(IniLookupTest, FindsTheValueAsTheSettingsStoreExpects) {
    const LookupCase& c = GetParam();
    WriteBytes(file(), c.file);
    // Checks the value together with its presence, so an empty string and nullopt are told apart.
    EXPECT_EQ(ini::ReadIniValue(path(), c.section, c.key), c.expected) << c.what;
}

// The NUL and garbage cases use the s suffix. Without it, the std::string would stop at the first
// NUL and the bytes after it would never reach the file.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniLookupTest,
    ::testing::Values(
        LookupCase{"plain", "[Features]\r\nProxy=1.2.3.4:80\r\n", WIDE("Features"), WIDE("Proxy"), WIDE("1.2.3.4:80")},
        LookupCase{"section and key ignore case", "[FEATURES]\r\nproxy=x\r\n", WIDE("Features"), WIDE("PROXY"), WIDE("x")},
        LookupCase{"blanks and tabs at both ends are stripped, inner ones kept",
                   "[Features]\r\nProxy= \t a  b \t \r\n", WIDE("Features"), WIDE("Proxy"), WIDE("a  b")},
        LookupCase{"blanks around names and brackets", "  [ Features ]  \r\n  Proxy  =v\r\n", WIDE("Features"),
                   WIDE("Proxy"), WIDE("v")},
        LookupCase{"present but empty is empty, not absent", "[Features]\r\nProxy=\r\n", WIDE("Features"), WIDE("Proxy"),
                   WIDE("")},
        LookupCase{"quotes are part of the value", "[Features]\r\nProxy=\"q\"\r\n", WIDE("Features"), WIDE("Proxy"),
                   WIDE("\"q\"")},
        LookupCase{"an equals sign in the value is kept", "[Features]\r\nProxy=a=b\r\n", WIDE("Features"), WIDE("Proxy"),
                   WIDE("a=b")},
        LookupCase{"the key of another section is not seen", "[Other]\r\nProxy=x\r\n[Features]\r\n", WIDE("Features"),
                   WIDE("Proxy"), std::nullopt},
        LookupCase{"a key before any section is not in a section", "Proxy=x\r\n[Features]\r\n", WIDE("Features"),
                   WIDE("Proxy"), std::nullopt},
        LookupCase{"a commented-out key is not a key", "[Features]\r\n;Proxy=x\r\n", WIDE("Features"), WIDE("Proxy"),
                   std::nullopt},
        LookupCase{"first of duplicate keys", "[Features]\r\nProxy=1\r\nProxy=2\r\n", WIDE("Features"), WIDE("Proxy"), WIDE("1")},
        LookupCase{"a repeated section is searched too", "[Features]\r\nA=1\r\n[Other]\r\n[features]\r\nProxy=2\r\n",
                   WIDE("Features"), WIDE("Proxy"), WIDE("2")},
        LookupCase{"LF line ends", "[Features]\nProxy=lf\n", WIDE("Features"), WIDE("Proxy"), WIDE("lf")},
        LookupCase{"last line without a line end", "[Features]\r\nProxy=end", WIDE("Features"), WIDE("Proxy"), WIDE("end")},
        LookupCase{"byte-order mark before the first section", "\xEF\xBB\xBF[Features]\r\nProxy=bom\r\n",
                   WIDE("Features"), WIDE("Proxy"), WIDE("bom")},
        LookupCase{"UTF-8 text", "[Features]\r\nProxy=Gr\xC3\xBC\xC3\x9F \xE4\xB8\xAD\r\n", WIDE("Features"), WIDE("Proxy"),
                   WIDE("Gr\u00FC\u00DF \u4E2D")},
        LookupCase{"a NUL byte ends the value", "[Features]\r\nProxy=ab\0cd\r\n"s, WIDE("Features"),
                   WIDE("Proxy"), WIDE("ab")},
        LookupCase{"binary garbage around the key is passed over",
                   "\x01\x02\xFF\xFE\r\n[Features]\r\n\x80\x81=\x00\x00\r\nProxy=ok\r\n\xC3(\r\n"s,
                   WIDE("Features"), WIDE("Proxy"), WIDE("ok")},
        LookupCase{"a header without its closing bracket still opens the section", "[Features\r\nProxy=v\r\n",
                   WIDE("Features"), WIDE("Proxy"), WIDE("v")},
        LookupCase{"a file that is not valid UTF-8 reads as Windows-1252", "[Features]\r\nProxy=a\xFF" "b\x80\r\n",
                   WIDE("Features"), WIDE("Proxy"), WIDE("a\u00FFb\u20AC")},
        LookupCase{"behind a UTF-8 byte-order mark a broken sequence reads as a replacement character",
                   "\xEF\xBB\xBF[Features]\r\nProxy=a\xFF" "b\r\n", WIDE("Features"), WIDE("Proxy"), WIDE("a\uFFFDb")}));

TEST_F(IniProfileTest, AMissingFileReadsAsEmpty) {
    // A missing file reads as "key absent", not as an error.
    EXPECT_EQ(ini::ReadIniValue(path(), WIDE("Features"), WIDE("Proxy")), std::nullopt);
    // Reading must not create the file as a side effect.
    EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(IniProfileTest, AnOverlongLineIsReadWhole) {
    // Holds 1 << 20 = 1048576 characters, far more than any fixed line buffer, so a reader that
    // cut or split the line would give a shorter value.
    const std::string longValue(1 << 20, 'x');
    WriteBytes(file(), "[Features]\r\nBookmarks=" + longValue + "\r\nProxy=after\r\n");
    EXPECT_EQ(ini::ReadIniValue(path(), WIDE("Features"), WIDE("Bookmarks"))->size(), longValue.size());
    // The key after the long line must still be found, which shows the reader resumed at the right
    // place after the long line.
    EXPECT_EQ(ini::ReadIniValue(path(), WIDE("Features"), WIDE("Proxy")), WIDE("after"));
}

// ---- Writing ------------------------------------------------------------------------

struct WriteCase {
    // Names the case, as in LookupCase.
    const char* what;
    // Holds the exact bytes of the file before the write. An empty string still creates an empty
    // file.
    std::string before;
    WString section;
    WString key;
    WString value;
    // Holds the exact bytes expected afterwards. Comparing the whole file catches any change to
    // lines the write had no reason to touch.
    std::string after;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.what; }

class IniWriteTest : public IniProfileTest, public ::testing::WithParamInterface<WriteCase> {};

// Makes three checks: the write reports success, the bytes match exactly, and reading back gives
// the written value.
TEST_P(IniWriteTest, ChangesOnlyWhatItMust) {
    const WriteCase& c = GetParam();
    WriteBytes(file(), c.before);
    // ASSERT stops the case here, so the byte comparison never runs against a file the write
    // refused.
    ASSERT_TRUE(ini::WriteIniValue(path(), c.section, c.key, c.value.c_str())) << c.what;
    EXPECT_EQ(ReadBytes(file()), c.after) << c.what;
    EXPECT_EQ(ini::ReadIniValue(path(), c.section, c.key), c.value) << c.what;
}

// In the lone-CR case the file's line end is LF, so the final "\r" counts as text of the line
// "A=1\r". A CR LF is appended after it, and the new key line takes the file's LF.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniWriteTest,
    ::testing::Values(
        WriteCase{"replacing a value keeps every other line, comment and blank line",
                  "; settings\r\n\r\n[Features]\r\nProxy=old\r\nProxyMode=1\r\n\r\n[Other]\r\nX=1\r\n", WIDE("Features"),
                  WIDE("Proxy"), WIDE("new"),
                  "; settings\r\n\r\n[Features]\r\nProxy=new\r\nProxyMode=1\r\n\r\n[Other]\r\nX=1\r\n"},
        WriteCase{"the key keeps its own spelling and spacing", "[Features]\r\n  proxy = old  \r\n", WIDE("FEATURES"),
                  WIDE("Proxy"), WIDE("new"), "[Features]\r\n  proxy =new\r\n"},
        WriteCase{"a new key goes after the last key of its section",
                  "[Features]\r\nProxy=p\r\n\r\n; next\r\n[Other]\r\nX=1\r\n", WIDE("Features"), WIDE("ProxyMode"), WIDE("2"),
                  "[Features]\r\nProxy=p\r\nProxyMode=2\r\n\r\n; next\r\n[Other]\r\nX=1\r\n"},
        WriteCase{"a new key in a section without keys goes after its header", "[Features]\r\n[Other]\r\n",
                  WIDE("Features"), WIDE("Proxy"), WIDE("p"), "[Features]\r\nProxy=p\r\n[Other]\r\n"},
        WriteCase{"a new section goes at the end of the file", "[Other]\r\nX=1\r\n", WIDE("Features"), WIDE("Proxy"), WIDE("p"),
                  "[Other]\r\nX=1\r\n[Features]\r\nProxy=p\r\n"},
        WriteCase{"a last line without a line end gets one before what follows", "[Other]\r\nX=1", WIDE("Features"),
                  WIDE("Proxy"), WIDE("p"), "[Other]\r\nX=1\r\n[Features]\r\nProxy=p\r\n"},
        WriteCase{"a file with LF line ends keeps them", "[Features]\nA=1\n", WIDE("Features"), WIDE("Proxy"), WIDE("p"),
                  "[Features]\nA=1\nProxy=p\n"},
        WriteCase{"a last line's lone CR stays its text when a line follows", "[Features]\nA=1\r", WIDE("Features"),
                  WIDE("Proxy"), WIDE("p"), "[Features]\nA=1\r\r\nProxy=p\n"},
        WriteCase{"mixed line ends are kept line by line", "[Features]\nA=1\r\nB=2\n", WIDE("Features"), WIDE("A"), WIDE("9"),
                  "[Features]\nA=9\r\nB=2\n"},
        WriteCase{"a byte-order mark is kept", "\xEF\xBB\xBF[Features]\r\nProxy=a\r\n", WIDE("Features"), WIDE("Proxy"),
                  WIDE("b"), "\xEF\xBB\xBF[Features]\r\nProxy=b\r\n"},
        WriteCase{"binary garbage and NUL bytes are written back byte for byte",
                  "\x01\x02\xFF\r\n[Features]\r\n\x80\x00=\x00\r\r\nProxy=a\r\n\xC3("s, WIDE("Features"),
                  WIDE("Proxy"), WIDE("b"), "\x01\x02\xFF\r\n[Features]\r\n\x80\x00=\x00\r\r\nProxy=b\r\n\xC3("s},
        WriteCase{"blanks and quotes in the value are written unchanged", "", WIDE("Features"), WIDE("Proxy"), WIDE("\"a\" <b>"),
                  "[Features]\r\nProxy=\"a\" <b>\r\n"},
        WriteCase{"text beyond the Latin range is written as UTF-8", "", WIDE("Features"), WIDE("Proxy"), WIDE("\u4E2D\U0001F600"),
                  "[Features]\r\nProxy=\xE4\xB8\xAD\xF0\x9F\x98\x80\r\n"}));

TEST_F(IniProfileTest, ANewFileIsUtf8WithoutMarkAndCrLf) {
    ASSERT_TRUE(ini::WriteIniValue(path(), WIDE("Features"), WIDE("Proxy"), WIDE("\u00E9")));
    // Expects a file created from nothing to be UTF-8 without a byte-order mark, with CR LF line
    // ends.
    EXPECT_EQ(ReadBytes(file()), "[Features]\r\nProxy=\xC3\xA9\r\n");
}

// A changed inode shows the store wrote a new file and renamed it over the old one, so the old
// file stays whole until that rename.
TEST_F(IniProfileTest, AWriteReplacesTheFileRatherThanRewritingIt) {
    WriteBytes(file(), "[Features]\r\nProxy=a\r\n");
    struct stat before {};
    ASSERT_EQ(::stat(file().c_str(), &before), 0);
    ASSERT_TRUE(ini::WriteIniValue(path(), WIDE("Features"), WIDE("Proxy"), WIDE("b")));
    struct stat after {};
    ASSERT_EQ(::stat(file().c_str(), &after), 0);
    EXPECT_NE(before.st_ino, after.st_ino);
    // Counting the folder's entries checks that only the settings file remains afterwards.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()), {}), 1)
        << "no temporary file may remain";
}

TEST_F(IniProfileTest, TheNextWriteRemovesWhatAKilledWriterLeft) {
    WriteBytes(file(), "[Features]\r\nProxy=a\r\n");
    // The name carries the ".tmp-" marker that the kill-loop test also counts, standing in for
    // what a writer killed mid-write would leave.
    const fs::path leftover = folder_.path() / ".AppSettings.ini.tmp-4242-0-17";
    WriteBytes(leftover, "[Features]\r\nProx");
    // A null value removes the key. The check is that even this kind of write removes the
    // leftover.
    ASSERT_TRUE(ini::WriteIniValue(path(), WIDE("Features"), WIDE("Proxy"), nullptr));
    EXPECT_FALSE(fs::exists(leftover)) << "even a write that removes a key";
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_.path()), {}), 1);
}

// Two processes writing keys of the same file at once: each write reads, changes and
// replaces the whole file, and the folder's lock keeps one from dropping the other's keys.
TEST_F(IniProfileTest, TwoProcessesWritingAtOnceLoseNoKey) {
    // Sets 15 writes per process, so 30 distinct keys must all be present at the end.
    constexpr int kEach = 15;
    // Builds key names such as "a0" to "a14" and "b0" to "b14", so the two processes never write
    // the same key.
    auto key = [](char process, int i) { return text::FromUtf8(std::string(1, process) + std::to_string(i)); };
    const WString windowsPath = path();
    std::vector<pid_t> children;
    for (const char process : {'a', 'b'}) {
        // Each child returns its number of failed writes, at most 15, as its exit status. _exit
        // skips atexit handlers and stdio flushing inherited from the gtest parent.
        const pid_t child = ::fork();
        if (child == 0) {
            int failures = 0;
            for (int i = 0; i < kEach; ++i) {
                // Counts a write as failed only when WriteIniValue returns false.
                failures += ini::WriteIniValue(windowsPath, WIDE("Features"), key(process, i), WIDE("v")) ? 0 : 1;
            }
            ::_exit(failures);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = -1;
        ::waitpid(child, &status, 0);
        // Requires a normal exit with status 0 from every child, meaning none of its writes
        // failed.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "every write succeeded";
    }
    // Reads back all 30 keys only after both children are reaped, so a key is missing only if a
    // write lost it.
    for (const char process : {'a', 'b'}) {
        for (int i = 0; i < kEach; ++i) {
            EXPECT_EQ(ini::ReadIniValue(path(), WIDE("Features"), key(process, i)), WIDE("v")) << process << i;
        }
    }
}

TEST_F(IniProfileTest, ValuesHaveNoLengthLimit) {
    // Longer than the 4095 characters a fixed read buffer would keep, with a write of another
    // key in between, which must not shorten it.
    WString longValue;
    while (longValue.size() < 12000) longValue += WIDE(" name \\-\\ https://example.test/page \\-\\");
    // Makes the value start with a blank, because the loop's text begins with one.
    ASSERT_TRUE(ini::WriteIniValue(path(), WIDE("Features"), WIDE("Bookmarks"), longValue.c_str()));
    // Writes a second key of the same section, which must leave the long value intact.
    ASSERT_TRUE(ini::WriteIniValue(path(), WIDE("Features"), WIDE("Proxy"), WIDE("p")));
    const WString expected = longValue.substr(1);  // the reader strips the leading blank
    EXPECT_EQ(ini::ReadIniValue(path(), WIDE("Features"), WIDE("Bookmarks")), expected);
}

// Exercises two things: key matching ignores case, and removal leaves the neighbouring comment and
// keys in place.
TEST_F(IniProfileTest, ANullValueRemovesTheKeyAndNothingElse) {
    WriteBytes(file(), "[Features]\r\nProxy=a\r\n; keep\r\nProxyMode=1\r\n");
    ASSERT_TRUE(ini::WriteIniValue(path(), WIDE("Features"), WIDE("proxy"), nullptr));
    EXPECT_EQ(ReadBytes(file()), "[Features]\r\n; keep\r\nProxyMode=1\r\n");
    // Removing a key that is not there still returns true and leaves every byte as it was.
    ASSERT_TRUE(ini::WriteIniValue(path(), WIDE("Features"), WIDE("Absent"), nullptr));
    EXPECT_EQ(ReadBytes(file()), "[Features]\r\n; keep\r\nProxyMode=1\r\n");
}

TEST_F(IniProfileTest, RemovingAbsentKeyFromAMissingFileCreatesNoFile) {
    // A removal with nothing to remove succeeds without creating the file.
    ASSERT_TRUE(ini::WriteIniValue(path(), WIDE("Features"), WIDE("Proxy"), nullptr));
    EXPECT_FALSE(std::filesystem::exists(file()));
}

// Both headers, [Features] and [features], match, so both blocks go, including the comment inside
// one of them. The sections around them stay.
TEST_F(IniProfileTest, RemovingASectionRemovesAllItsLines) {
    WriteBytes(file(), "[A]\r\nX=1\r\n[Features]\r\nProxy=a\r\n; mine\r\n[B]\r\nY=2\r\n[features]\r\nZ=3\r\n");
    ASSERT_TRUE(ini::RemoveIniSection(path(), WIDE("Features")));
    EXPECT_EQ(ReadBytes(file()), "[A]\r\nX=1\r\n[B]\r\nY=2\r\n");
}

// Texts that would change the structure of the file are refused, and the file is untouched.
TEST_F(IniProfileTest, TextThatWouldBreakTheFileIsRefused) {
    const std::string original = "[Features]\r\nProxy=a\r\n";
    struct Refused {
        WString section, key, value;
    };
    // Each case would change the file's structure: a line break adds a line, "=" in a key moves
    // the split, a key starting with "[" or ";" reads as a header or a comment, a leading blank is
    // stripped on read so the key would not round-trip, and "]" or a line break in a section ends
    // the header.
    const Refused cases[] = {
        {WIDE("Features"), WIDE("Proxy"), WIDE("a\r\nInjected=1")},
        {WIDE("Features"), WIDE("Proxy"), WIDE("a\nb")},
        {WIDE("Features"), WIDE("Pro=xy"), WIDE("a")},
        {WIDE("Features"), WIDE(""), WIDE("a")},
        {WIDE("Features"), WIDE("[Other]"), WIDE("a")},
        {WIDE("Features"), WIDE(";Proxy"), WIDE("a")},
        {WIDE("Features"), WIDE(" Proxy"), WIDE("a")},
        {WIDE("Feat]ures"), WIDE("Proxy"), WIDE("a")},
        {WIDE("Feat\nures"), WIDE("Proxy"), WIDE("a")},
    };
    WriteBytes(file(), original);
    for (const Refused& c : cases) {
        EXPECT_FALSE(ini::WriteIniValue(path(), c.section, c.key, c.value.c_str()))
            << text::ToUtf8(c.section) << "/" << text::ToUtf8(c.key) << "=" << text::ToUtf8(c.value);
        // Checks the bytes after every case, so a partial change is blamed on the case that made
        // it.
        EXPECT_EQ(ReadBytes(file()), original);
    }
}

TEST_F(IniProfileTest, AWriteIntoAMissingFolderFails) {
    const WString inMissingFolder = WindowsPath(folder_.path() / "missing" / "AppSettings.ini");
    EXPECT_FALSE(ini::WriteIniValue(inMissingFolder, WIDE("Features"), WIDE("Proxy"), WIDE("p")));
    // A failed write must not create the missing folder.
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "missing"));
}

// ---- Files that cannot be read ------------------------------------------------------

TEST_F(IniProfileTest, AFolderWhereTheFileShouldBeGivesDefaultsAndRefusesWrites) {
    // Puts a directory at the file's path, so the path exists but cannot be read as a file.
    std::filesystem::create_directory(file());
    EXPECT_EQ(ini::ReadIniValue(path(), WIDE("Features"), WIDE("Proxy")), std::nullopt);
    EXPECT_FALSE(ini::WriteIniValue(path(), WIDE("Features"), WIDE("Proxy"), WIDE("p")));
    // The directory must still be there after the refused write.
    EXPECT_TRUE(std::filesystem::is_directory(file()));
}

TEST_F(IniProfileTest, ANamedPipeWhereTheFileShouldBeIsUnreadableAndDoesNotHang) {
    // Opening a FIFO for reading blocks until a writer opens it, so a reader that opened it like a
    // regular file would hang this test.
    ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
    EXPECT_EQ(ini::ReadIniValue(path(), WIDE("Features"), WIDE("Proxy")), std::nullopt);
    EXPECT_FALSE(ini::WriteIniValue(path(), WIDE("Features"), WIDE("Proxy"), WIDE("p")));
    // The pipe must not have been replaced by a regular file.
    EXPECT_TRUE(std::filesystem::is_fifo(file()));
}

// Runs body in a child process without the right to read files it does not own, and returns
// its exit status. Root reads everything, so the child gives up root first.
int RunWithoutReadPermission(const std::function<int()>& body) {
    // Runs the body in a child process so that dropping privileges does not affect the test
    // process.
    const pid_t child = ::fork();
    if (child == 0) {
        // The group is changed before the user, because once the user is no longer root, setgid is
        // refused. Exit status 100 reports that either call failed.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(100);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Returns -1 when the child ended by a signal instead of an exit.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The file can be neither read nor replaced. A write must fail instead of replacing content it
// could not read, which would drop the other keys.
TEST_F(IniProfileTest, AFileWithoutReadPermissionGivesDefaultsAndIsNotReplaced) {
    const std::string original = "[Features]\r\nProxy=secret\r\nBookmarks=long list\r\n";
    WriteBytes(file(), original);
    // The folder is open to everyone, so a replacement would succeed if it were tried.
    std::filesystem::permissions(folder_.path(), std::filesystem::perms::all);
    // Removes every permission bit from the file, so a non-root process cannot open it.
    std::filesystem::permissions(file(), std::filesystem::perms::none);

    // Computes the path before the fork, so the child only uses a value it already holds.
    const WString windowsPath = path();
    const int status = RunWithoutReadPermission([&] {
        // Confirms the child really cannot read the file, for example when it still has root
        // privileges, so that status 0 proves something.
        if (::access(file().c_str(), R_OK) == 0) return 101;  // the precondition does not hold
        if (ini::ReadIniValue(windowsPath, WIDE("Features"), WIDE("Proxy")).has_value()) return 1;
        if (ini::WriteIniValue(windowsPath, WIDE("Features"), WIDE("Proxy"), WIDE("new"))) return 2;
        return 0;
    });
    // Status 100 comes from RunWithoutReadPermission's privilege drop.
    ASSERT_NE(status, 100) << "could not drop privileges";
    ASSERT_NE(status, 101) << "the file is still readable";
    EXPECT_EQ(status, 0) << "1: a value was read, 2: the write succeeded";
    // Gives the owner back read and write so ReadBytes can open the file and compare the bytes.
    std::filesystem::permissions(file(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(ReadBytes(file()), original);
}

// ---- Integers -----------------------------------------------------------------------

TEST(IniIntegerTest, ReadsTheDecimalNumberAtTheStartOfTheValue) {
    // Holds one input; nullopt in expected means the text is not accepted as an integer.
    struct Case {
        WString text;
        std::optional<int> expected;
    };
    // Shows how parsing works: an optional sign, then decimal digits up to the first non-digit.
    // "12abc" gives 12, "0x10" stops at 'x' and gives 0, and a value outside the int range gives
    // nullopt instead of being clamped.
    const Case cases[] = {
        {WIDE("0"), 0},
        {WIDE("2"), 2},
        {WIDE("-5"), -5},
        {WIDE("+3"), 3},
        {WIDE("007"), 7},
        {WIDE("12abc"), 12},
        {WIDE("1 2"), 1},
        {WIDE("0x10"), 0},
        {WIDE("2147483647"), 2147483647},
        {WIDE("-2147483648"), -2147483647 - 1},
        {WIDE("2147483648"), std::nullopt},
        {WIDE("-2147483649"), std::nullopt},
        {WIDE("99999999999999999999"), std::nullopt},
        {WIDE("abc"), std::nullopt},
        {WIDE(""), std::nullopt},
        {WIDE("-"), std::nullopt},
        {WIDE("+"), std::nullopt},
        {WIDE(" 1"), std::nullopt},  // the store strips blanks before it asks
        {WIDE("\u0661"), std::nullopt},  // digits of other scripts are not decimal digits here
    };
    for (const Case& c : cases) {
        // The input is printed as UTF-8, so a failure names the text that was parsed.
        EXPECT_EQ(ini::ParseProfileInteger(c.text), c.expected) << text::ToUtf8(c.text);
    }
}

TEST(IniIntegerTest, WritesPlainDecimalText) {
    EXPECT_EQ(ini::FormatProfileInteger(0), WIDE("0"));
    EXPECT_EQ(ini::FormatProfileInteger(-17), WIDE("-17"));
    EXPECT_EQ(ini::FormatProfileInteger(2147483647), WIDE("2147483647"));
    // The minimum is written as -2147483647 - 1 because the literal 2147483648 does not fit in an
    // int, so the expression -2147483648 would not have type int.
    EXPECT_EQ(ini::FormatProfileInteger(-2147483647 - 1), WIDE("-2147483648"));
}

}  // namespace
