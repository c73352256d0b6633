// The images a window manager shows for a window (its title bar, the task switcher, the
// dock): the window's icon at the sizes desktops ask for.
#pragma once

#include "gtk_toolkit.h"

namespace platform::desktop {

// The icon at 16, 24, 32, 48, 64 and 128 pixels, made once per icon; a list owned by the
// cache (not to be freed), or null when the icon's data is no image.
GList* IconImages(HICON icon);
// Every window without an icon of its own shows the executable's first icon, as the
// desktop shows it for the program. Called once the executable's resources exist.
void UseProgramIconByDefault();

}  // namespace platform::desktop
