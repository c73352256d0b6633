// The framework's buffered file over a POSIX file descriptor.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "afx/file.h"
#include "afx/stdio_file_mode.h"
#include "kernel/files_errors.h"
#include "layer/paths.h"

BOOL CStdioFile::Open(LPCWSTR path, UINT flags) {
    // Any stream already open is closed first, so a failed Open leaves the object closed rather
    // than on the old file.
    Close();
    // A null path, or one that ToHostPath cannot map, fails with ERROR_PATH_NOT_FOUND.
    const auto hostPath = path ? ToHostPath(path) : std::nullopt;
    if (!hostPath) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }

    const auto [access, writable, create, truncate, append] = afx::StdioOpenModeOf(flags);

    int openFlags = O_CLOEXEC;
    // The stream mode must agree with the descriptor's access. "w" does not truncate when given to
    // fdopen, so truncation comes only from O_TRUNC.
    const char* streamMode = "r";
    if (access == modeReadWrite) {
        openFlags |= O_RDWR;
        streamMode = append ? "a+" : "r+";
    } else if (access == modeWrite) {
        openFlags |= O_WRONLY;
        streamMode = append ? "a" : "w";
    } else {
        openFlags |= O_RDONLY;
    }
    if (create) openFlags |= O_CREAT;
    // O_TRUNC is left out for read-only access, where its effect is unspecified.
    if (truncate && writable) openFlags |= O_TRUNC;
    if (append) openFlags |= O_APPEND;

    const int fd = ::open(hostPath->c_str(), openFlags, 0666);
    if (fd < 0) {
        const int error = errno;
        SetLastError(error == ENOENT ? MissingFileError(*hostPath) : Win32ErrorFromErrno(error));
        return FALSE;
    }
    struct stat info {};
    // Opening a directory read-only succeeds, so directories are refused here as access denied.
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    m_pStream = ::fdopen(fd, streamMode);
    if (m_pStream == nullptr) {
        // errno is read before close, which could overwrite it.
        SetLastError(Win32ErrorFromErrno(errno));
        ::close(fd);
        return FALSE;
    }
    textMode_ = (flags & typeBinary) == 0;
    return TRUE;
}

std::uint64_t CStdioFile::GetLength() {
    if (m_pStream == nullptr) return 0;
    // The stream is flushed so that buffered writes are counted in st_size.
    std::fflush(m_pStream);
    struct stat info {};
    if (::fstat(::fileno(m_pStream), &info) != 0) return 0;
    return static_cast<std::uint64_t>(info.st_size);
}

std::uint64_t CStdioFile::SeekToEnd() {
    if (m_pStream == nullptr) return 0;
    if (std::fseek(m_pStream, 0, SEEK_END) != 0) return 0;
    const long position = std::ftell(m_pStream);
    return position < 0 ? 0 : static_cast<std::uint64_t>(position);
}
