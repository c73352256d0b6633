#!/usr/bin/env bash
# Flash first-frame bench: Pelmarin against a bare WebKitGTK window that loads the same
# player with the same settings itself, alternating, in one run under a private Xvfb:
# the first Flash page after launch and the next page of the same site (onload to the
# movie's first frame on the screen), the frame rate of a demanding movie, and the web
# process's resident memory. Prints every run, the load average and a table of medians.
#
#   bench/flash_first_frame.sh [build folder (default build/)] [runs (default 5)] [options...]
#
# Options go to bench/measure_flash_first_frame.py: --env KEY=VALUE (both programs),
# --pelmarin-env / --bare-env KEY=VALUE (one of them), --no-fps. Needs a built Pelmarin
# with its module, player and demo site. A measurement, not a test.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
build="$(realpath -m "${1:-$root/build}")"
runs="${2:-5}"
shift $(( $# > 2 ? 2 : $# ))

for needed in Pelmarin MOXVE32_24.ocx flash-player/player-files.txt demo-site/flash/demo.swf; do
  if [ ! -e "$build/$needed" ]; then
    echo "missing in $build: $needed (build Pelmarin first)" >&2
    exit 2
  fi
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The bare window: the engine's view in a top-level window, set up as Pelmarin sets up its
# engine (process sandbox on, the shared-memory renderer, en-US as the page language) and as
# large as Pelmarin's page area on this screen (the engine draws the whole view every frame),
# loading the address given as its only argument.
cat > "$work/bare_window.c" <<'C'
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

int main(int argc, char **argv)
{
    g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
    gtk_init(&argc, &argv);
    if (argc < 2) {
        g_printerr("usage: %s ADDRESS\n", argv[0]);
        return 2;
    }
    WebKitWebContext *context = webkit_web_context_get_default();
    webkit_web_context_set_sandbox_enabled(context, TRUE);
    const gchar *languages[] = {"en-US", NULL};
    webkit_web_context_set_preferred_languages(context, languages);

    GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Bare WebKitGTK window");
    gtk_window_set_default_size(GTK_WINDOW(window), 1260, 746);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
    GtkWidget *view = webkit_web_view_new_with_context(context);
    gtk_container_add(GTK_CONTAINER(window), view);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
C
# shellcheck disable=SC2046 # pkg-config prints several words on purpose
cc -O2 -Wall -Wextra -o "$work/bare_window" "$work/bare_window.c" $(pkg-config --cflags --libs webkit2gtk-4.1)

/usr/bin/python3 "$here/measure_flash_first_frame.py" --build "$build" --bare "$work/bare_window" \
  --runs "$runs" "$@"
