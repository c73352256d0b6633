// The table behind RegisterResource and FindResourceW. Objects are never freed while the
// process runs: handles and locked data stay valid after a replacement, as resources of a
// loaded module do on Windows.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "layer/resources_table.h"

namespace platform {

struct ResourceTable {
    std::mutex lock;
    std::vector<std::unique_ptr<ResourceObject>> live;
    std::vector<std::unique_ptr<ResourceObject>> retired;  // replaced, still readable

    // The live registration of that type, id and language (under lock), or live.end().
    std::vector<std::unique_ptr<ResourceObject>>::iterator FindLive(const ResourceKey& type, WORD id, WORD language);
};

// The process's table. Function-local: registration runs during static initialisation of
// other files.
ResourceTable& RegisteredResources();

}  // namespace platform
