/*
 * Finds the log folder under the roaming application-data folder once per process. It caches the
 * folder and the executable's version strings in one function-local state. GetLogFolder fills
 * both, KnownLogFolder and AppVersionInfo only read them, and ForgetLogFolder resets them.
 */
#include "diagnostics/log_folder.h"

#include "app/version_info.h"
#include "crt/crt.h"
#include "win32/api.h"

namespace {

struct LogFolderState {
    WString folder;
    AppVersionStrings versions;
};

LogFolderState& State() {
    static LogFolderState state;
    return state;
}

// Appends one folder level and creates it. An empty name adds no level.
void AppendAndCreate(WString& path, const WString& name) {
    // Skipping an empty name keeps a missing CompanyName from producing a doubled backslash.
    if (name.empty()) return;
    path += WIDE("\\");
    path += name;
    CreateDirectoryW(path.c_str(), nullptr);  // an existing folder is as good as a new one
}

}  // namespace

WString ExeNameFromInternalName(const WString& internalName) {
    constexpr std::size_t kExtensionLength = 4;
    // E.g. "App.exe" becomes "App"; ".exe" or anything shorter becomes empty, which
    // AppendAndCreate then skips.
    if (internalName.size() <= kExtensionLength) return {};
    return internalName.substr(0, internalName.size() - kExtensionLength);
}

WString GetLogFolder() {
    LogFolderState& state = State();
    if (!state.folder.empty()) return state.folder;

    WCHAR appData[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData))) return {};
    // The path is cut at the buffer's first null; with no null, all MAX_PATH characters are kept.
    const WStringView returned(appData, MAX_PATH);
    WString path(returned.substr(0, returned.find(WIDE('\0'))));
    if (path.empty()) return {};

    AppVersionStrings& versions = state.versions;
    versions.fileVersion = GetVersionString(WIDE("FileVersion"));
    versions.productVersion = GetVersionString(WIDE("ProductVersion"));
    versions.auxInfo = GetVersionString(WIDE("AuxInfo"));
    versions.companyName = GetVersionString(WIDE("CompanyName"));
    versions.exeName = ExeNameFromInternalName(GetVersionString(WIDE("InternalName")));

    AppendAndCreate(path, versions.companyName);
    AppendAndCreate(path, versions.exeName);
    AppendAndCreate(path, WIDE("Logs"));
    state.folder = path;
    return state.folder;
}

WString KnownLogFolder() { return State().folder; }

const AppVersionStrings& AppVersionInfo() { return State().versions; }

void ForgetLogFolder() { State() = LogFolderState{}; }
