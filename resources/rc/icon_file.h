// Icon files (.ico) from icon resources, for the compiler's ICON statement.
#pragma once

#include <vector>

#include "win32/types.h"

namespace rc {

// The file for a group directory (GRPICONDIR, RT_GROUP_ICON) and its images (RT_ICON, in
// the directory's order): the same entries with file offsets in place of image ids.
std::vector<BYTE> IconFileFromGroup(const std::vector<BYTE>& group,
                                    const std::vector<std::vector<BYTE>>& images);
// The file for one image, PNG or DIB, its entry taken from the image's own header.
std::vector<BYTE> IconFileFromImage(const std::vector<BYTE>& image);
// The image ids a group directory names, in its order.
std::vector<WORD> ImagesOfGroup(const std::vector<BYTE>& group);

}  // namespace rc
