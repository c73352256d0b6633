// The log writer on real files, each test with its own application-data folder.
#include <gtest/gtest.h>
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "afx/file.h"
#include "crt/crt.h"
#include "diagnostics/log_folder.h"
#include "diagnostics/log_writer.h"
#include "support/scoped_test_folder.h"
#include "support/windows_path.h"
#include "support/wine.h"
#ifndef _WIN32
#include "support/scoped_resource.h"
#include "win32/resource_registry.h"
#include "win32/version_block.h"
#endif

namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::ScopedEnvironment;
#ifndef _WIN32
using testing_support::ScopedResource;
#endif
using testing_support::ScopedTestFolder;
using testing_support::WriteBytes;

// Any HH:MM:SS is accepted, because a test cannot know which second the writer stamps.
constexpr const char* kTime = "[0-9]{2}:[0-9]{2}:[0-9]{2}";
// A plain log file name is the date, an underscore, a six-digit time and "-Browser.log". The dot
// is escaped for the regex.
constexpr const char* kPlainName = "[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{6}-Browser\\.log";

WString WindowsPath(const fs::path& host) { return testing_support::Windows(host); }

// The expected pointer text comes from the same "%p" format, so the tests assume no width or
// letter case.
std::string Pointer(const void* p) { return crt_format("%p", p); }

// Each file opens with a prefix line for the writer object with empty text, a blank line, and the
// version fields each ended by CR LF. AuxInfo is empty, and one more blank line follows.
std::string HeaderPattern(const void* writer) {
    return std::string("Browser: ") + kTime + ": \tInfo:\t" + Pointer(writer) +
           "\t\r\n\r\nCompanyName : Quendris\r\nExeName : Pelmarin\r\nFileVersion : 1.1.1\r\n"
           "ProductVersion : 1.1.1\r\nAuxInfo : \r\n\r\n";
}

// The message's "\n" is not part of the text because the writer ends the line with "\r\n". Callers
// escape regex characters in text themselves.
std::string LinePattern(const char* level, const void* object, const std::string& text) {
    return std::string("Browser: ") + kTime + ": \t" + level + ":\t" + Pointer(object) + "\t" + text + "\r\n";
}

// The prefix's length: the time picture HH:mm:ss always gives eight characters.
std::size_t PrefixLength() {
    // The prefix uses the same layout as a real one, with the "Info" level and a null object,
    // which matches what LogCharacters logs. Another level word would change the length.
    return crt_format("Browser: %s: \t%s:\t%p\t", "00:00:00", "Info", static_cast<void*>(nullptr)).size();
}

// Characters as the writer counts them: a line end is one.
std::int64_t CountedCharacters(const std::string& bytes) {
    // Each CR LF on disk stands for one "\n" in the message, so one character is subtracted per
    // pair. For example, "ab\r\n" is 4 bytes and counts as 3.
    std::int64_t crlf = 0;
    for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) ++crlf;
    return static_cast<std::int64_t>(bytes.size()) - crlf;
}

// The lines of a file, without their CR LF.
std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A trailing piece with no CR LF is not returned. Every line the writer produces ends with
    // one.
    for (std::size_t end = bytes.find("\r\n"); end != std::string::npos; end = bytes.find("\r\n", start)) {
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// "<yyyy-MM-dd>_<HHmmss>" of the local time `offset` seconds from now.
std::string Stamp(int offset) {
    // The offset lets tests create files ahead of time for the seconds around the moment the
    // writer starts.
    const time_t when = ::time(nullptr) + offset;
    tm local{};
#ifdef _WIN32
    ::localtime_s(&local, &when);
#else
    ::localtime_r(&when, &local);
#endif
    char text[32];
    ::strftime(text, sizeof text, "%Y-%m-%d_%H%M%S", &local);
    return text;
}

// On non-Windows hosts each test gets a fresh folder as HOME and XDG_CONFIG_HOME, so the log
// folder resolves beneath it. The logging state is reset before and after every test.
class LogWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef _WIN32
        // A Windows program cannot be given another application-data folder: these tests
        // use the user's own, so they run only in Wine's throwaway prefix.
        if (!testing_support::RunningUnderWine()) GTEST_SKIP() << "would write into the user's application data";
        // Resetting first closes any writer before its folder is removed.
        ResetLogging();
        // Logs from earlier runs are wiped so that file counts start at zero.
        fs::remove_all(config() / "Quendris");
#else
        ResetLogging();
#endif
        // The config folder already exists, so anything the writer makes is the chain below it.
        fs::create_directories(config());
    }
    void TearDown() override { ResetLogging(); }

    // Logging is switched off first so nothing starts a new writer. The active writer is then
    // destroyed so its file closes. Finally the cached folder is forgotten, so the next test
    // resolves it again from its own environment.
    static void ResetLogging() {
        SetLoggingEnabled(false);
        DestroyActiveLog();
        ForgetLogFolder();
    }

#ifdef _WIN32
    static fs::path config() {
        WCHAR folder[MAX_PATH] = {};
        // If the lookup fails, an empty path is returned.
        if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder))) return {};
        return fs::path(folder);
    }
#else
    fs::path config() const { return folder_.path() / "config"; }
#endif
    fs::path logs() const { return config() / "Quendris" / "Pelmarin" / "Logs"; }

    std::vector<fs::path> LogFiles() const {
        std::vector<fs::path> files;
        if (!fs::exists(logs())) return files;
        // Names begin with timestamps, so after sorting files[0] is the earliest.
        for (const fs::directory_entry& entry : fs::directory_iterator(logs())) files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        return files;
    }

    // The writer's file, on the host.
    fs::path ActiveHostFile() const {
        for (const fs::path& file : LogFiles()) {
            // The writer's path is in Windows form and the host paths are not, so only the file
            // name at the end is compared.
            if (text::ToUtf8(ActiveLog()->path).ends_with(file.filename().string())) return file;
        }
        return {};
    }

    // Logs one message of exactly `characters` counted characters, prefix included.
    static void LogCharacters(std::int64_t characters) {
        // The prefix length is subtracted so that prefix plus filler add up to exactly
        // `characters`. Callers must ask for at least PrefixLength. The filler has no "\n".
        const std::string filler(static_cast<std::size_t>(characters) - PrefixLength(), 'f');
        LogMessage(LogLevel::Info, nullptr, "%s", filler.c_str());
    }

    // Members are built in declaration order, so folder_ exists before the environment overrides
    // read its path. They are torn down in reverse, so the environment is restored before the
    // folder goes.
    ScopedTestFolder folder_;
    ScopedEnvironment home_{"HOME", folder_.path().string()};
    ScopedEnvironment xdg_{"XDG_CONFIG_HOME", (folder_.path() / "config").string()};
    // The locale is fixed for every test, whatever the runner's environment holds.
    ScopedEnvironment language_{"LC_ALL", "en_US.UTF-8"};
};

TEST_F(LogWriterTest, WithLoggingOffNothingIsCreated) {
    // ResetLogging left logging off, so this call must create neither a writer nor the folder
    // chain.
    LogMessage(LogLevel::Info, nullptr, "dropped\n");
    EXPECT_EQ(ActiveLog(), nullptr);
    EXPECT_FALSE(fs::exists(config() / "Quendris"));
    EXPECT_FALSE(IsLoggingEnabled());
}

TEST_F(LogWriterTest, SwitchingOnStartsANewFileWithTheHeaderThenStarting) {
    // Switching on creates a writer at once. It writes the header and a "Starting..." line before
    // any message.
    SetLoggingEnabled(true);
    ASSERT_TRUE(IsLoggingEnabled());
    const std::vector<fs::path> files = LogFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(std::regex_match(files[0].filename().string(), std::regex(kPlainName))) << files[0];

    const std::string bytes = ReadBytes(files[0]);
    EXPECT_TRUE(std::regex_match(bytes, std::regex(HeaderPattern(ActiveLog()) + LinePattern("Info", nullptr, "Starting\\.\\.\\."))))
        << bytes;
    // byteCount counts the header too, and it must equal the counted characters on disk.
    EXPECT_EQ(ActiveLog()->byteCount, CountedCharacters(bytes));
}

TEST_F(LogWriterTest, DebugAndEveryLevelAboveAreWrittenWithTheirWord) {
    SetLoggingEnabled(true);
    const int object = 0;
    LogMessage(LogLevel::Debug, &object, "debug %d\n", 1);
    LogMessage(LogLevel::Warning, &object, "warning\n");
    LogMessage(LogLevel::Error, &object, "error\n");
    // Level -1 is below Debug and is dropped. The "$" anchor below proves nothing follows the
    // Error line.
    LogMessage(-1, &object, "below the minimum level\n");
    const std::string bytes = ReadBytes(LogFiles().at(0));
    const std::string tail = LinePattern("Debug", &object, "debug 1") + LinePattern("Warning", &object, "warning") +
                             LinePattern("Error", &object, "error");
    EXPECT_TRUE(std::regex_search(bytes, std::regex(tail + "$"))) << bytes;
    EXPECT_EQ(ActiveLog()->byteCount, CountedCharacters(bytes));
}

TEST_F(LogWriterTest, EveryMessageIsOnDiskWhenLogMessageReturns) {
    SetLoggingEnabled(true);
    LogMessage(LogLevel::Info, nullptr, "flushed\n");
    // Read while the writer still holds the file open.
    EXPECT_TRUE(ReadBytes(LogFiles().at(0)).ends_with("\tflushed\r\n"));
}

TEST_F(LogWriterTest, CharactersBeyondLatin1AreWrittenAsQuestionMarksAndTheLineStillEnds) {
    SetLoggingEnabled(true);
    // The count before the two messages is kept so that only their characters are measured.
    const std::int32_t before = ActiveLog()->byteCount;
    LogMessage(LogLevel::Info, nullptr, "%S|%S\n", WIDE("caf\u00E9"), WIDE("\u4E2D\U0001F600!"));
    LogMessage(LogLevel::Info, nullptr, "next\n");
    const std::string bytes = ReadBytes(LogFiles().at(0));
    const std::vector<std::string> lines = Lines(bytes);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_TRUE(lines[lines.size() - 2].ends_with("\tInfo:\t" + Pointer(nullptr) + "\tcaf\xE9|?" "?" "?!")) << bytes;
    EXPECT_TRUE(lines.back().ends_with("\tnext")) << bytes;
    EXPECT_TRUE(bytes.ends_with("\r\n"));
    const std::int64_t firstMessage = static_cast<std::int64_t>(PrefixLength()) + 10;  // "caf\u00E9|", three question marks, "!\n"
    // "next" plus its "\n" counts 5, because the line end counts once even though it is CR LF on
    // disk.
    const std::int64_t secondMessage = static_cast<std::int64_t>(PrefixLength()) + 5;
    EXPECT_EQ(ActiveLog()->byteCount, before + firstMessage + secondMessage);
    EXPECT_EQ(ActiveLog()->byteCount, CountedCharacters(bytes));
}

TEST_F(LogWriterTest, AWriterInTheSecondOfAnExistingFileAppendsAndCountsFromItsLength) {
    // A file of this name from an earlier writer, for every second the test might start in.
    fs::create_directories(logs());
    const std::string earlier = "earlier writer\r\n";
    // Files for seconds -1 to +3 cover whichever second SetLoggingEnabled lands in, even if the
    // clock ticks. The writer must append to the one for its own second.
    for (int offset = -1; offset <= 3; ++offset) WriteBytes(logs() / (Stamp(offset) + "-Browser.log"), earlier);

    SetLoggingEnabled(true);
    ASSERT_NE(ActiveLog(), nullptr);
    const fs::path file = ActiveHostFile();
    ASSERT_FALSE(file.empty()) << text::ToUtf8(ActiveLog()->path);
    // Five files were made ahead of time, and there is still no sixth.
    EXPECT_EQ(LogFiles().size(), 5u) << "no new file";
    const std::string bytes = ReadBytes(file);
    ASSERT_TRUE(bytes.starts_with(earlier));
    EXPECT_TRUE(std::regex_match(bytes.substr(earlier.size()),
                                 std::regex(HeaderPattern(ActiveLog()) + LinePattern("Info", nullptr, "Starting\\.\\.\\."))));
    // The count starts from the existing file's length, 16 bytes here, and then adds what this
    // writer wrote.
    EXPECT_EQ(ActiveLog()->byteCount, static_cast<std::int64_t>(earlier.size()) +
                                          CountedCharacters(bytes.substr(earlier.size())));
}

TEST_F(LogWriterTest, ReachingTheLimitExactlyDoesNotRollOverAndPassingItDoes) {
    SetLoggingEnabled(true);
    const fs::path first = ActiveHostFile();
    // The file is filled to exactly kRolloverLimit counted characters.
    LogCharacters(CLogWriter::kRolloverLimit - ActiveLog()->byteCount);
    ASSERT_EQ(ActiveLog()->byteCount, CLogWriter::kRolloverLimit);
    // A count equal to the limit keeps the same file. Only a count past it rolls over.
    EXPECT_EQ(ActiveHostFile(), first);
    EXPECT_EQ(LogFiles().size(), 1u);

    // This message takes the count past the limit. It is written to the old file, and then the
    // writer moves on.
    LogMessage(LogLevel::Info, nullptr, "crossing\n");
    const fs::path second = ActiveHostFile();
    EXPECT_NE(second, first);
    EXPECT_EQ(LogFiles().size(), 2u);
    EXPECT_TRUE(ReadBytes(first).ends_with("\tcrossing\r\n")) << "the crossing message stays in the old file";

    LogMessage(LogLevel::Info, nullptr, "after\n");
    // After a rollover the new file holds the header and then "after" with no "Starting..." line,
    // unlike when logging is switched on.
    EXPECT_TRUE(std::regex_match(ReadBytes(second), std::regex(HeaderPattern(ActiveLog()) + LinePattern("Info", nullptr, "after"))));
    EXPECT_EQ(ActiveLog()->byteCount, CountedCharacters(ReadBytes(second)));
}

TEST_F(LogWriterTest, AFullFileIsNeverReopenedInTheSameSecond) {
    // Full files under the plain names of every second the test might run in: a writer that
    // reopened one would roll over at once, again and again.
    fs::create_directories(logs());
    std::vector<fs::path> full;
    for (int offset = -1; offset <= 4; ++offset) {
        full.push_back(logs() / (Stamp(offset) + "-Browser.log"));
        WriteBytes(full.back(), "full\r\n");
        // Each file is one byte over the limit, so a writer that appended to one would roll over
        // at once.
        fs::resize_file(full.back(), CLogWriter::kRolloverLimit + 1);
    }

    SetLoggingEnabled(true);
    ASSERT_NE(ActiveLog(), nullptr);
    ASSERT_TRUE(ActiveLog()->file.IsOpen());
    const fs::path counted = ActiveHostFile();
    // Because a full file holds the plain name for this second, the writer adds "_1" after the
    // time.
    EXPECT_TRUE(std::regex_match(counted.filename().string(),
                                 std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{6}_1-Browser\\.log")))
        << counted;

    // Now roll over from the counted file, within the same second as far as the clock goes.
    LogCharacters(CLogWriter::kRolloverLimit - ActiveLog()->byteCount + 1);
    // Here the test asks only that the file differs from the counted one, not what it is named.
    const fs::path next = ActiveHostFile();
    EXPECT_NE(next, counted);
    // A full match on the header alone shows the new file holds nothing else.
    EXPECT_TRUE(std::regex_match(ReadBytes(next), std::regex(HeaderPattern(ActiveLog()))));

    // None of the full files was appended to or truncated.
    for (const fs::path& file : full) EXPECT_EQ(fs::file_size(file), CLogWriter::kRolloverLimit + 1u) << file;
    // The total is the six full files, the counted file and the one after it.
    EXPECT_EQ(LogFiles().size(), full.size() + 2);
}

TEST_F(LogWriterTest, SwitchingOffClosesTheWriterAndOnAgainWritesANewHeader) {
    SetLoggingEnabled(true);
    // Switching off destroys the writer.
    SetLoggingEnabled(false);
    EXPECT_EQ(ActiveLog(), nullptr);
    // While logging is off, this message must not reach any file.
    LogMessage(LogLevel::Info, nullptr, "dropped while off\n");
    SetLoggingEnabled(true);
    std::string all;
    for (const fs::path& file : LogFiles()) all += ReadBytes(file);
    EXPECT_EQ(all.find("dropped"), std::string::npos);
    int headers = 0;
    for (std::size_t at = all.find("CompanyName : Quendris"); at != std::string::npos;
         at = all.find("CompanyName : Quendris", at + 1)) {
        ++headers;
    }
    // Each time logging is switched on, one header is written. The search resumes one past each
    // hit so every header is counted once.
    EXPECT_EQ(headers, 2);
}

TEST_F(LogWriterTest, DestroyingTheActiveLogKeepsLoggingOnAndTheNextMessageStartsAWriter) {
    SetLoggingEnabled(true);
    // Destroying the writer leaves the enabled flag set.
    DestroyActiveLog();
    EXPECT_EQ(ActiveLog(), nullptr);
    EXPECT_TRUE(IsLoggingEnabled());
    // The writer is created on demand, header first. The "$" in the regex shows this message
    // follows the header directly, with no "Starting..." line.
    LogMessage(LogLevel::Info, nullptr, "after the end\n");
    ASSERT_NE(ActiveLog(), nullptr);
    const std::string bytes = ReadBytes(ActiveHostFile());
    EXPECT_TRUE(std::regex_search(bytes, std::regex(HeaderPattern(ActiveLog()) + LinePattern("Info", nullptr, "after the end") + "$")));
}

// The application-data folder moved elsewhere, or taken away: only the layer's machine lets
// a test do that (it follows the environment), and only it lets a test replace the version
// resource.
#ifndef _WIN32
TEST_F(LogWriterTest, AFolderThatCannotBeCreatedDropsEveryMessage) {
    // A plain file where the application-data folder should be.
    const ScopedEnvironment notAFolder("XDG_CONFIG_HOME", (folder_.path() / "plain-file").string());
    // A plain file sits where XDG_CONFIG_HOME points, so creating the folder chain fails.
    WriteBytes(folder_.path() / "plain-file", "not a folder");
    SetLoggingEnabled(true);
    ASSERT_NE(ActiveLog(), nullptr);
    // The writer exists but its file never opened. Messages are then dropped, and the plain file
    // keeps its content.
    EXPECT_FALSE(ActiveLog()->file.IsOpen());
    LogMessage(LogLevel::Info, nullptr, "dropped\n");
    EXPECT_EQ(ReadBytes(folder_.path() / "plain-file"), "not a folder");
}

TEST_F(LogWriterTest, WithoutAnApplicationDataFolderNothingIsMadeAndTheNextCallTriesAgain) {
    {
        // std::nullopt unsets the variable. With both variables unset, GetLogFolder returns an
        // empty string.
        const ScopedEnvironment noXdg("XDG_CONFIG_HOME", std::nullopt);
        const ScopedEnvironment noHome("HOME", std::nullopt);
        EXPECT_EQ(GetLogFolder(), WIDE(""));
        SetLoggingEnabled(true);
        ASSERT_NE(ActiveLog(), nullptr);
        EXPECT_FALSE(ActiveLog()->file.IsOpen());
        SetLoggingEnabled(false);
    }
    // Once both variables are restored, the folder is resolved afresh instead of keeping the empty
    // result, and it is given as a Windows path.
    EXPECT_TRUE(text::ToUtf8(GetLogFolder()).ends_with("\\Quendris\\Pelmarin\\Logs"));
    EXPECT_TRUE(fs::is_directory(logs()));
}
#endif

TEST_F(LogWriterTest, TheLogFolderChainIsCreatedEvenWithLoggingOff) {
    const WString folder = GetLogFolder();
    // The host path is converted to the Windows form that GetLogFolder returns.
    EXPECT_EQ(WindowsPath(logs()), folder);
    EXPECT_TRUE(fs::is_directory(logs()));
    EXPECT_TRUE(LogFiles().empty());
    EXPECT_FALSE(IsLoggingEnabled());
    // KnownLogFolder returns the folder GetLogFolder resolved.
    EXPECT_EQ(KnownLogFolder(), folder);
    // ExeName is the version resource's InternalName with its ending removed.
    EXPECT_EQ(AppVersionInfo().exeName, WIDE("Pelmarin"));
}

#ifndef _WIN32
TEST_F(LogWriterTest, AShortInternalNameGivesAnEmptyExeNameAndOneFolderLevelLess) {
    VersionInfoContent content;
    // The InternalName ".exe" leaves ExeName empty, which drops the exe-name folder level. No
    // FileVersion is given, so it prints empty.
    content.stringTables = {{WIDE("040904B0"), {{WIDE("CompanyName"), WIDE("Quendris")}, {WIDE("InternalName"), WIDE(".exe")}}}};
    content.translations = std::vector<VersionTranslation>{{0x0409, 0x04B0}};
    // The version resource is replaced only for the lifetime of this object.
    const ScopedResource version(RT_VERSION, 1, 0x0409, BuildVersionInfoBlock(content));
    SetLoggingEnabled(true);
    const fs::path shortLogs = config() / "Quendris" / "Logs";
    ASSERT_TRUE(fs::is_directory(shortLogs));
    // The shortened folder must hold exactly one file, so the header is read from that one.
    ASSERT_EQ(std::distance(fs::directory_iterator(shortLogs), {}), 1);
    const std::string bytes = ReadBytes(fs::directory_iterator(shortLogs)->path());
    EXPECT_NE(bytes.find("\r\nExeName : \r\nFileVersion : \r\n"), std::string::npos) << bytes;
}
#endif

TEST(ExeNameTest, IsTheInternalNameWithoutItsLastFourCharacters) {
    // The last four characters are removed. A name of four characters or fewer, such as "exe" or
    // "", gives an empty string.
    EXPECT_EQ(ExeNameFromInternalName(WIDE("Pelmarin.exe")), WIDE("Pelmarin"));
    EXPECT_EQ(ExeNameFromInternalName(WIDE("a.exe")), WIDE("a"));
    EXPECT_EQ(ExeNameFromInternalName(WIDE(".exe")), WIDE(""));
    EXPECT_EQ(ExeNameFromInternalName(WIDE("exe")), WIDE(""));
    EXPECT_EQ(ExeNameFromInternalName(WIDE("")), WIDE(""));
}

TEST_F(LogWriterTest, LogToFileWritesPlainTextIntoTheCallersFileUnderTheActiveLog) {
    const fs::path dumpHost = folder_.path() / "dump.log";
    CStdioFile dump;
    ASSERT_TRUE(dump.Open(WindowsPath(dumpHost).c_str(),
                          CStdioFile::modeCreate | CStdioFile::modeWrite | CStdioFile::shareDenyNone | CStdioFile::typeText));

    // With no active log, LogToFile writes nothing, even though dump is open.
    LogToFile(dump, LogLevel::Debug, nullptr, "without a log %d\n", 1);
    EXPECT_EQ(ReadBytes(dumpHost), "") << "no active log, nothing written";

    SetLoggingEnabled(true);
    const std::int32_t count = ActiveLog()->byteCount;
    // Only the message is written, with no prefix. Wide text is narrowed as in log lines, and "\n"
    // becomes CR LF through typeText.
    LogToFile(dump, LogLevel::Debug, &dump, "Document dump: %S\n", WIDE("https://a.test/\u4E2D"));
    EXPECT_EQ(ReadBytes(dumpHost), "Document dump: https://a.test/?\r\n");
    EXPECT_EQ(ActiveLog()->byteCount, count) << "the log's count is not touched";

    CStdioFile closed;
    LogToFile(closed, LogLevel::Debug, nullptr, "into a closed file\n");  // must simply do nothing
}

}  // namespace
