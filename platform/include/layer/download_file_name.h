// The name a download is proposed under: what the server suggested, made safe to create
// inside the folder the user chooses.
#pragma once

#include <string>
#include <string_view>

#include "crt/wide.h"

namespace platform {

// At most this many bytes in UTF-8, leaving room for the temporary suffix within the 255
// bytes a file name may have.
inline constexpr std::size_t kMaxDownloadNameBytes = 200;

// The last component of suggested (after any "/" or "\"), without control characters,
// without leading dots or blanks and trailing dots or blanks, shortened to
// kMaxDownloadNameBytes keeping its extension; "download" when nothing is left. The result
// never names a folder or a path.
WString SafeDownloadFileName(WStringView suggested);

}  // namespace platform
