// CreateDirectoryW over the host's mkdir.
#include <sys/stat.h>

#include <cerrno>

#include "crt/crt.h"
#include "kernel/files_errors.h"
#include "layer/paths.h"
#include "win32/api.h"

BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES) {
    if (path == nullptr) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    const std::size_t length = wcslen(path);
    // A path of MAX_PATH characters or more is refused before any conversion.
    if (length >= MAX_PATH) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return FALSE;
    }
    const auto hostPath = ToHostPath(WStringView(path, length));
    if (!hostPath) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    // The host umask trims mode 0777; errno uses the default mapping, so a missing parent folder
    // gives ERROR_PATH_NOT_FOUND and an existing entry gives ERROR_ALREADY_EXISTS.
    if (::mkdir(hostPath->c_str(), 0777) != 0) {
        SetLastError(Win32ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}
