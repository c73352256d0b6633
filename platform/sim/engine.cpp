// The simulated engine: loads scripted pages and raises the events a real engine raises,
// in the same order, from the program's own loop.
#include <algorithm>

#include "layer/engine_fault_page.h"
#include "sim/desktop.h"

namespace sim {

Engine::Engine(Desktop& desktop, HWND window_, platform::EngineClient& client_, platform::EngineOptions options_)
    : window(window_), client(client_), options(options_), desktop_(desktop) {}

Engine::~Engine() { desktop_.EngineGone(this); }

void Engine::Navigate(const WString& url) {
    navigations.push_back(url);
    Load(url, true);
}

void Engine::ClickLink(const WString& url) { Load(url, true); }

void Engine::Load(const WString& url, bool topLevel) {
    // The host is asked before anything happens; a cancelled navigation leaves the page.
    if (client.OnBeforeNavigate(url, topLevel)) return;
    proxyOfLoads.push_back(desktop_.proxy);
    loading_ = true;
    unsigned generation = ++loadGeneration_;
    desktop_.Queue([this, url, generation] {
        if (generation != loadGeneration_) return;  // a later navigation replaced this one
        const Page* site = desktop_.FindPage(url);
        if (site && site->download) {
            // Not a page: the host is offered the file, and the page shown stays either way.
            loading_ = false;
            client.OnFileDownload(false);
            return;
        }
        if (site && site->certificateProblems) {
            ShowFaultPage(url, platform::kCertificateErrorTitle,
                          platform::CertificateErrorPage(url, site->certificateProblems));
            return;
        }
        if (site && site->unreachable) {
            platform::ConsoleMessage console;
            console.level = 2;
            console.text = WIDE("Failed to load ") + url + WIDE(": ") + platform::UnreachableText(*site->unreachable);
            console.sourceUrl = url;
            ShowFaultPage(url, platform::kUnreachableTitle, platform::UnreachablePage(url, *site->unreachable, WIDE("")),
                          console);
            return;
        }
        showingFault_ = false;
        page_ = desktop_.PageFor(url);
        url_ = url;
        title_ = page_ ? page_->title : url;
        body_ = page_ ? page_->body : std::optional<WString>(WString());
        client.OnNavigateComplete(url, true);
        client.OnTitleChange(title_);
        std::vector<WString> frames = page_ ? page_->frames : std::vector<WString>{};
        framesLoaded_.clear();
        for (const auto& frame : frames) {
            // A frame the host cancelled, or whose site fails, keeps its first, empty document.
            bool cancelled = client.OnBeforeNavigate(frame, false);
            const Page* framePage = desktop_.FindPage(frame);
            bool fails = framePage && (framePage->certificateProblems || framePage->unreachable);
            framesLoaded_.push_back(!cancelled && !fails);
            if (!framesLoaded_.back()) continue;
            client.OnNavigateComplete(frame, false);
            client.OnDocumentComplete(frame, false);
        }
        loading_ = false;
        loaded = true;
        client.OnDocumentComplete(url, true);
    });
}

void Engine::ShowFaultPage(const WString& url, const WString& title, const WString& html,
                           std::optional<platform::ConsoleMessage> console) {
    // The engine's own page: what the host reads of it is its title and body.
    const std::size_t open = html.find(WIDE("<body>")), close = html.rfind(WIDE("</body>"));
    page_ = nullptr;
    framesLoaded_.clear();
    url_ = url;
    title_ = title;
    body_ = html.substr(open + 6, close - open - 6);
    showingFault_ = true;
    loading_ = false;
    loaded = true;
    client.OnNavigateComplete(url, true);
    // The engine's word on why goes to the console of the page that says so.
    if (console) client.OnConsoleMessage(*console);
    client.OnTitleChange(title_);
    client.OnDocumentComplete(url, true);
}

void Engine::WebProcessGone() {
    ++loadGeneration_;  // a load in progress went with the process
    loading_ = false;
    if (url_.empty()) return;  // nothing was shown
    desktop_.Queue([this, generation = loadGeneration_] {
        if (generation != loadGeneration_) return;
        ShowFaultPage(url_, platform::kWebProcessGoneTitle,
                      platform::WebProcessGonePage(url_, platform::WebProcessEnd::Crashed));
    });
}

void Engine::Refresh() {
    ++refreshes;
    if (showingFault_) {
        Load(url_, true);  // the page itself comes back
        return;
    }
    if (!url_.empty()) {
        desktop_.Queue([this] { client.OnDocumentComplete(url_, true); });
    }
}

void Engine::Stop() {
    ++loadGeneration_;
    loading_ = false;
}

namespace {

// scheme://host:port in lower case; empty for an address of no origin of its own (about:,
// data:), which matches none.
WString OriginOf(const WString& url) {
    std::size_t scheme = url.find(WIDE("://"));
    if (scheme == WString::npos) return {};
    WString origin = url.substr(0, url.find_first_of(WIDE("/?#"), scheme + 3));
    for (WCHAR& c : origin)
        if (c >= WIDE('A') && c <= WIDE('Z')) c = static_cast<WCHAR>(c - WIDE('A') + WIDE('a'));
    return origin;
}

}  // namespace

std::optional<platform::DocumentData> Engine::ReadFrame(const WString& url, bool frameLoaded, unsigned fields) const {
    platform::DocumentData data;
    if (!frameLoaded) {  // the frame's first, empty document, of the page's own origin
        data.url = WIDE("about:blank");
        data.hasBody = true;
        if (fields & platform::kDocModes) data.compatMode = WIDE("BackCompat");
        if (fields & platform::kDocBody) data.bodyHtml = WString();
        return data;
    }
    // Another origin's document cannot be read; nor can one the desktop has no page for.
    const Page* page = desktop_.FindPage(url);
    WString origin = OriginOf(url);
    if (!page || origin.empty() || origin != OriginOf(url_)) return std::nullopt;
    data.url = url;
    data.title = page->title;
    data.hasBody = page->body.has_value();
    if (fields & platform::kDocModes) {
        data.compatMode = page->compatMode;
        data.doctype = page->doctype;
        data.documentMode = page->documentMode;
    }
    if (fields & platform::kDocScripts) data.scripts = page->scripts;
    if (fields & platform::kDocBody) data.bodyHtml = page->body;
    return data;
}

std::optional<platform::DocumentData> Engine::ReadDocument(unsigned fields) {
    if (!loaded) return std::nullopt;
    platform::DocumentData data;
    data.url = url_;
    data.title = title_;
    data.hasBody = body_.has_value();
    if (page_ && (fields & platform::kDocModes)) {
        data.compatMode = page_->compatMode;
        data.doctype = page_->doctype;
        data.documentMode = page_->documentMode;
    }
    if (page_ && (fields & platform::kDocScripts)) data.scripts = page_->scripts;
    if (fields & platform::kDocBody) data.bodyHtml = body_;
    if (page_ && (fields & platform::kDocFrames))
        for (std::size_t i = 0; i < page_->frames.size(); ++i)
            data.frames.push_back(ReadFrame(page_->frames[i], i >= framesLoaded_.size() || framesLoaded_[i], fields));
    return data;
}

bool Engine::InsertAdjacentHtml(const WString& where, const WString& html) {
    // The four places around and inside the body; the names are compared without regard
    // to case. Markup placed before or after the body is in the document but not in the
    // body's markup, the only part of the document read here.
    WString place = where;
    for (WCHAR& c : place)
        if (c >= WIDE('A') && c <= WIDE('Z')) c = static_cast<WCHAR>(c - WIDE('A') + WIDE('a'));
    if (!body_) return false;
    if (place == WIDE("beforebegin") || place == WIDE("afterend")) return true;
    if (place != WIDE("beforeend") && place != WIDE("afterbegin")) return false;
    if (place == WIDE("beforeend")) *body_ += html;
    else body_->insert(0, html);
    inserted.push_back(html);
    return true;
}

void Engine::Zoom(int step) { zoomLevel = step == 0 ? 0 : zoomLevel + step; }
void Engine::Focus() { SetFocus(window); }

void Engine::SetTitle(const WString& title) {
    title_ = title;
    client.OnTitleChange(title);
}

platform::Engine* Engine::OpenWindow(const WString& url, const platform::WindowFeatures& features,
                                     bool userInitiated) {
    platform::NewWindowRequest request{url, url_, userInitiated};
    platform::Engine* opened = client.OnNewWindow(request);
    auto* engine = static_cast<Engine*>(opened);
    if (!engine) return nullptr;
    // The new window's page loads, then the engine shows the window as the page asked.
    engine->Load(url, true);
    desktop_.Queue([this, engine, features] {
        for (Engine* e : desktop_.Engines())
            if (e == engine) {
                e->client.OnReadyToShow(features);
                return;
            }
    });
    return engine;
}

bool Engine::ScriptWindowOp(platform::ScriptWindowOp op, LONG a, LONG b) { return client.OnScriptWindowOp(op, a, b); }
void Engine::CloseWindow() { client.OnWindowClosing(); }
bool Engine::Download(bool activeDocument) { return client.OnFileDownload(activeDocument); }
void Engine::ScriptError(const WString& message, const WString& url, ULONG line, ULONG column) {
    platform::ConsoleMessage console;
    console.level = 2;
    console.text = message;
    if (!url.empty()) console.sourceUrl = url;
    console.line = line;
    console.column = column;
    client.OnConsoleMessage(console);
    if (options.scriptErrorsToHost) client.OnScriptError(message, url, line);
}
void Engine::Console(const platform::ConsoleMessage& message) { client.OnConsoleMessage(message); }
bool Engine::Authenticate(WString* user, WString* password) {
    return client.OnAuthenticate(url_, user, password);
}

}  // namespace sim
