/*
 * Lets a test register a resource for one scope and then take it back, working on the shared
 * resource table under its lock. The constructor saves whatever data the same type, id and
 * language already held, then registers the new data. The destructor registers the saved data
 * again or, when there was none, unregisters the entry.
 */
#include "support/scoped_resource.h"

#include "kernel/resources_store.h"

namespace testing_support {

// The entry moves to the retired list before it leaves the live list, so its bytes outlive the
// registration.
bool UnregisterResource(LPCWSTR type, WORD id, WORD language) {
    platform::ResourceTable& table = platform::RegisteredResources();
    const ResourceKey key = MakeResourceKey(type);
    std::lock_guard<std::mutex> guard(table.lock);
    auto existing = table.FindLive(key, id, language);
    if (existing == table.live.end()) return false;
    table.retired.push_back(std::move(*existing));
    table.live.erase(existing);
    return true;
}

// The type is stored by value, as a number or a name, so the destructor can rebuild an LPCWSTR
// without keeping the caller's pointer.
ScopedResource::ScopedResource(LPCWSTR type, WORD id, WORD language, std::vector<BYTE> data)
    : id_(id), language_(language) {
    const ResourceKey key = MakeResourceKey(type);
    if (key.isNumber) {
        typeId_ = key.number;
    } else {
        typeName_ = key.name;
    }
    hadPrevious_ = CopyRegisteredResource(key, id, language, previous_);
    RegisterResource(type, id, language, std::move(data));
}

ScopedResource::~ScopedResource() {
    // An empty name means a numeric type, which is rebuilt with MAKEINTRESOURCEW.
    LPCWSTR type = typeName_.empty() ? MAKEINTRESOURCEW(typeId_) : typeName_.c_str();
    if (hadPrevious_) {
        RegisterResource(type, id_, language_, std::move(previous_));
    } else {
        UnregisterResource(type, id_, language_);
    }
}

}  // namespace testing_support
