/*
 * Decodes an icon's image data and scales it to each desktop icon size. IconImages keeps one list
 * per icon handle for the life of the process. UseProgramIconByDefault gives every window the
 * first registered icon resource as its default, once. Both rely on ImagesFromData, which returns
 * null for empty or undecodable data.
 */
#include "window_icons.h"

#include <map>

#include "gobject_ptr.h"
#include "layer/resources_table.h"
#include "win32/constants.h"
#include "win32/resource_registry.h"

namespace platform::desktop {
namespace {

constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128};

GList* ImagesFromData(const std::vector<BYTE>& data) {
    if (data.empty()) return nullptr;
    auto loader = GObjectPtr<GdkPixbufLoader>::Adopt(gdk_pixbuf_loader_new());
    bool written = gdk_pixbuf_loader_write(loader.get(), data.data(), data.size(), nullptr);
    bool closed = gdk_pixbuf_loader_close(loader.get(), nullptr);
    // The source pixbuf belongs to the loader and goes with it at return; only the scaled copies,
    // new references the list holds, outlive it.
    GdkPixbuf* source = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr;
    if (!source) return nullptr;
    GList* images = nullptr;
    for (int size : kIconSizes) {
        // Scaling up a small drawing smoothly blurs it; the nearest pixel keeps its edges.
        bool larger = size > gdk_pixbuf_get_width(source);
        // For a 32-pixel source, 48, 64 and 128 are scaled with the nearest pixel, and 16, 24 and
        // 32 with the smooth filter.
        GdkPixbuf* image = gdk_pixbuf_scale_simple(source, size, size, larger ? GDK_INTERP_NEAREST : GDK_INTERP_HYPER);
        if (image) images = g_list_append(images, image);
    }
    return images;
}

}  // namespace

GList* IconImages(HICON icon) {
    static std::map<HICON, GList*> made;  // icons live as long as the process
    if (!icon) return nullptr;
    auto it = made.find(icon);
    // A failed decode is cached as null too, so the same data is not decoded again.
    if (it == made.end()) it = made.emplace(icon, ImagesFromData(icon->data)).first;
    return it->second;
}

void UseProgramIconByDefault() {
    static bool done = false;
    if (done) return;
    const ResourceObject* resource = FirstRegisteredResource(MakeResourceKey(RT_ICON_W()));
    if (!resource || !resource->data) return;
    // Set only once a resource with data exists, so a call made before the resources are
    // registered leaves a later call free to try.
    done = true;
    if (GList* images = ImagesFromData(*resource->data)) {
        gtk_window_set_default_icon_list(images);
        // GTK keeps its own references to the default images, so this list and its images are
        // released here.
        g_list_free_full(images, g_object_unref);
    }
}

}  // namespace platform::desktop
