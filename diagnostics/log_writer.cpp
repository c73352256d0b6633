/*
 * Holds the process's single log writer and the switch that gates it. While logging is on, the
 * first LogMessage creates the writer, opens a file and writes its header. Each message is written
 * and flushed under the writer's lock, and its byte count decides when Write moves to the next
 * file. LogToFile uses the same lock and level for files that callers own. Turning logging off
 * destroys the writer.
 */
#include "diagnostics/log_writer.h"

#include <algorithm>
#include <memory>

#include "crt/crt.h"
#include "diagnostics/log_folder.h"

namespace {

// Only SetLoggingEnabled changes it; LogMessage checks it before anything else.
bool loggingEnabled = false;
std::unique_ptr<CLogWriter> activeLog;

// Room for a date or time text and its terminator; a longer text makes the format call fail, which
// gives an empty text.
constexpr int kTimeBufferSize = 32;

class CriticalSectionLock {
public:
    explicit CriticalSectionLock(CRITICAL_SECTION& section) : section_(section) { EnterCriticalSection(&section_); }
    ~CriticalSectionLock() { LeaveCriticalSection(&section_); }
    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

private:
    CRITICAL_SECTION& section_;
};

WString FormatNow(bool date, DWORD flags, LPCWSTR picture) {
    WCHAR buffer[kTimeBufferSize] = {};
    const int written = date ? GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, flags, nullptr, picture, buffer,
                                               kTimeBufferSize, nullptr)
                             : GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, flags, nullptr, picture, buffer,
                                               kTimeBufferSize);
    if (written <= 0) return {};
    return WString(buffer, WStringView(buffer, kTimeBufferSize).find(WIDE('\0')));
}

// Saturates instead of wrapping: e.g. 2147483000 plus 1000 stays at 2147483647, which is still
// past the limit.
void AddTo(std::int32_t& count, std::size_t written) {
    const std::int64_t sum = static_cast<std::int64_t>(count) + static_cast<std::int64_t>(written);
    count = static_cast<std::int32_t>(std::min<std::int64_t>(sum, INT32_MAX));
}

}  // namespace

CLogWriter::CLogWriter() { InitializeCriticalSection(&lock); }

CLogWriter::~CLogWriter() {
    file.Close();
    DeleteCriticalSection(&lock);
}

void CLogWriter::OpenLogFile() {
    if (file.IsOpen()) return;
    const WString folder = GetLogFolder();
    if (folder.empty()) return;

    // The stamp has one-second resolution, so the same name comes up within a second; the counter
    // tells such files apart.
    const WString stamp = FormatNow(true, 0, WIDE("yyyy-MM-dd")) + WIDE("_") + FormatNow(false, 0, WIDE("HHmmss"));
    for (int counter = 0; counter < kMaxNamesPerSecond; ++counter) {
        WString name = folder + WIDE("\\") + stamp;
        if (counter > 0) {
            const std::string digits = std::to_string(counter);
            name += WIDE('_');  // appended, not u"_" + temporary: GCC 12 -O3 -Wrestrict, bug 105651
            name.append(digits.begin(), digits.end());
        }
        name += WIDE("-Browser.log");
        // Existing content is kept and new lines are appended; a failed open ends the search with
        // no file open.
        if (!file.Open(name.c_str(), CStdioFile::modeCreate | CStdioFile::modeNoTruncate | CStdioFile::modeWrite |
                                         CStdioFile::shareDenyNone | CStdioFile::typeText)) {
            return;
        }
        const std::uint64_t length = file.GetLength();
        if (length > static_cast<std::uint64_t>(kRolloverLimit)) {
            file.Close();  // already full: never write into it again
            continue;
        }
        // The existing length counts toward the limit, so a reopened file rolls over after fewer
        // new bytes.
        byteCount = static_cast<std::int32_t>(length);
        file.SeekToEnd();
        path = std::move(name);

        const AppVersionStrings& versions = AppVersionInfo();
        // Runs through LogMessage while this writer is already the active log, so the header
        // passes the same level check and lock.
        LogMessage(LogLevel::Info, this,
                   "\n\nCompanyName : %S\nExeName : %S\nFileVersion : %S\nProductVersion : %S\nAuxInfo : %S\n\n",
                   versions.companyName.c_str(), versions.exeName.c_str(), versions.fileVersion.c_str(),
                   versions.productVersion.c_str(), versions.auxInfo.c_str());
        return;
    }
}

void CLogWriter::Write(int level, const void* object, const char* format, va_list args) {
    CriticalSectionLock guard(lock);
    if (!file.IsOpen()) return;
    // The time is written in 24-hour form whatever clock style the locale uses.
    const LogLine line = FormatLogLine(FormatNow(false, TIME_FORCE24HOURFORMAT, nullptr), level, object, format, args);
    AddTo(byteCount, file.WriteText(line.prefix));
    AddTo(byteCount, file.WriteText(line.text));
    file.Flush();
    // E.g. a count of 1048500 plus a 100-character line gives 1048600, which is past 1048576, so
    // the next message goes to a new file.
    if (byteCount > kRolloverLimit) {
        // The message that crossed the limit stays at the end of the old file.
        file.Close();
        path.clear();
        OpenLogFile();
    }
}

void LogMessage(int level, const void* object, const char* format, ...) {
    if (!loggingEnabled) return;
    if (!activeLog) {
        // The writer is the active log before its file opens: the header is a nested message.
        activeLog = std::make_unique<CLogWriter>();
        activeLog->OpenLogFile();
    }
    CLogWriter* writer = activeLog.get();
    // A writer whose file could not be opened stays active, so later messages return here without
    // trying again.
    if (writer == nullptr || !writer->file.IsOpen() || level < writer->minimumLevel) return;
    va_list args;
    va_start(args, format);
    writer->Write(level, object, format, args);
    va_end(args);
}

void LogToFile(CStdioFile& file, int level, const void* object, const char* format, ...) {
    CLogWriter* writer = activeLog.get();
    if (writer == nullptr || !file.IsOpen() || level < writer->minimumLevel || format == nullptr) return;
    // Serializes dump writes with log writes and rollovers.
    CriticalSectionLock guard(writer->lock);
    va_list args;
    va_start(args, format);
    const std::string text = crt_vformat(format, args);
    va_end(args);
    file.WriteText(text);
    file.Flush();
}

void SetLoggingEnabled(bool on) {
    if (on == loggingEnabled) return;
    if (on) {
        // Set before the first message, so that LogMessage lets the message through and creates
        // the writer.
        loggingEnabled = true;
        LogMessage(LogLevel::Info, nullptr, "Starting...\n");
    } else {
        // Cleared first, so that a later message cannot create a new writer.
        loggingEnabled = false;
        DestroyActiveLog();
    }
}

bool IsLoggingEnabled() { return loggingEnabled; }

void DestroyActiveLog() { activeLog.reset(); }

CLogWriter* ActiveLog() { return activeLog.get(); }
