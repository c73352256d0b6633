// The process's backend.
#include <cstdio>
#include <cstdlib>

#include "backend/backend.h"

namespace platform {
namespace {
// A function-local static is built on first use, so installing works even during other static
// initialisation.
std::unique_ptr<Backend>& Installed() {
    static std::unique_ptr<Backend> backend;
    return backend;
}
}  // namespace

// Replacing the backend destroys the previous one, and references to it from CurrentBackend
// dangle.
void InstallBackend(std::unique_ptr<Backend> backend) { Installed() = std::move(backend); }

bool HasBackend() { return Installed() != nullptr; }

Backend& CurrentBackend() {
    // This aborts rather than returning; callers unsure of installation check HasBackend first.
    if (!Installed()) {
        std::fputs("platform: no backend installed\n", stderr);
        std::abort();
    }
    return *Installed();
}
}  // namespace platform
