// The framework's buffered file over a Windows file handle: CreateFileW with the share mode
// the flags ask for, then a C-runtime stream over it. The stream is binary: the framework
// writes text mode's line ends itself.
#include <fcntl.h>
#include <io.h>

#include "afx/file.h"
#include "afx/stdio_file_mode.h"

namespace {

// Only the share bits of flags count. Denying one access grants the other, so shareDenyWrite gives
// FILE_SHARE_READ: other openers may read but not write.
DWORD ShareModeOf(UINT flags) {
    switch (flags & 0x70) {
    case CStdioFile::shareDenyWrite: return FILE_SHARE_READ;
    case CStdioFile::shareDenyRead: return FILE_SHARE_WRITE;
    case CStdioFile::shareDenyNone: return FILE_SHARE_READ | FILE_SHARE_WRITE;
    default: return 0;  // exclusive, and the compatibility mode, which Windows no longer has
    }
}

}  // namespace

BOOL CStdioFile::Open(LPCWSTR path, UINT flags) {
    // Reopening first drops any stream this object already holds.
    Close();
    // A null path fails as if the path did not exist.
    if (!path) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    const auto [access, writable, create, truncate, append] = afx::StdioOpenModeOf(flags);

    DWORD desired = GENERIC_READ;
    if (access == modeWrite) desired = GENERIC_WRITE;
    if (access == modeReadWrite) desired = GENERIC_READ | GENERIC_WRITE;
    // Truncate wins over create. CREATE_ALWAYS empties or makes the file, OPEN_ALWAYS keeps
    // existing content, and OPEN_EXISTING requires the file.
    const DWORD disposition = truncate ? CREATE_ALWAYS : create ? OPEN_ALWAYS : OPEN_EXISTING;
    SECURITY_ATTRIBUTES security{};
    security.nLength = sizeof security;
    // The handle is inheritable by child processes unless modeNoInherit is set.
    security.bInheritHandle = (flags & modeNoInherit) ? FALSE : TRUE;
    HANDLE handle = CreateFileW(path, desired, ShareModeOf(flags), &security, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return FALSE;  // CreateFileW said why

    // The descriptor and stream modes mirror the handle's access, so the runtime never tries an
    // access CreateFileW did not grant.
    int descriptorFlags = _O_BINARY;
    const char* streamMode = "rb";
    if (access == modeReadWrite) {
        descriptorFlags |= _O_RDWR;
        streamMode = append ? "a+b" : "r+b";
    } else if (access == modeWrite) {
        descriptorFlags |= _O_WRONLY;
        streamMode = append ? "ab" : "wb";
    } else {
        descriptorFlags |= _O_RDONLY;
    }
    if (append) descriptorFlags |= _O_APPEND;
    // On success the descriptor owns the handle. On failure the handle is still this code's, so it
    // is closed here.
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), descriptorFlags);
    if (descriptor < 0) {
        CloseHandle(handle);
        SetLastError(ERROR_TOO_MANY_OPEN_FILES);
        return FALSE;
    }
    m_pStream = _fdopen(descriptor, streamMode);
    if (!m_pStream) {
        _close(descriptor);  // closes the handle too
        SetLastError(ERROR_TOO_MANY_OPEN_FILES);
        return FALSE;
    }
    // Text mode is only recorded here; the stream stays binary either way.
    textMode_ = (flags & typeBinary) == 0;
    return TRUE;
}

std::uint64_t CStdioFile::GetLength() {
    if (m_pStream == nullptr) return 0;
    // Buffered writes are flushed first so the size includes them. Zero is returned both for
    // failure and for an empty file.
    std::fflush(m_pStream);
    LARGE_INTEGER size{};
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(m_pStream)));
    if (handle == INVALID_HANDLE_VALUE || !GetFileSizeEx(handle, &size)) return 0;
    return static_cast<std::uint64_t>(size.QuadPart);
}

std::uint64_t CStdioFile::SeekToEnd() {
    if (m_pStream == nullptr) return 0;
    // The result is the new position, which is the file size. Zero means failure or an empty file.
    if (_fseeki64(m_pStream, 0, SEEK_END) != 0) return 0;
    const long long position = _ftelli64(m_pStream);
    return position < 0 ? 0 : static_cast<std::uint64_t>(position);
}
