// The engine seam's contract: one set of cases that every engine must pass, run against
// each engine through a driver. A driver serves the cases' pages, makes engines in browser
// windows of their own, runs the engine's events, and carries out what the pages' scripts
// do where its engine runs no scripts.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "backend/engine.h"

namespace engine_contract {

// What a page's script does as the page loads.
struct PageAction {
    enum class Kind { Console, Throw, WindowOp, Close, Open };
    Kind kind = Kind::Console;
    int level = 0;          // Console: 0 console.log, 1 console.warn, 2 console.error
    std::string text;       // Console and Throw: the message; Open: the address
    int number = 0;         // Console: a second argument, after the text
    platform::ScriptWindowOp op = platform::ScriptWindowOp::MoveTo;
    LONG a = 0, b = 0;      // WindowOp's arguments
    // Open: the geometry asked for (absent: no feature text). The page's title becomes
    // "opened" or "refused", as window.open answered.
    std::optional<RECT> geometry;
};

PageAction Log(int level, std::string text, int number);
PageAction Throw(std::string message);
PageAction WindowOp(platform::ScriptWindowOp op, LONG a, LONG b);
PageAction Close();
PageAction Open(std::string url, std::optional<RECT> geometry = std::nullopt);

struct PageScript {
    std::optional<std::string> src;  // absent: an inline script
    std::string text;
};

// A page as a case writes it; both drivers make the same document of it.
struct PageDescription {
    std::string title;
    bool doctype = true;  // <!DOCTYPE html>: standards mode; without it quirks mode
    std::vector<PageScript> scripts;    // in the head
    std::string body;                   // the body's markup, written as an engine serialises it
    std::vector<std::string> frames;    // addresses of iframes that follow the body's markup
    std::vector<PageAction> actions;    // one script each, in the head after the scripts
};

// The page's HTML, and the line of each action's statement (the statement starts the line).
struct PageMarkup {
    std::string html;
    std::vector<ULONG> actionLines;
};
PageMarkup RenderPage(const PageDescription& page);
// The body's markup as the engine holds it: the body and then the iframes.
std::string BodyMarkup(const PageDescription& page);
// The statement the page runs for an action (its column is where the call starts).
std::string ActionStatement(const PageAction& action);

class EngineDriver {
public:
    virtual ~EngineDriver() = default;
    // Why this engine cannot run here; empty when it can.
    virtual std::string Unavailable() = 0;
    // Serves a page under name; gives its address. otherOrigin: from another origin than
    // the rest of the case's pages.
    virtual std::string Serve(const std::string& name, const PageDescription& page, bool otherOrigin = false) = 0;
    // Serves a file no engine shows as a page (an archive): it can only be downloaded.
    virtual std::string ServeDownload(const std::string& name) = 0;
    // An address on this machine where nothing answers.
    virtual std::string UnreachableAddress() = 0;
    // A new engine in a browser window of its own; the driver keeps both.
    virtual platform::Engine& MakeEngine(platform::EngineClient& client, const platform::EngineOptions& options) = 0;
    // Runs the engines' events until done() holds or the time is up; returns done().
    virtual bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) = 0;
    // Runs the engines' events a little longer: time for an event that must not come.
    virtual void Settle() = 0;
    // The engine has loaded a page: its scripts have run by now (a driver whose engine runs
    // none carries out the page's actions here).
    virtual void PageLoaded(platform::Engine& engine) = 0;
};

struct DriverKind {
    const char* name;
    std::unique_ptr<EngineDriver> (*make)();
};
inline std::string DriverName(const ::testing::TestParamInfo<DriverKind>& info) { return info.param.name; }
inline void PrintTo(const DriverKind& kind, std::ostream* out) { *out << kind.name; }

// Records every event of an engine as a line of text; answers as told.
class RecordingClient final : public platform::EngineClient {
public:
    bool OnBeforeNavigate(const WString& url, bool topLevel) override;
    void OnNavigateComplete(const WString& url, bool topLevel) override;
    void OnDocumentComplete(const WString& url, bool topLevel) override;
    void OnTitleChange(const WString& title) override;
    platform::Engine* OnNewWindow(const platform::NewWindowRequest& request) override;
    void OnReadyToShow(const platform::WindowFeatures& features) override;
    void OnWindowClosing() override;
    bool OnScriptWindowOp(platform::ScriptWindowOp op, LONG a, LONG b) override;
    bool OnFileDownload(bool activeDocument) override;
    void OnConsoleMessage(const platform::ConsoleMessage& message) override;
    void OnScriptError(const WString& message, const WString& url, ULONG line) override;
    bool OnAuthenticate(const WString& url, WString* userName, WString* password) override;
    void OnElementClick(const platform::ElementData& element) override;

    bool Saw(const std::string& line) const;
    bool SawStarting(const std::string& prefix) const;
    // The events that tell of navigations (no titles, console lines or script errors).
    std::vector<std::string> Navigations() const;
    std::string All() const;

    std::vector<std::string> events;
    std::string cancel;  // an address whose navigation is cancelled
    platform::Engine* newWindowEngine = nullptr;
    int completed = 0;   // top-level documents completed

private:
    void Add(std::string line) { events.push_back(std::move(line)); }
};

std::string U8(const WString& text);
WString W(const std::string& text);

class EngineContractTest : public ::testing::TestWithParam<DriverKind> {
protected:
    void SetUp() override;
    void TearDown() override;
    // Navigates and waits until the top-level document has completed and the engine is idle.
    bool Load(platform::Engine& engine, RecordingClient& client, const std::string& url);
    platform::Engine& MakeEngine(RecordingClient& client, platform::EngineOptions options = {}) {
        return driver->MakeEngine(client, options);
    }
    bool WaitUntil(const std::function<bool()>& done) { return driver->WaitUntil(done, std::chrono::seconds(20)); }

    std::unique_ptr<EngineDriver> driver;
};

}  // namespace engine_contract
