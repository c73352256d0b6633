// The browser's own handling of downloads: where to save (the desktop's file chooser, in
// the user's download folder, the server's name proposed and made safe), a small window
// with the progress and a Cancel button, then the outcome. The file is written under a
// temporary name beside the chosen one and takes its name only when complete; a cancelled
// or failed download leaves nothing behind.
#pragma once

#include "webkit_toolkit.h"

#include "gobject_ptr.h"

#include <functional>
#include <string>

namespace platform::desktop {

// A line about a download for the program's log: its text, and whether it reports a failure.
using DownloadLogger = std::function<void(const WString& text, bool failure)>;

// Handles every download of the context from now on (once per process).
void HandleDownloads(WebKitWebContext* context, DownloadLogger logger);

// Keeps a view that started a download until that download has ended (or, when none
// comes of it, for a minute).
void KeepViewForDownload(GObjectPtr<WebKitWebView> view);

// The folder a download is first proposed in: the user's download folder of the XDG user
// directories, or the home folder when none is set.
std::string DownloadFolder();

}  // namespace platform::desktop
