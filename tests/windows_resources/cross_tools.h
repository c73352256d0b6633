// The MinGW-w64 resource compilers of Debian's binutils-mingw-w64, found on PATH, and a
// way to run one on a script.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "win32/types.h"

namespace cross {

struct Target {
    const char* name;       // as the build names it
    const char* triple;     // the tools' prefix
    const char* processor;  // the manifest's processorArchitecture
    WORD machine;           // the COFF header's machine field
};

// For test names and messages.
inline void PrintTo(const Target& target, std::ostream* out) { *out << target.name; }

inline constexpr Target kTargets[] = {
    {"i686", "i686-w64-mingw32", "x86", 0x014C},
    {"x86_64", "x86_64-w64-mingw32", "amd64", 0x8664},
};

std::optional<std::filesystem::path> FindProgram(const std::string& name);

// The targets whose resource compiler is missing, as "i686-w64-mingw32-windres, ...".
std::string MissingCompilers();

struct Run {
    int status = -1;  // the program's exit status, -1 when it did not run
    std::string log;  // what it wrote to stdout and stderr
};

// Runs the program with its arguments (no shell), output collected in the run's log.
Run RunProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments);

// Compiles script into output in the given format ("res" or "coff") with the target's
// windres. Without the target's C compiler, which windres uses to preprocess, the host's
// preprocessor stands in: the scripts include no headers.
Run CompileScript(const Target& target, const std::filesystem::path& script, const std::filesystem::path& output,
                  const std::string& format);

std::vector<BYTE> ReadFile(const std::filesystem::path& file);

}  // namespace cross
