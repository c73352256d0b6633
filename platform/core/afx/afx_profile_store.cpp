// The application object's profile: an INI file (m_pszProfileName) or, after SetRegistryKey,
// the registry under HKEY_CURRENT_USER\Software\<key>\<application name>\<section>. The two
// are exclusive: whichever of SetProfileName and SetRegistryKey was called last decides.
// With neither, reads give their defaults and writes fail.
#include <vector>

#include "afx/app.h"
#include "afx/host.h"
#include "afx/profile_integer.h"

namespace {

// Owns one open registry handle and closes it when destroyed; copying is deleted, so the handle is
// closed only once.
class RegistryKey {
public:
    RegistryKey() = default;
    ~RegistryKey() {
        if (key_ != nullptr) RegCloseKey(key_);
    }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;
    // The slot that RegOpenKeyExW or RegCreateKeyExW fills; each helper below fills it once,
    // through one open or create call.
    HKEY* out() { return &key_; }
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

WString SectionKeyPath(const CWinApp& app, LPCWSTR section) {
    // Example: registry key "Vendor", application "Demo", section "Settings" give
    // "Software\Vendor\Demo\Settings".
    return WString(WIDE("Software\\")) + app.m_pszRegistryKey + WIDE("\\") + app.m_pszAppName + WIDE("\\") + section;
}

bool CanUseRegistry(const CWinApp& app, LPCWSTR section) {
    // The registry is chosen only with a registry key set, a non-empty application name and a
    // non-empty section; an empty key string set by SetRegistryKey still counts as set.
    return app.m_pszRegistryKey != nullptr && app.m_pszAppName != nullptr && *app.m_pszAppName != WIDE('\0') &&
           section != nullptr && *section != WIDE('\0');
}

// Opens the section for reading; reading never creates keys.
bool OpenSectionForReading(const CWinApp& app, LPCWSTR section, RegistryKey& key) {
    return RegOpenKeyExW(HKEY_CURRENT_USER, SectionKeyPath(app, section).c_str(), 0, KEY_READ, key.out()) ==
           static_cast<LONG>(ERROR_SUCCESS);
}

bool CreateSection(const CWinApp& app, LPCWSTR section, RegistryKey& key) {
    DWORD disposition = 0;
    // Creates every missing key along the path; whether a key was created or only opened is not
    // used.
    return RegCreateKeyExW(HKEY_CURRENT_USER, SectionKeyPath(app, section).c_str(), 0, nullptr,
                           REG_OPTION_NON_VOLATILE, KEY_WRITE | KEY_READ, nullptr, key.out(),
                           &disposition) == static_cast<LONG>(ERROR_SUCCESS);
}

std::optional<DWORD> ReadRegistryDword(const CWinApp& app, LPCWSTR section, LPCWSTR entry) {
    RegistryKey key;
    if (!OpenSectionForReading(app, section, key)) return std::nullopt;
    DWORD type = REG_NONE;
    DWORD value = 0;
    DWORD size = sizeof value;
    // A missing section, a missing value, another type or another size all give nullopt, so the
    // caller's default applies.
    if (RegQueryValueExW(key.get(), entry, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            static_cast<LONG>(ERROR_SUCCESS) ||
        type != REG_DWORD || size != sizeof value) {
        return std::nullopt;
    }
    return value;
}

// Strings come back exactly as stored: no blanks stripped, no length limit.
std::optional<WString> ReadRegistryString(const CWinApp& app, LPCWSTR section, LPCWSTR entry) {
    RegistryKey key;
    if (!OpenSectionForReading(app, section, key)) return std::nullopt;
    DWORD type = REG_NONE;
    DWORD size = 0;
    // This first query passes no buffer and learns only the type and the size in bytes.
    if (RegQueryValueExW(key.get(), entry, nullptr, &type, nullptr, &size) != static_cast<LONG>(ERROR_SUCCESS) ||
        type != REG_SZ) {
        return std::nullopt;
    }
    // The value may change between the two queries (another process); ask again while it grows.
    for (int attempt = 0; attempt < 4; ++attempt) {
        // One extra unit stays zero, so the text is ended even when the stored data has no
        // terminator; e.g. 10 bytes give 6 units, 5 of them offered to the call.
        std::vector<WCHAR> buffer(size / sizeof(WCHAR) + 1, WIDE('\0'));
        DWORD bufferSize = static_cast<DWORD>((buffer.size() - 1) * sizeof(WCHAR));
        const LONG status =
            RegQueryValueExW(key.get(), entry, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &bufferSize);
        if (status == static_cast<LONG>(ERROR_MORE_DATA)) {
            // On ERROR_MORE_DATA the call reports the size it now needs, and the next attempt
            // allocates that; after four attempts the read gives up with nullopt.
            size = bufferSize;
            continue;
        }
        if (status != static_cast<LONG>(ERROR_SUCCESS) || type != REG_SZ) return std::nullopt;
        // bufferSize now holds the bytes actually written; the min keeps the count inside the
        // buffer.
        const std::size_t units = std::min<std::size_t>(bufferSize / sizeof(WCHAR), buffer.size() - 1);
        WString text(buffer.data(), units);
        // Cuts at the first null, which drops the stored terminator and anything after an embedded
        // null.
        if (const std::size_t end = text.find(WIDE('\0')); end != WString::npos) text.resize(end);
        return text;
    }
    return std::nullopt;
}

bool WriteRegistryValue(const CWinApp& app, LPCWSTR section, LPCWSTR entry, DWORD type, const BYTE* data,
                        DWORD size) {
    RegistryKey key;
    // Unlike reading, writing creates the section's keys when they are missing.
    if (!CreateSection(app, section, key)) return false;
    return RegSetValueExW(key.get(), entry, 0, type, data, size) == static_cast<LONG>(ERROR_SUCCESS);
}

bool DeleteRegistryValue(const CWinApp& app, LPCWSTR section, LPCWSTR entry) {
    RegistryKey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, SectionKeyPath(app, section).c_str(), 0, KEY_WRITE, key.out()) !=
        static_cast<LONG>(ERROR_SUCCESS)) {
        return true;  // no section, so no value either
    }
    const LONG status = RegDeleteValueW(key.get(), entry);
    // A value that is already absent counts as deleted, so deleting twice succeeds.
    return status == static_cast<LONG>(ERROR_SUCCESS) || status == static_cast<LONG>(ERROR_FILE_NOT_FOUND);
}

bool UsesIniFile(const CWinApp& app) {
    // The INI file is used only with no registry key and a non-empty profile name.
    return app.m_pszRegistryKey == nullptr && app.m_pszProfileName != nullptr && *app.m_pszProfileName != WIDE('\0');
}

}  // namespace

void CWinApp::SetRegistryKey(LPCWSTR key) {
    registryKey_ = key != nullptr ? key : WIDE("");
    // The pointer refers into registryKey_ and stays valid until the next SetRegistryKey or
    // SetProfileName; a null key leaves neither the registry nor an INI file in use.
    m_pszRegistryKey = key != nullptr ? registryKey_.c_str() : nullptr;
    profileName_.clear();
    m_pszProfileName = nullptr;
}

void CWinApp::SetProfileName(LPCWSTR path) {
    profileName_ = path != nullptr ? path : WIDE("");
    // Same ownership as SetRegistryKey: the pointer refers into profileName_, and a null path
    // leaves neither store in use.
    m_pszProfileName = path != nullptr ? profileName_.c_str() : nullptr;
    registryKey_.clear();
    m_pszRegistryKey = nullptr;
}

UINT CWinApp::GetProfileIntW(LPCWSTR section, LPCWSTR entry, int defaultValue) {
    // Negative defaults come back as their UINT bits, e.g. -1 as 0xFFFFFFFF.
    if (section == nullptr || entry == nullptr) return static_cast<UINT>(defaultValue);
    if (CanUseRegistry(*this, section)) {
        // Once the registry is chosen, the INI file is never consulted, not even for a missing
        // value.
        return ReadRegistryDword(*this, section, entry).value_or(static_cast<UINT>(defaultValue));
    }
    if (!UsesIniFile(*this)) return static_cast<UINT>(defaultValue);
    const std::optional<WString> text = afx::host::ReadProfileValue(m_pszProfileName, section, entry);
    if (!text) return static_cast<UINT>(defaultValue);
    // Text that ParseProfileInteger rejects also gives the default.
    return static_cast<UINT>(ini::ParseProfileInteger(*text).value_or(defaultValue));
}

BOOL CWinApp::WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value) {
    if (section == nullptr || entry == nullptr) return FALSE;
    if (CanUseRegistry(*this, section)) {
        // A negative value is stored as its DWORD bits, which GetProfileIntW returns unchanged.
        const DWORD data = static_cast<DWORD>(value);
        return WriteRegistryValue(*this, section, entry, REG_DWORD, reinterpret_cast<const BYTE*>(&data),
                                  sizeof data)
                   ? TRUE
                   : FALSE;
    }
    if (!UsesIniFile(*this)) return FALSE;
    const WString text = ini::FormatProfileInteger(value);
    return afx::host::WriteProfileValue(m_pszProfileName, section, entry, text.c_str()) ? TRUE : FALSE;
}

WString CWinApp::GetProfileStringW(LPCWSTR section, LPCWSTR entry, LPCWSTR defaultValue) {
    // A null default reads as the empty string.
    const WString fallback = defaultValue != nullptr ? defaultValue : WIDE("");
    if (section == nullptr || entry == nullptr) return fallback;
    if (CanUseRegistry(*this, section)) return ReadRegistryString(*this, section, entry).value_or(fallback);
    if (!UsesIniFile(*this)) return fallback;
    return afx::host::ReadProfileValue(m_pszProfileName, section, entry).value_or(fallback);
}

BOOL CWinApp::WriteProfileStringW(LPCWSTR section, LPCWSTR entry, LPCWSTR value) {
    // A null entry is allowed here: in the INI file it removes the whole section.
    if (section == nullptr) return FALSE;
    if (CanUseRegistry(*this, section)) {
        // Removing a whole section is not offered by the registry calls this layer has.
        if (entry == nullptr) return FALSE;
        // A null value deletes the entry's registry value.
        if (value == nullptr) return DeleteRegistryValue(*this, section, entry) ? TRUE : FALSE;
        const WStringView text(value);
        // The size counts the terminator: "abc" is written as 8 bytes.
        return WriteRegistryValue(*this, section, entry, REG_SZ, reinterpret_cast<const BYTE*>(value),
                                  static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)))
                   ? TRUE
                   : FALSE;
    }
    if (!UsesIniFile(*this)) return FALSE;
    if (entry == nullptr) return afx::host::RemoveProfileSection(m_pszProfileName, section) ? TRUE : FALSE;
    // A null value is passed on, and the host removes the entry for it.
    return afx::host::WriteProfileValue(m_pszProfileName, section, entry, value) ? TRUE : FALSE;
}
