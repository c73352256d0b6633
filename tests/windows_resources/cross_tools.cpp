/*
 * Locates executables on PATH and runs them as child processes, for tests that need the MinGW-w64
 * resource compilers. FindProgram is the one lookup everything else uses. MissingCompilers checks
 * each entry of kTargets for its windres. CompileScript resolves windres and, when needed, a
 * preprocessor before passing the command line to RunProgram. RunProgram sends the child's stdout
 * and stderr into one temporary file and returns that file's contents with the exit status.
 */
#include "windows_resources/cross_tools.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace cross {

// Searches the PATH folders in order and returns the first candidate that access reports as
// executable. An unset PATH and empty entries are both passed over, so they give nullopt rather
// than a match in the current folder.
std::optional<std::filesystem::path> FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (folder.empty()) continue;
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

std::string MissingCompilers() {
    std::string missing;
    for (const Target& t : kTargets) {
        const std::string windres = std::string(t.triple) + "-windres";
        // Joins the names with commas. With neither compiler installed the result is
        // "i686-w64-mingw32-windres, x86_64-w64-mingw32-windres"; it is empty when every target
        // has one.
        if (!FindProgram(windres)) missing += (missing.empty() ? "" : ", ") + windres;
    }
    return missing;
}

Run RunProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
    Run run;
    // mkstemp needs a writable array ending in XXXXXX and replaces those characters in place, so
    // logName then names the file that is read back and unlinked below.
    char logName[] = "/tmp/pelmarin-run-XXXXXX";
    const int log = ::mkstemp(logName);
    if (log < 0) return run;
    const pid_t child = ::fork();
    // In the child both output streams go to the log file. If execv returns, _exit(127) ends the
    // child without running the parent's exit handlers.
    if (child == 0) {
        ::dup2(log, 1);
        ::dup2(log, 2);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    // status stays -1 when fork or waitpid fails or when the child ended by a signal. The log is
    // still read and removed in every one of these cases.
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    ::close(log);
    std::ifstream in(logName);
    run.log.assign(std::istreambuf_iterator<char>(in), {});
    ::unlink(logName);
    return run;
}

Run CompileScript(const Target& target, const std::filesystem::path& script, const std::filesystem::path& output,
                  const std::string& format) {
    const std::string prefix = target.triple;
    const auto windres = FindProgram(prefix + "-windres");
    // Failures found here come back as a Run with status -1 and the reason in log, so callers
    // report them the same way as a failed compile.
    if (!windres) return {-1, prefix + "-windres is not installed"};
    std::vector<std::string> arguments;
    if (!FindProgram(prefix + "-gcc")) {
        const auto cpp = FindProgram("cpp");
        if (!cpp) return {-1, "no preprocessor: neither " + prefix + "-gcc nor cpp"};
        arguments.push_back("--preprocessor=" + cpp->string());
    }
    arguments.insert(arguments.end(), {"-i", script.string(), "-o", output.string(), "-O", format});
    return RunProgram(*windres, arguments);
}

std::vector<BYTE> ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace cross
