/*
 * Finds this module's own file through the dynamic loader and turns host paths into a folder or a
 * Windows-style name.
 */
#include "module_location.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include "crt/crt.h"

namespace flash_module {

std::string ModuleHostPath() {
    Dl_info info{};
    // Any address inside this module names it.
    if (::dladdr(reinterpret_cast<void*>(&ModuleHostPath), &info) == 0 || info.dli_fname == nullptr) return {};
    char resolved[PATH_MAX];
    if (::realpath(info.dli_fname, resolved) == nullptr) return {};
    return resolved;
}

std::string FolderOf(const std::string& hostPath) {
    const auto slash = hostPath.find_last_of('/');
    if (slash == std::string::npos) return {};
    // A file at the root, such as /m.so, gives / rather than an empty folder.
    return slash == 0 ? std::string("/") : hostPath.substr(0, slash);
}

WString WindowsPath(const std::string& hostPath) {
    WString path = text::FromUtf8(hostPath);
    for (WCHAR& c : path)
        if (c == WIDE('/')) c = WIDE('\\');
    // Only absolute paths get the drive: /opt/m.so becomes Z:\opt\m.so.
    return !path.empty() && path[0] == WIDE('\\') ? WIDE("Z:") + path : path;
}

}  // namespace flash_module
