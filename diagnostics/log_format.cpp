/*
 * Formats log lines: the prefix is built from the time, the level word and the object, and the
 * text from the caller's format and arguments.
 */
#include "diagnostics/log_format.h"

#include "crt/crt.h"

std::string LogLevelWord(int level) {
    static constexpr const char* kWords[] = {"Debug", "Info", "Warning", "Error"};
    // E.g. 2 gives "Warning", while 7 gives "7" and -1 gives "-1".
    if (level >= 0 && level < static_cast<int>(std::size(kWords))) return kWords[level];
    return std::to_string(level);
}

LogLine FormatLogLine(WStringView timeText, int level, const void* object, const char* format, va_list args) {
    const WString time(timeText);  // %S needs a terminated string
    LogLine line;
    line.prefix = crt_format("Browser: %S: \t%s:\t%p\t", time.c_str(), LogLevelWord(level).c_str(), object);
    if (format != nullptr) {
        va_list copy;
        va_copy(copy, args);
        line.text = crt_vformat(format, copy);
        va_end(copy);
    }
    return line;
}
