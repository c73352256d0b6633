/*
 * Takes each engine download through a save dialog, a hidden temporary file beside the chosen
 * path, a progress window and a final rename. HandleDownloads stores the logger and connects
 * download-started, which creates one self-owning Download per engine download. That object
 * follows the engine's signals and its own widgets, and deletes itself once the engine has
 * finished and its window is closed. The lists of temporary files, active downloads and kept views
 * are function-local statics shared by all downloads, and any temporary still listed when its
 * static is destroyed is unlinked.
 */
#include "downloads.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include <glib/gstdio.h>
#include <unistd.h>

#include "crt/crt.h"
#include "desktop_launcher.h"
#include "layer/download_file_name.h"
#include "gobject_ptr.h"

namespace platform::desktop {
namespace {

// ShowProgress skips an unforced update that comes less than 100 ms after the last one;
// g_get_monotonic_time counts in microseconds.
constexpr gint64 kProgressInterval = 100 * 1000;  // microseconds between two progress texts
// A view kept by KeepViewForDownload is destroyed this many seconds later unless an active
// download uses it.
constexpr guint kUnclaimedViewSeconds = 60;

// The engine writes a download into a file of its own beside the destination, the
// destination's name with this suffix, and renames it when complete. Its cancel removes that
// file only once the network process has seen the cancel, which a program ending first never
// waits for: removing a temporary file removes both.
constexpr char kEngineSuffix[] = ".wkdownload";

// g_unlink results are ignored, since either file may not exist yet or may already be gone.
void UnlinkTemporary(const std::string& path) {
    g_unlink(path.c_str());
    g_unlink((path + kEngineSuffix).c_str());
}

// The temporary files of downloads still running, removed should the program end first.
class TemporaryFiles {
public:
    // Unlinks both the temporary file and the engine's file for every path still listed; a
    // download that finished or failed has already taken its path out.
    ~TemporaryFiles() {
        for (const std::string& path : paths_) UnlinkTemporary(path);
    }
    void Add(const std::string& path) { paths_.push_back(path); }
    // Removes every entry equal to path; a path that is not listed leaves the list unchanged.
    void Remove(const std::string& path) { paths_.erase(std::remove(paths_.begin(), paths_.end(), path), paths_.end()); }

private:
    std::vector<std::string> paths_;
};

TemporaryFiles& Temporaries() {
    static TemporaryFiles files;
    return files;
}

class Download;
// Holds pointers to every live Download: each is added in the constructor and erased in the
// destructor, and the kept-view timeout reads the list.
std::vector<Download*>& ActiveDownloads() {
    static std::vector<Download*> downloads;
    return downloads;
}

// Keeps views alive until a download that uses them ends, or until the timeout finds that no
// download uses them.
std::vector<GObjectPtr<WebKitWebView>>& KeptViews() {
    static std::vector<GObjectPtr<WebKitWebView>> views;
    return views;
}

// The entry is erased before the widget is destroyed, and the moved-out pointer drops its
// reference when this returns. A view that is not listed is ignored, and only the first match is
// released.
void ReleaseKeptView(WebKitWebView* view) {
    auto& views = KeptViews();
    for (auto it = views.begin(); it != views.end(); ++it) {
        if (it->get() != view) continue;
        GObjectPtr<WebKitWebView> gone = std::move(*it);
        views.erase(it);
        gtk_widget_destroy(GTK_WIDGET(gone.get()));
        return;
    }
}

DownloadLogger& Logger() {
    static DownloadLogger logger;
    return logger;
}

// With no logger set by HandleDownloads, messages are dropped; otherwise the UTF-8 text is
// converted to wide for it.
void Log(const std::string& text, bool failure) {
    if (Logger()) Logger()(text::FromUtf8(text), failure);
}

// "1,234,567"
std::string Grouped(guint64 value) {
    std::string digits = std::to_string(value), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// Cuts to at most bytes without splitting a UTF-8 character: a cut on a continuation byte
// (10xxxxxx) moves back to the lead byte. For example, "aé" is 61 C3 A9, and cutting at 2 lands on
// A9, so it backs up to 1 and gives "a".
std::string Utf8Prefix(const std::string& text, std::size_t bytes) {
    if (text.size() <= bytes) return text;
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

// One download, from the choice of its file to the end of its window.
class Download {
public:
    // Takes its own reference to the engine download and passes this as the user data of all four
    // signals. The object is created with new and owns itself.
    explicit Download(WebKitDownload* download) : download_(GObjectPtr<WebKitDownload>::Retain(download)) {
        WebKitURIRequest* request = webkit_download_get_request(download);
        address_ = request ? webkit_uri_request_get_uri(request) : "";
        g_signal_connect(download, "decide-destination", G_CALLBACK(OnDecideDestination), this);
        g_signal_connect(download, "received-data", G_CALLBACK(OnReceivedData), this);
        g_signal_connect(download, "failed", G_CALLBACK(OnFailed), this);
        g_signal_connect(download, "finished", G_CALLBACK(OnFinished), this);
        ActiveDownloads().push_back(this);
    }
    Download(const Download&) = delete;
    Download& operator=(const Download&) = delete;

    // The kept-view timeout uses this to see whether a view still serves a download.
    bool UsesView(WebKitWebView* view) const { return webkit_download_get_web_view(download_.get()) == view; }

private:
    // Choosing lasts until the chooser answers, and Running starts once the temporary file exists.
    // The other three states are final: only a Running download renames on finish, reports a
    // failure or accepts Cancel.
    enum class State { Choosing, Running, Cancelled, Failed, Finished };

    // Private, so only EndIfDone deletes. Every handler carrying this pointer is disconnected
    // before the widgets are destroyed, so no callback reaches a deleted object, and the view kept
    // for this download is released.
    ~Download() {
        auto& active = ActiveDownloads();
        active.erase(std::remove(active.begin(), active.end(), this), active.end());
        g_signal_handlers_disconnect_by_data(download_.get(), this);
        if (WebKitWebView* view = webkit_download_get_web_view(download_.get())) ReleaseKeptView(view);
        if (chooser_) {
            g_signal_handlers_disconnect_by_data(chooser_, this);
            gtk_widget_destroy(chooser_);
        }
        if (window_) {
            g_signal_handlers_disconnect_by_data(window_, this);
            gtk_widget_destroy(window_);
        }
    }

    // The engine's download and the window both end; whichever ends last deletes this.
    void EndIfDone() {
        // A download abandoned in the chooser never opens a window, so it ends as soon as
        // "finished" arrives. A finished one with its window still open waits for Close.
        if (engineDone_ && !windowOpen_) delete this;
    }

    // Only a visible top-level window is used; otherwise the dialogs get no parent.
    GtkWindow* ParentWindow() const {
        WebKitWebView* view = webkit_download_get_web_view(download_.get());
        if (!view) return nullptr;
        GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
        return GTK_IS_WINDOW(top) && gtk_widget_get_visible(top) ? GTK_WINDOW(top) : nullptr;
    }

    // The desktop's file chooser, answered later: the engine holds the download until then.
    void AskForFile(const char* suggested) {
        GtkWidget* chooser = gtk_file_chooser_dialog_new("Save File", ParentWindow(), GTK_FILE_CHOOSER_ACTION_SAVE,
                                                         "_Cancel", GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT,
                                                         nullptr);
        GtkFileChooser* files = GTK_FILE_CHOOSER(chooser);
        // The chooser confirms overwriting because the final rename replaces any file already at
        // the chosen path.
        gtk_file_chooser_set_do_overwrite_confirmation(files, TRUE);
        // Local only, so gtk_file_chooser_get_filename gives a real local path.
        gtk_file_chooser_set_local_only(files, TRUE);
        gtk_file_chooser_set_current_folder(files, DownloadFolder().c_str());
        // A null suggestion is treated as an empty name.
        std::string name = text::ToUtf8(SafeDownloadFileName(text::FromUtf8(suggested ? suggested : "")));
        gtk_file_chooser_set_current_name(files, name.c_str());
        gtk_dialog_set_default_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
        gtk_window_set_modal(GTK_WINDOW(chooser), TRUE);
        chooser_ = chooser;
        g_signal_connect(chooser, "response", G_CALLBACK(OnChooserResponse), this);
        gtk_widget_show(chooser);
    }

    // TRUE stops other handlers, so the engine does not pick a destination of its own.
    static gboolean OnDecideDestination(WebKitDownload*, gchar* suggested, gpointer data) {
        static_cast<Download*>(data)->AskForFile(suggested);
        return TRUE;
    }

    // Any answer but Save, or a Save without a filename, leaves chosen empty, which Start treats
    // as abandoning. chooser_ is cleared before the destroy so the destructor does not destroy the
    // dialog again.
    static void OnChooserResponse(GtkDialog* dialog, gint response, gpointer data) {
        auto* self = static_cast<Download*>(data);
        std::optional<std::string> chosen;
        if (response == GTK_RESPONSE_ACCEPT) {
            GCharPtr path(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog)));
            if (path) chosen = std::string(path.get());
        }
        g_signal_handlers_disconnect_by_data(dialog, self);
        self->chooser_ = nullptr;
        gtk_widget_destroy(GTK_WIDGET(dialog));
        self->Start(chosen);
    }

    void Start(const std::optional<std::string>& chosen) {
        WebKitDownload* download = download_.get();
        if (!chosen) {
            state_ = State::Cancelled;
            Log("Download abandoned before it was saved: " + address_, false);
            webkit_download_cancel(download);  // "finished" follows and ends this
            return;
        }
        finalPath_ = *chosen;
        GCharPtr folder(g_path_get_dirname(chosen->c_str()));
        GCharPtr base(g_path_get_basename(chosen->c_str()));
        name_ = base.get();
        // A hidden file beside the chosen one, made here so that the name is ours alone.
        std::string temporary = std::string(folder.get()) + "/." + Utf8Prefix(name_, 200) + ".XXXXXX.part";
        // g_mkstemp replaces the six X characters in place and creates the file exclusively, so
        // temporary now holds the real name.
        int fd = g_mkstemp(temporary.data());
        // errno is saved at once, before OpenWindow's calls can change it.
        int error = errno;
        // The window opens in both cases, so a file that cannot be created is shown as a failure
        // to the user.
        OpenWindow();
        if (fd < 0) {
            Fail(std::string("the folder ") + folder.get() + " cannot be written (" + g_strerror(error) + ")");
            webkit_download_cancel(download);
            return;
        }
        // Only the name is needed here; the engine writes the file itself.
        close(fd);
        temporaryPath_ = temporary;
        Temporaries().Add(temporary);
        state_ = State::Running;
        GCharPtr uri(g_filename_to_uri(temporary.c_str(), nullptr, nullptr));
        // Overwriting must be allowed, because the destination already exists as the empty file
        // g_mkstemp made.
        webkit_download_set_allow_overwrite(download, TRUE);
        webkit_download_set_destination(download, uri.get());
        Log("Download started: " + address_ + " to " + finalPath_, false);
        ShowProgress(true);
    }

    static void OnReceivedData(WebKitDownload*, guint64, gpointer data) {
        static_cast<Download*>(data)->ShowProgress(false);
    }

    static void OnFailed(WebKitDownload*, GError* error, gpointer data) {
        auto* self = static_cast<Download*>(data);
        if (self->state_ != State::Running) return;  // cancelled by the user, or failed already
        std::string detail = error && error->message ? error->message : "";
        std::string reason = "the download stopped";
        // Two known engine codes get a plain reason, and the engine's own message is added in
        // brackets when it has one.
        if (error && error->domain == WEBKIT_DOWNLOAD_ERROR && error->code == WEBKIT_DOWNLOAD_ERROR_NETWORK)
            reason = "the connection broke before the file was complete";
        else if (error && error->domain == WEBKIT_DOWNLOAD_ERROR && error->code == WEBKIT_DOWNLOAD_ERROR_DESTINATION)
            reason = "the file could not be written";
        self->Fail(detail.empty() ? reason : reason + " (" + detail + ")");
    }

    // Nothing more is expected from the engine, so the handlers go first. Only a Running download
    // gets its final name; a cancelled or failed one just ends.
    static void OnFinished(WebKitDownload*, gpointer data) {
        auto* self = static_cast<Download*>(data);
        g_signal_handlers_disconnect_by_data(self->download_.get(), self);
        self->engineDone_ = true;
        if (self->state_ == State::Running) {
            // If the rename fails, Fail removes the temporary file, so the downloaded data is lost
            // with it.
            if (std::rename(self->temporaryPath_.c_str(), self->finalPath_.c_str()) != 0) {
                self->Fail(std::string("the file could not be given its name (") + std::strerror(errno) + ")");
            } else {
                Temporaries().Remove(self->temporaryPath_);
                self->temporaryPath_.clear();
                self->state_ = State::Finished;
                guint64 size = webkit_download_get_received_data_length(self->download_.get());
                Log("Download finished: " + self->address_ + ", " + std::to_string(size) + " bytes in " +
                        self->finalPath_,
                    false);
                self->ShowFinished(size);
            }
        }
        self->EndIfDone();
    }

    // Does nothing once the path is cleared, so calling it again after Fail or Cancel has no
    // further effect.
    void RemoveTemporary() {
        if (temporaryPath_.empty()) return;
        UnlinkTemporary(temporaryPath_);
        Temporaries().Remove(temporaryPath_);
        temporaryPath_.clear();
    }

    // Always logs, but changes the window only when one is open: Cancel gives way to Close and the
    // bar is hidden.
    void Fail(const std::string& reason) {
        state_ = State::Failed;
        RemoveTemporary();
        guint64 size = webkit_download_get_received_data_length(download_.get());
        Log("Download failed: " + address_ + " after " + std::to_string(size) + " bytes: " + reason, true);
        if (!window_) return;
        gtk_label_set_text(GTK_LABEL(status_), ("Failed: " + reason).c_str());
        gtk_widget_hide(progress_);
        gtk_widget_hide(cancel_);
        gtk_widget_show(close_);
        gtk_window_set_title(GTK_WINDOW(window_), "Download failed");
    }

    // The user's Cancel (the button or the window's close box while it runs).
    void Cancel() {
        // The state is set before webkit_download_cancel, so the "failed" signal this causes is
        // ignored by OnFailed.
        if (state_ != State::Running) return;
        state_ = State::Cancelled;
        webkit_download_cancel(download_.get());
        RemoveTemporary();
        Log("Download cancelled: " + address_ + " after " +
                std::to_string(webkit_download_get_received_data_length(download_.get())) + " bytes",
            false);
    }

    // Buttons are packed from the end, so the first one packed sits rightmost. With the calls
    // below, they read Cancel, Open Folder, Close from left to right.
    GtkWidget* Button(GtkWidget* box, const char* label, GCallback callback) {
        GtkWidget* button = gtk_button_new_with_label(label);
        g_signal_connect(button, "clicked", callback, this);
        gtk_box_pack_end(GTK_BOX(box), button, FALSE, FALSE, 0);
        return button;
    }

    // windowOpen_ tells EndIfDone that a window exists. Close and Open Folder are hidden after
    // gtk_widget_show_all until the download ends.
    void OpenWindow() {
        window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        windowOpen_ = true;
        gtk_window_set_title(GTK_WINDOW(window_), "Download");
        gtk_window_set_default_size(GTK_WINDOW(window_), 420, -1);
        gtk_window_set_resizable(GTK_WINDOW(window_), FALSE);
        gtk_window_set_type_hint(GTK_WINDOW(window_), GDK_WINDOW_TYPE_HINT_DIALOG);
        if (GtkWindow* parent = ParentWindow()) {
            gtk_window_set_transient_for(GTK_WINDOW(window_), parent);
            gtk_window_set_position(GTK_WINDOW(window_), GTK_WIN_POS_CENTER_ON_PARENT);
        }
        GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
        gtk_container_set_border_width(GTK_CONTAINER(box), 12);
        GtkWidget* name = gtk_label_new(name_.c_str());
        gtk_label_set_ellipsize(GTK_LABEL(name), PANGO_ELLIPSIZE_MIDDLE);
        gtk_label_set_xalign(GTK_LABEL(name), 0);
        status_ = gtk_label_new("Starting...");
        gtk_label_set_xalign(GTK_LABEL(status_), 0);
        gtk_label_set_line_wrap(GTK_LABEL(status_), TRUE);
        gtk_label_set_selectable(GTK_LABEL(status_), FALSE);
        progress_ = gtk_progress_bar_new();
        GtkWidget* buttons = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
        close_ = Button(buttons, "Close", G_CALLBACK(OnCloseClicked));
        open_ = Button(buttons, "Open Folder", G_CALLBACK(OnOpenFolderClicked));
        cancel_ = Button(buttons, "Cancel", G_CALLBACK(OnCancelClicked));
        gtk_box_pack_start(GTK_BOX(box), name, FALSE, FALSE, 0);
        gtk_box_pack_start(GTK_BOX(box), progress_, FALSE, FALSE, 0);
        gtk_box_pack_start(GTK_BOX(box), status_, FALSE, FALSE, 0);
        gtk_box_pack_end(GTK_BOX(box), buttons, FALSE, FALSE, 0);
        gtk_container_add(GTK_CONTAINER(window_), box);
        g_signal_connect(window_, "delete-event", G_CALLBACK(OnDelete), this);
        gtk_widget_show_all(window_);
        gtk_widget_hide(close_);
        gtk_widget_hide(open_);
    }

    // With no content length (total 0), the bar pulses and only the received count is shown. For
    // example, 512000 of 1024000 bytes sets the fraction to 0.5.
    void ShowProgress(bool force) {
        if (!window_ || state_ != State::Running) return;
        gint64 now = g_get_monotonic_time();
        if (!force && now - lastProgress_ < kProgressInterval) return;
        lastProgress_ = now;
        guint64 received = webkit_download_get_received_data_length(download_.get());
        WebKitURIResponse* response = webkit_download_get_response(download_.get());
        guint64 total = response ? webkit_uri_response_get_content_length(response) : 0;
        std::string text = total ? Grouped(received) + " of " + Grouped(total) + " bytes" : Grouped(received) + " bytes";
        gtk_label_set_text(GTK_LABEL(status_), text.c_str());
        if (total) gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(progress_), static_cast<double>(received) / total);
        else gtk_progress_bar_pulse(GTK_PROGRESS_BAR(progress_));
    }

    void ShowFinished(guint64 size) {
        if (!window_) return;
        gtk_window_set_title(GTK_WINDOW(window_), "Download finished");
        gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(progress_), 1.0);
        gtk_label_set_text(GTK_LABEL(status_), ("Finished: " + Grouped(size) + " bytes saved as " + finalPath_).c_str());
        gtk_widget_hide(cancel_);
        gtk_widget_show(open_);
        gtk_widget_show(close_);
    }

    // Handlers are disconnected before the destroy so none of them fires during it. EndIfDone may
    // delete this, so nothing may use the object afterwards.
    void CloseWindow() {
        if (!window_) return;
        g_signal_handlers_disconnect_by_data(window_, this);
        gtk_widget_destroy(std::exchange(window_, nullptr));
        windowOpen_ = false;
        EndIfDone();
    }

    // Cancel acts only while Running, but the window closes in any state.
    static void OnCancelClicked(GtkButton*, gpointer data) {
        auto* self = static_cast<Download*>(data);
        self->Cancel();
        self->CloseWindow();
    }
    static void OnCloseClicked(GtkButton*, gpointer data) { static_cast<Download*>(data)->CloseWindow(); }
    // Shows the folder of the final path through xdg-open; a failure to start it is ignored.
    static void OnOpenFolderClicked(GtkButton*, gpointer data) {
        auto* self = static_cast<Download*>(data);
        GCharPtr folder(g_path_get_dirname(self->finalPath_.c_str()));
        LaunchWithDesktop(folder.get());
    }
    // TRUE stops GTK from destroying the window by itself; CloseWindow destroys it and may end the
    // object.
    static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
        auto* self = static_cast<Download*>(data);
        self->Cancel();
        self->CloseWindow();
        return TRUE;
    }

    GObjectPtr<WebKitDownload> download_;
    std::string address_, name_, finalPath_, temporaryPath_;
    State state_ = State::Choosing;
    GtkWidget* window_ = nullptr;
    GtkWidget* chooser_ = nullptr;
    // False before the window opens and again after it closes; EndIfDone needs it false before
    // deleting.
    bool windowOpen_ = false;
    // EndIfDone also needs this set before it deletes.
    bool engineDone_ = false;  // the engine said "finished" (after a failure too)
    GtkWidget *status_ = nullptr, *progress_ = nullptr, *cancel_ = nullptr, *open_ = nullptr, *close_ = nullptr;
    // Monotonic time, in microseconds, of the last progress text shown.
    gint64 lastProgress_ = 0;
};

// The pointer is not kept here: the Download owns itself and ends in EndIfDone.
void OnDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer) { new Download(download); }

}  // namespace

// A view that an active download uses when the timeout fires stays kept until that download's
// destructor releases it; any other view is released by the timeout.
void KeepViewForDownload(GObjectPtr<WebKitWebView> view) {
    WebKitWebView* kept = view.get();
    KeptViews().push_back(std::move(view));
    // The callback runs once (G_SOURCE_REMOVE) and needs no destroy notify, since it only compares
    // and releases the view pointer.
    g_timeout_add_seconds_full(G_PRIORITY_DEFAULT, kUnclaimedViewSeconds, [](gpointer data) -> gboolean {
        auto* candidate = static_cast<WebKitWebView*>(data);
        // Still kept: no download has claimed it (one that has releases it as it ends).
        bool claimed = false;
        for (Download* download : ActiveDownloads())
            claimed = claimed || download->UsesView(candidate);
        if (!claimed) ReleaseKeptView(candidate);
        return G_SOURCE_REMOVE;
    }, kept, nullptr);
}

// Falls back to the home folder when the desktop names no download folder or that folder is not a
// directory.
std::string DownloadFolder() {
    const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    if (folder && g_file_test(folder, G_FILE_TEST_IS_DIR)) return folder;
    return g_get_home_dir();
}

// Replaces any earlier logger. The signal carries no user data, because each Download connects its
// own handlers.
void HandleDownloads(WebKitWebContext* context, DownloadLogger logger) {
    Logger() = std::move(logger);
    g_signal_connect(context, "download-started", G_CALLBACK(OnDownloadStarted), nullptr);
}

}  // namespace platform::desktop
