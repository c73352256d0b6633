/*
 * Measures the non-client sizes of top-level GTK windows. MenuBarHeight builds a throwaway
 * one-item bar the first time it is called and caches the bar's natural height. FrameOf reads the
 * window manager's _NET_FRAME_EXTENTS on X11, and otherwise derives the insets from the gap
 * between GDK's frame extents and the client area; OuterRect grows the client rectangle by those
 * insets. MeasureFrame keeps the last non-empty frame of a shown, non-fullscreen window in frame_,
 * and Insets hands that out for captioned styles, so Insets gives a zero frame until some window
 * has been measured.
 */
#include "frame_metrics.h"

#include "gobject_ptr.h"
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif
#include "win32/constants.h"

namespace platform::desktop {

int FrameMetrics::MenuBarHeight() {
    // menuBarHeight_ starts at -1, so the bar is built only on the first call; a measured height
    // of 0 is cached like any other.
    if (menuBarHeight_ < 0) {
        // A bar with one ordinary item, in a window so that the theme's styles apply, has
        // the height of every single-row menu bar of the program.
        auto window = GObjectPtr<GtkWidget>::Retain(gtk_offscreen_window_new());
        GtkWidget* bar = gtk_menu_bar_new();
        gtk_menu_shell_append(GTK_MENU_SHELL(bar), gtk_menu_item_new_with_label("File"));
        gtk_container_add(GTK_CONTAINER(window.get()), bar);
        gtk_widget_show_all(bar);
        int minimum = 0, natural = 0;
        gtk_widget_get_preferred_height(bar, &minimum, &natural);
        menuBarHeight_ = natural;
        // Destroying the offscreen window takes the bar and its item with it.
        gtk_widget_destroy(window.get());
    }
    return menuBarHeight_;
}

std::optional<RECT> FrameMetrics::FrameOf(GdkWindow* window) {
    if (!window) return std::nullopt;
#ifdef GDK_WINDOWING_X11
    if (GDK_IS_X11_WINDOW(window)) {
        GdkAtom type = nullptr;
        gint format = 0, length = 0;
        guchar* data = nullptr;
        if (gdk_property_get(window, gdk_atom_intern_static_string("_NET_FRAME_EXTENTS"),
                             gdk_atom_intern_static_string("CARDINAL"), 0, 4, FALSE, &type, &format, &length, &data)) {
            std::optional<RECT> extents;
            // Format-32 properties come as longs, whatever their size on the wire.
            if (format == 32 && length >= static_cast<gint>(4 * sizeof(long))) {
                const long* v = reinterpret_cast<const long*>(data);
                // The property lists left, right, top, bottom, and RECT wants left, top, right,
                // bottom, hence indices 0, 2, 1, 3: extents {2, 2, 30, 2} become RECT{2, 30, 2,
                // 2}.
                extents = RECT{static_cast<LONG>(v[0]), static_cast<LONG>(v[2]), static_cast<LONG>(v[1]),
                               static_cast<LONG>(v[3])};
            }
            g_free(data);
            // A negative extent is not trusted; the code then falls back to GDK's measurement
            // below.
            if (extents && extents->left >= 0 && extents->top >= 0 && extents->right >= 0 && extents->bottom >= 0)
                return extents;
        }
    }
#endif
    GdkRectangle outer{};
    gdk_window_get_frame_extents(window, &outer);
    int x = 0, y = 0;
    gdk_window_get_origin(window, &x, &y);
    int width = gdk_window_get_width(window), height = gdk_window_get_height(window);
    // Example: frame at (100,50) sized 804x632 and client origin (102,80) sized 800x600 give left
    // 2, top 30, right 100+804-902 = 2, bottom 50+632-680 = 2.
    RECT measured{x - outer.x, y - outer.y, outer.x + outer.width - (x + width), outer.y + outer.height - (y + height)};
    // A negative side means the frame extents do not enclose the client area, which is taken as no
    // frame.
    if (measured.left < 0 || measured.top < 0 || measured.right < 0 || measured.bottom < 0) return std::nullopt;
    return measured;
}

RECT FrameMetrics::OuterRect(GdkWindow* window) {
    int x = 0, y = 0;
    gdk_window_get_origin(window, &x, &y);
    RECT r{x, y, x + gdk_window_get_width(window), y + gdk_window_get_height(window)};
    // Without a frame the client rectangle alone is returned.
    if (std::optional<RECT> frame = FrameOf(window)) {
        r.left -= frame->left;
        r.top -= frame->top;
        r.right += frame->right;
        r.bottom += frame->bottom;
    }
    return r;
}

void FrameMetrics::MeasureFrame(GdkWindow* window) {
    if (!window || !gdk_window_is_visible(window)) return;
    // A window in full screen or without decorations shows no frame; it tells nothing.
    if (gdk_window_get_state(window) & GDK_WINDOW_STATE_FULLSCREEN) return;
    std::optional<RECT> measured = FrameOf(window);
    // An all-zero result, as from an undecorated window, leaves the frame measured earlier in
    // place.
    if (!measured || (measured->left == 0 && measured->top == 0 && measured->right == 0 && measured->bottom == 0))
        return;
    frame_ = *measured;
}

RECT FrameMetrics::Insets(DWORD style, bool hasMenu) {
    RECT insets{};
    // The frame counts only for WS_CAPTION styles; with frame {2,30,2,2} and a 24-pixel menu bar,
    // top becomes 54.
    if (style & WS_CAPTION) insets = frame_;
    if (hasMenu) insets.top += MenuBarHeight();
    return insets;
}

}  // namespace platform::desktop
