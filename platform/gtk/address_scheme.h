// Whether a text starts with an address scheme ("https:", "mailto:"): a letter, then
// letters, digits, "+", "-" or ".", then a colon. One letter before the colon is a drive.
#pragma once

#include <string_view>

#include "crt/wide.h"

namespace platform::desktop {

bool HasAddressScheme(WStringView text);

}  // namespace platform::desktop
