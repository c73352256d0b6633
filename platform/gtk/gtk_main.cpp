// The program's entry on the desktop: GTK first, then the backend, then the application.
#include "gtk_toolkit.h"

#include <memory>

#include "afx/app.h"
#include "gtk_backend.h"
#include "no_display_backend.h"
#include "sandbox_folders.h"

int main(int argc, char** argv) {
    platform::desktop::PrepareSandboxFolders();
    // Pages place and size the windows they open, which a Wayland client cannot do: where
    // the desktop offers both, the program runs on X11 (Xwayland under a Wayland session).
    // A backend the user chose is kept.
    if (!g_getenv("GDK_BACKEND")) gdk_set_allowed_backends("x11,*");
    if (gtk_init_check(&argc, &argv)) {
        platform::InstallBackend(std::make_unique<platform::desktop::GtkBackend>());
    } else {
        // Without a display the program still runs what needs none (a registration run by an
        // installer); it ends as soon as it would show something.
        const char* display = g_getenv("DISPLAY");
        platform::InstallBackend(std::make_unique<platform::desktop::NoDisplayBackend>(display ? display : ""));
    }
    return AfxWinMain(argc, argv);
}
