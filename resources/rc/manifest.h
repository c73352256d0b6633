// The application manifest: version 6 of the common controls for the processor the
// executable is built for, the invoking user's rights, DPI awareness.
#pragma once

#include <string>

namespace rc {

// "x86" (32-bit), "amd64" (64-bit) or "*".
std::string ManifestText(const std::string& processorArchitecture);
// The manifest's name for a compiler's target (i686 -> x86, x86_64 -> amd64), or the
// architecture itself when it is already one; empty for anything else.
std::string ProcessorArchitecture(const std::string& target);

}  // namespace rc
