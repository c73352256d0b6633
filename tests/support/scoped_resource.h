// Resources a test registers for its own length only. The program registers its resources
// once and for good; only tests take one back or put back what was there before.
#pragma once

#include <vector>

#include "win32/resource_registry.h"

namespace testing_support {

// Takes back a registration; false when no such resource was registered. Data handed out
// earlier stays readable.
bool UnregisterResource(LPCWSTR type, WORD id, WORD language);

// A registration for the length of a scope: on destruction the resource is unregistered, or
// the data it replaced is registered again.
class ScopedResource {
public:
    ScopedResource(LPCWSTR type, WORD id, WORD language, std::vector<BYTE> data);
    ~ScopedResource();
    ScopedResource(const ScopedResource&) = delete;
    ScopedResource& operator=(const ScopedResource&) = delete;

private:
    WString typeName_;  // empty for a numeric type
    WORD typeId_ = 0;
    WORD id_;
    WORD language_;
    bool hadPrevious_ = false;
    std::vector<BYTE> previous_;
};

}  // namespace testing_support
