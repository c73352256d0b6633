// The registered resources of the executable, and the calls that find them.
#include <algorithm>

#include "kernel/resources_store.h"
#include "win32/api.h"
#include "win32/resource_registry.h"

using platform::ResourceTable;

// One table for the process, built on first use; every function below takes its lock before
// touching it.
ResourceTable& platform::RegisteredResources() {
    static ResourceTable table;
    return table;
}

// Exact match on type, id and language; every caller here holds table.lock while it calls this and
// while it uses the iterator.
std::vector<std::unique_ptr<ResourceObject>>::iterator platform::ResourceTable::FindLive(const ResourceKey& type, WORD id,
                                                                                        WORD language) {
    return std::find_if(live.begin(), live.end(), [&](const auto& r) {
        return r->type == type && r->id == id && r->language == language;
    });
}

namespace {

WCHAR Upper(WCHAR c) {
    return (c >= WIDE('a') && c <= WIDE('z')) ? static_cast<WCHAR>(c - WIDE('a') + WIDE('A')) : c;
}

WORD PrimaryLanguage(WORD language) {
    // The low ten bits of a language ID: 0x0809 and 0x0409 both give 0x09.
    return language & 0x3FF;
}

}  // namespace

ResourceKey MakeResourceKey(LPCWSTR typeOrName) {
    ResourceKey key;
    if (IS_INTRESOURCE(typeOrName)) {
        // An integer resource carries its number in the pointer's low word.
        key.number = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(typeOrName));
        return key;
    }
    WString text = typeOrName;
    // "#16" names the number 16.
    if (text.size() > 1 && text[0] == WIDE('#') &&
        std::all_of(text.begin() + 1, text.end(), [](WCHAR c) { return c >= WIDE('0') && c <= WIDE('9'); }) &&
        text.size() <= 6) {
        // At most five digits pass the size check, so value cannot overflow; "#70000" exceeds
        // 0xFFFF and is kept as a name.
        unsigned value = 0;
        for (std::size_t i = 1; i < text.size(); ++i) value = value * 10 + (text[i] - WIDE('0'));
        if (value <= 0xFFFF) {
            key.number = static_cast<WORD>(value);
            return key;
        }
    }
    key.isNumber = false;
    // Names compare in upper case, with only ASCII letters folded, so "icon" and "ICON" give the
    // same key.
    for (auto& c : text) c = Upper(c);
    key.name = std::move(text);
    return key;
}

void RegisterResource(LPCWSTR type, WORD id, WORD language, std::vector<BYTE> data) {
    ResourceTable& table = platform::RegisteredResources();
    const ResourceKey key = MakeResourceKey(type);
    std::lock_guard<std::mutex> guard(table.lock);
    auto existing = table.FindLive(key, id, language);
    if (existing != table.live.end()) {
        // The replaced object moves to retired instead of being freed, so a handle already
        // returned for it keeps pointing at live memory and its old data.
        table.retired.push_back(std::move(*existing));
        table.live.erase(existing);
    }
    auto object = std::make_unique<ResourceObject>();
    object->type = key;
    object->id = id;
    object->language = language;
    object->data = std::make_shared<const std::vector<BYTE>>(std::move(data));
    table.live.push_back(std::move(object));
}

bool CopyRegisteredResource(const ResourceKey& type, WORD id, WORD language, std::vector<BYTE>& data) {
    ResourceTable& table = platform::RegisteredResources();
    std::lock_guard<std::mutex> guard(table.lock);
    auto existing = table.FindLive(type, id, language);
    if (existing == table.live.end()) return false;
    // Copied under the lock, so the caller gets its own bytes.
    data = *(*existing)->data;
    return true;
}

const ResourceObject* FindRegisteredResource(const ResourceKey& type, const ResourceKey& name) {
    if (!name.isNumber) {
        // Resources are registered by number only.
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    const WORD userLanguage = GetUserDefaultLangID();
    ResourceTable& table = platform::RegisteredResources();
    std::lock_guard<std::mutex> guard(table.lock);

    bool typeSeen = false;
    const ResourceObject* best = nullptr;
    // Ranks, lower better: 0 the user's language, 1 language 0, 2 same primary language, 3 0x0409,
    // 4 any other. Strict < keeps the earliest registered among equal ranks. With user language
    // 0x0407, a resource in 0x0409 (rank 3) beats one in 0x040C (rank 4).
    int bestRank = 100;
    for (const auto& r : table.live) {
        if (!(r->type == type)) continue;
        typeSeen = true;
        if (r->id != name.number) continue;
        int rank = 4;
        if (r->language == userLanguage) {
            rank = 0;
        } else if (r->language == 0) {
            rank = 1;
        } else if (PrimaryLanguage(r->language) == PrimaryLanguage(userLanguage)) {
            rank = 2;
        } else if (r->language == 0x0409) {
            rank = 3;
        }
        if (rank < bestRank) {
            best = r.get();
            bestRank = rank;
        }
    }
    // The error tells apart a type with no resource at all from a type that has resources but not
    // this number.
    if (best == nullptr) SetLastError(typeSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return best;
}

const ResourceObject* FirstRegisteredResource(const ResourceKey& type) {
    ResourceTable& table = platform::RegisteredResources();
    std::lock_guard<std::mutex> guard(table.lock);
    const ResourceObject* first = nullptr;
    for (const auto& r : table.live)
        if (r->type == type && (!first || r->id < first->id)) first = r.get();
    return first;
}

bool IsRegisteredResource(const ResourceObject* resource) {
    if (resource == nullptr) return false;
    ResourceTable& table = platform::RegisteredResources();
    std::lock_guard<std::mutex> guard(table.lock);
    // Retired objects count too, so a handle to a replaced resource still loads and locks its old
    // data.
    auto owns = [&](const auto& list) {
        return std::any_of(list.begin(), list.end(), [&](const auto& r) { return r.get() == resource; });
    };
    return owns(table.live) || owns(table.retired);
}
