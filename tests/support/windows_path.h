// A test's files as the Windows calls name them: on Windows the path itself, on the layer's
// machine the host path on drive Z:.
#pragma once

#include <filesystem>

#include "crt/wide.h"
#ifndef _WIN32
#include "layer/paths.h"
#endif

namespace testing_support {

inline WString Windows(const std::filesystem::path& path) {
#ifdef _WIN32
    return path.wstring();
#else
    return FromHostPath(path.string());
#endif
}

}  // namespace testing_support
