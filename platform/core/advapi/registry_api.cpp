// The registry calls over the hive files. An open key holds its hive and path; nothing of
// the hive is cached, so each call sees what other processes wrote.
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>

#include "advapi/registry_hive_files.h"
#include "advapi/registry_text_format.h"
#include "win32/api.h"

// Non-predefined handles point at these; Resolve reads one only while it is in the live set, and
// it holds no hive data, so each call reads the file afresh.
struct RegistryKeyObject {
    HKEY root = nullptr;   // the predefined key of the hive
    WString path;   // below the hive, "" for the hive's root
    // Rights as asked for at open or create; MayQuery and MaySet read them, and predefined keys
    // get KEY_ALL_ACCESS.
    REGSAM access = 0;
};

namespace {

constexpr LONG ERROR_KEY_DELETED_CODE = 1018;
// MAXIMUM_ALLOWED and GENERIC_ALL pass both checks below; the generic read and write bits pass one
// each.
constexpr REGSAM kMaximumAllowed = 0x02000000;
constexpr REGSAM kGenericAll = 0x10000000;
constexpr REGSAM kGenericWrite = 0x40000000;
constexpr REGSAM kGenericRead = 0x80000000;

struct OpenKeys {
    std::mutex lock;
    std::set<RegistryKeyObject*> live;
};

OpenKeys& Keys() {
    static OpenKeys keys;
    return keys;
}

// What a handle stands for: its hive's predefined key, its path and its rights.
bool Resolve(HKEY key, RegistryKeyObject& out) {
    // Predefined keys never enter the set; each stands for its hive's root with full rights.
    if (IsSupportedPredefinedKey(key)) {
        out = {key, WIDE(""), KEY_ALL_ACCESS};
        return true;
    }
    OpenKeys& keys = Keys();
    std::lock_guard<std::mutex> guard(keys.lock);
    // A handle is read only after it is found in the set, so a closed or unknown one yields false
    // rather than being read.
    if (keys.live.count(key) == 0) return false;
    // Copied under the lock, so the caller keeps its copy even if the handle is closed meanwhile.
    out = *key;
    return true;
}

bool MayQuery(REGSAM access) {
    return (access & (KEY_QUERY_VALUE | kMaximumAllowed | kGenericAll | kGenericRead)) != 0;
}

bool MaySet(REGSAM access) {
    return (access & (KEY_SET_VALUE | kMaximumAllowed | kGenericAll | kGenericWrite)) != 0;
}

// Joins a sub key to a path; false for names the files cannot hold (control characters).
bool JoinPath(const WString& base, LPCWSTR subKey, WString& out) {
    out = base;
    if (subKey == nullptr) return true;
    WString part;
    auto flush = [&] {
        if (part.empty()) return;
        if (!out.empty()) out += WIDE('\\');
        out += part;
        part.clear();
    };
    for (const WCHAR* p = subKey; *p != WIDE('\0'); ++p) {
        if (*p < 0x20) return false;
        if (*p == WIDE('\\')) {
            flush();
        } else {
            part += *p;
        }
    }
    flush();
    return true;
}

WString FullPath(const HiveLocation& hive, const WString& path) {
    return path.empty() ? hive.name : hive.name + WIDE("\\") + path;
}

bool StartsWithKey(const WString& candidate, const WString& key) {
    // A proper ancestor only: A\B starts with key A but AB does not, as the next character must be
    // a separator.
    return candidate.size() > key.size() && candidate[key.size()] == WIDE('\\') &&
           SameRegistryName(WStringView(candidate).substr(0, key.size()), key);
}

// A key exists when its section, or a section below it, does; a hive's root always exists.
bool KeyExists(const RegistryDocument& document, const HiveLocation& hive, const WString& path) {
    if (path.empty()) return true;
    const WString full = FullPath(hive, path);
    return std::any_of(document.sections.begin(), document.sections.end(), [&](const RegistrySection& s) {
        return SameRegistryName(s.path, full) || StartsWithKey(s.path, full);
    });
}

RegistrySection* FindSection(RegistryDocument& document, const WString& full) {
    // The first match wins; the pointer goes stale after any later push_back into the vector.
    for (auto& section : document.sections) {
        if (SameRegistryName(section.path, full)) return &section;
    }
    return nullptr;
}

RegistrySection& EnsureSection(RegistryDocument& document, const WString& full) {
    if (RegistrySection* section = FindSection(document, full)) return *section;
    document.sections.push_back({full, {}});
    return document.sections.back();
}

// The live set takes ownership and only RegCloseKey frees the object; if insert throws, the
// unique_ptr still frees it.
HKEY NewHandle(HKEY root, WString path, REGSAM access) {
    auto object = std::make_unique<RegistryKeyObject>();
    object->root = root;
    object->path = std::move(path);
    object->access = access;
    OpenKeys& keys = Keys();
    std::lock_guard<std::mutex> guard(keys.lock);
    keys.live.insert(object.get());
    return object.release();
}

WString ValueName(LPCWSTR name) {
    // A null name becomes the empty name, so both address the same value.
    return name ? WString(name) : WString();
}

}  // namespace

LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM access, PHKEY result) {
    if (result == nullptr) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    RegistryKeyObject parent;
    if (!Resolve(key, parent)) return ERROR_INVALID_HANDLE;
    WString path;
    if (!JoinPath(parent.path, subKey, path)) return ERROR_FILE_NOT_FOUND;
    // An empty path is the hive's root, which always exists, so no file is read; opening never
    // checks the rights asked for.
    if (!path.empty()) {
        const auto hive = LocateHive(parent.root);
        if (!hive || !KeyExists(ReadHive(*hive), *hive, path)) return ERROR_FILE_NOT_FOUND;
    }
    *result = NewHandle(parent.root, std::move(path), access);
    return ERROR_SUCCESS;
}

LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM access, LPSECURITY_ATTRIBUTES,
                     PHKEY result, DWORD* disposition) {
    if (result == nullptr || subKey == nullptr) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    RegistryKeyObject parent;
    if (!Resolve(key, parent)) return ERROR_INVALID_HANDLE;
    WString path;
    if (!JoinPath(parent.path, subKey, path)) return ERROR_INVALID_PARAMETER;
    const auto hive = LocateHive(parent.root);
    if (!hive) return ERROR_PATH_NOT_FOUND;

    bool created = false;
    // This unlocked check spares a write when the key is there; the callback checks again, since
    // another process may create it in between.
    if (!path.empty() && !KeyExists(ReadHive(*hive), *hive, path)) {
        const LONG written = ModifyHive(*hive, [&](RegistryDocument& document, bool& changed) -> LONG {
            if (KeyExists(document, *hive, path)) return ERROR_SUCCESS;  // made meanwhile
            // Every missing key on the way gets its section, as an export lists them.
            std::size_t at = 0;
            // Each pass takes the prefix up to the next separator, ending with the whole path: for
            // Soft\X the prefixes are Soft, then Soft\X. The search starts one past the last
            // separator, and a joined path never begins with one.
            while (at != WString::npos) {
                at = path.find(WIDE('\\'), at + 1);
                const WString prefix = path.substr(0, at);
                // A prefix implied by a deeper section already counts as existing and gets no
                // section of its own.
                if (!KeyExists(document, *hive, prefix)) EnsureSection(document, FullPath(*hive, prefix));
            }
            // created stays false when another writer made the key first, so the disposition then
            // says opened.
            changed = created = true;
            return ERROR_SUCCESS;
        });
        if (written != ERROR_SUCCESS) return written;
    }
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = NewHandle(parent.root, std::move(path), access);
    return ERROR_SUCCESS;
}

LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* dataSize) {
    if (reserved != nullptr || (data != nullptr && dataSize == nullptr)) return ERROR_INVALID_PARAMETER;
    RegistryKeyObject self;
    if (!Resolve(key, self)) return ERROR_INVALID_HANDLE;
    if (!MayQuery(self.access)) return ERROR_ACCESS_DENIED;
    const auto hive = LocateHive(self.root);
    if (!hive) return ERROR_FILE_NOT_FOUND;

    RegistryDocument document = ReadHive(*hive);
    if (!KeyExists(document, *hive, self.path)) return ERROR_KEY_DELETED_CODE;
    // A key that exists only through deeper sections has no section and so no values.
    const RegistrySection* section = FindSection(document, FullPath(*hive, self.path));
    const WString name = ValueName(valueName);
    const RegistryValue* value = nullptr;
    if (section) {
        // The loop does not stop at a match, so a value named twice in a hand-edited file reads as
        // its last entry.
        for (const auto& v : section->values) {
            if (SameRegistryName(v.name, name)) value = &v;
        }
    }
    if (value == nullptr) return ERROR_FILE_NOT_FOUND;

    if (type) *type = value->type;
    const DWORD needed = static_cast<DWORD>(value->data.size());
    // Without a buffer only the size is reported, so callers can ask for it and then read.
    if (data == nullptr) {
        if (dataSize) *dataSize = needed;
        return ERROR_SUCCESS;
    }
    // A short buffer gets the needed size and no bytes.
    if (*dataSize < needed) {
        *dataSize = needed;
        return ERROR_MORE_DATA;
    }
    if (needed > 0) std::memcpy(data, value->data.data(), needed);
    *dataSize = needed;
    return ERROR_SUCCESS;
}

LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize) {
    if (data == nullptr && dataSize > 0) return ERROR_INVALID_PARAMETER;
    RegistryKeyObject self;
    if (!Resolve(key, self)) return ERROR_INVALID_HANDLE;
    if (!MaySet(self.access)) return ERROR_ACCESS_DENIED;
    const auto hive = LocateHive(self.root);
    if (!hive) return ERROR_PATH_NOT_FOUND;

    RegistryValue value;
    value.name = ValueName(valueName);
    value.type = type;
    if (type == REG_SZ) {
        // The text up to its first terminator; a value always keeps one.
        WString text;
        // Bytes are read as little-endian UTF-16 pairs and an odd last byte is ignored: 6 bytes
        // for h, i and a terminator give hi.
        for (DWORD i = 0; i + 1 < dataSize; i += 2) {
            const WCHAR c = static_cast<WCHAR>(data[i] | (data[i + 1] << 8));
            if (c == WIDE('\0')) break;
            text += c;
        }
        value.data = RegistryStringData(text);
    } else if (type == REG_DWORD) {
        // Exactly four bytes, which also keeps the copy below inside the caller's buffer.
        if (dataSize != 4) return ERROR_INVALID_PARAMETER;
        value.data.assign(data, data + 4);
    } else {
        value.data.assign(data, data + dataSize);
    }

    return ModifyHive(*hive, [&](RegistryDocument& document, bool& changed) -> LONG {
        if (!KeyExists(document, *hive, self.path)) return ERROR_KEY_DELETED_CODE;
        // A key known only through deeper sections gets its own section here.
        RegistrySection& section = EnsureSection(document, FullPath(*hive, self.path));
        auto existing = std::find_if(section.values.begin(), section.values.end(),
                                     [&](const RegistryValue& v) { return SameRegistryName(v.name, value.name); });
        if (existing != section.values.end()) {
            existing->type = value.type;
            existing->data = value.data;  // the stored name keeps its case
        } else {
            section.values.push_back(value);
        }
        // The hive is written even when the new value equals the stored one.
        changed = true;
        return ERROR_SUCCESS;
    });
}

LONG RegDeleteValueW(HKEY key, LPCWSTR valueName) {
    RegistryKeyObject self;
    if (!Resolve(key, self)) return ERROR_INVALID_HANDLE;
    if (!MaySet(self.access)) return ERROR_ACCESS_DENIED;
    const auto hive = LocateHive(self.root);
    if (!hive) return ERROR_FILE_NOT_FOUND;
    const WString name = ValueName(valueName);

    return ModifyHive(*hive, [&](RegistryDocument& document, bool& changed) -> LONG {
        if (!KeyExists(document, *hive, self.path)) return ERROR_KEY_DELETED_CODE;
        RegistrySection* section = FindSection(document, FullPath(*hive, self.path));
        if (section == nullptr) return ERROR_FILE_NOT_FOUND;
        auto existing = std::find_if(section->values.begin(), section->values.end(),
                                     [&](const RegistryValue& v) { return SameRegistryName(v.name, name); });
        if (existing == section->values.end()) return ERROR_FILE_NOT_FOUND;
        section->values.erase(existing);
        changed = true;
        return ERROR_SUCCESS;
    });
}

LONG RegCloseKey(HKEY key) {
    if (IsSupportedPredefinedKey(key)) return ERROR_SUCCESS;
    OpenKeys& keys = Keys();
    std::lock_guard<std::mutex> guard(keys.lock);
    // Erased under the lock before the delete, so a second close of the same handle finds nothing
    // and reports an invalid handle instead of freeing twice.
    if (keys.live.erase(key) == 0) return ERROR_INVALID_HANDLE;
    delete key;
    return ERROR_SUCCESS;
}
