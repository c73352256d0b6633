/*
 * Turns a case's page description into HTML and JavaScript, records an engine's events as lines of
 * text, and runs the parameterised fixture. The PageAction builders feed ActionStatement.
 * RenderPage then places each statement in its own script element in the head, counting lines as
 * it writes, so a case can tell where each statement sits. RecordingClient appends one line per
 * event to events, and Saw, SawStarting and Navigations search that list. SetUp makes the driver
 * before a case body runs; Load navigates through it and waits on the client's count of completed
 * top-level documents.
 */
#include "engine_contract.h"

#include <algorithm>

#include "crt/crt.h"

namespace engine_contract {

// Each builder sets the kind and only the fields ActionStatement reads for that kind; every other
// field keeps its default from PageAction.
PageAction Log(int level, std::string text, int number) {
    PageAction action;
    action.kind = PageAction::Kind::Console;
    action.level = level;
    action.text = std::move(text);
    action.number = number;
    return action;
}

PageAction Throw(std::string message) {
    PageAction action;
    action.kind = PageAction::Kind::Throw;
    action.text = std::move(message);
    return action;
}

PageAction WindowOp(platform::ScriptWindowOp op, LONG a, LONG b) {
    PageAction action;
    action.kind = PageAction::Kind::WindowOp;
    action.op = op;
    action.a = a;
    action.b = b;
    return action;
}

PageAction Close() {
    PageAction action;
    action.kind = PageAction::Kind::Close;
    return action;
}

PageAction Open(std::string url, std::optional<RECT> geometry) {
    PageAction action;
    action.kind = PageAction::Kind::Open;
    action.text = std::move(url);
    action.geometry = geometry;
    return action;
}

std::string ActionStatement(const PageAction& action) {
    using Kind = PageAction::Kind;
    switch (action.kind) {
    case Kind::Console: {
        static const char* const names[] = {"log", "warn", "error"};
        // A level outside 0..2 is clamped, so -1 writes console.log and 5 writes console.error;
        // the text goes between single quotes as it stands.
        return std::string("console.") + names[std::clamp(action.level, 0, 2)] + "('" + action.text + "', " +
               std::to_string(action.number) + ");";
    }
    case Kind::Throw:
        return "throw new Error('" + action.text + "');";
    case Kind::WindowOp: {
        // Indexed by the op's numeric value, so these names must stay in the same order as the
        // enum's members.
        static const char* const names[] = {"moveTo", "moveBy", "resizeTo", "resizeBy"};
        return std::string("window.") + names[static_cast<int>(action.op)] + "(" + std::to_string(action.a) + ", " +
               std::to_string(action.b) + ");";
    }
    case Kind::Close:
        // After the page's load: a window cannot go while its document is still being parsed.
        return "setTimeout(function () { window.close(); }, 0);";
    case Kind::Open: {
        std::string features;
        // Width and height come from the rectangle's edges: RECT{100, 50, 500, 350} gives
        // left=100,top=50,width=400,height=300. Without a geometry the call carries the address
        // alone.
        if (const std::optional<RECT>& g = action.geometry)
            features = ", '_blank', 'left=" + std::to_string(g->left) + ",top=" + std::to_string(g->top) +
                       ",width=" + std::to_string(g->right - g->left) + ",height=" + std::to_string(g->bottom - g->top) +
                       "'";
        // window.open gives a window object when it opens one and null when it is refused, and the
        // title records which, for the case to poll.
        return "document.title = window.open('" + action.text + "'" + features + ") ? 'opened' : 'refused';";
    }
    }
    // Reached only for a kind value outside the enum; the page then runs an empty statement.
    return {};
}

std::string BodyMarkup(const PageDescription& page) {
    std::string body = page.body;
    for (const std::string& frame : page.frames) body += "<iframe src=\"" + frame + "\"></iframe>";
    return body;
}

PageMarkup RenderPage(const PageDescription& page) {
    PageMarkup markup;
    // This is the number of the line the next add writes, starting at 1. Each add counts exactly
    // one line, so the recorded lines match only while the texts hold no newline.
    ULONG line = 1;
    auto add = [&](const std::string& text) {
        markup.html += text + "\n";
        ++line;
    };
    // A comment in place of the doctype keeps the lines where they are; any content before
    // <html> without a doctype leaves the document in quirks mode.
    add(page.doctype ? "<!DOCTYPE html>" : "<!-- no doctype -->");
    add("<html><head><title>" + page.title + "</title>");
    for (const PageScript& script : page.scripts)
        add(script.src ? "<script src=\"" + *script.src + "\"></script>" : "<script>" + script.text + "</script>");
    for (const PageAction& action : page.actions) {
        add("<script>");
        markup.actionLines.push_back(line);
        add(ActionStatement(action));
        add("</script>");
    }
    // The body closes the markup without a newline and is not counted, since no recorded line
    // follows it.
    markup.html += "</head><body>" + BodyMarkup(page) + "</body></html>";
    return markup;
}

// ---- RecordingClient ----------------------------------------------------------------------

std::string U8(const WString& text) { return text::ToUtf8(text); }
WString W(const std::string& text) { return text::FromUtf8(text); }

bool RecordingClient::OnBeforeNavigate(const WString& url, bool topLevel) {
    Add("before " + U8(url) + (topLevel ? "" : " (frame)"));
    // Returning true cancels. An empty cancel never matches, so by default every navigation goes
    // ahead.
    return !cancel.empty() && U8(url) == cancel;
}

void RecordingClient::OnNavigateComplete(const WString& url, bool topLevel) {
    Add("navigated " + U8(url) + (topLevel ? "" : " (frame)"));
}

void RecordingClient::OnDocumentComplete(const WString& url, bool topLevel) {
    Add("complete " + U8(url) + (topLevel ? "" : " (frame)"));
    // Only top-level completions count, so a frame's completion does not end Load's wait.
    if (topLevel) ++completed;
}

void RecordingClient::OnTitleChange(const WString& title) { Add("title " + U8(title)); }

platform::Engine* RecordingClient::OnNewWindow(const platform::NewWindowRequest& request) {
    Add("new window " + U8(request.url) + " from " + U8(request.referrer) +
        (request.userInitiated ? " (user)" : ""));
    // Null, the default, refuses the new window.
    return newWindowEngine;
}

void RecordingClient::OnReadyToShow(const platform::WindowFeatures& features) {
    std::string text = "ready";
    // Only the features the request carried are written, always in the order left, top, width,
    // height.
    if (features.left) text += " left " + std::to_string(*features.left);
    if (features.top) text += " top " + std::to_string(*features.top);
    if (features.width) text += " width " + std::to_string(*features.width);
    if (features.height) text += " height " + std::to_string(*features.height);
    Add(text);
}

void RecordingClient::OnWindowClosing() { Add("closing"); }

bool RecordingClient::OnScriptWindowOp(platform::ScriptWindowOp op, LONG a, LONG b) {
    // Indexed by the op's value, like ActionStatement's table, so each event names the same call
    // the script made.
    static const char* const names[] = {"moveTo", "moveBy", "resizeTo", "resizeBy"};
    Add(std::string("window ") + names[static_cast<int>(op)] + " " + std::to_string(a) + " " + std::to_string(b));
    return true;
}

bool RecordingClient::OnFileDownload(bool activeDocument) {
    Add(std::string("download") + (activeDocument ? " shown" : ""));
    return false;  // nothing is saved by these tests
}

void RecordingClient::OnConsoleMessage(const platform::ConsoleMessage& message) {
    // Written as level, text, then source:line:column, with '-' for a message that has no source
    // address.
    Add("console " + std::to_string(message.level) + " " + U8(message.text) + " @" +
        U8(message.sourceUrl.value_or(WIDE("-"))) + ":" + std::to_string(message.line) + ":" +
        std::to_string(message.column));
}

void RecordingClient::OnScriptError(const WString& message, const WString& url, ULONG line) {
    // Unlike console lines this carries no column, so a case can match it exactly.
    Add("script error " + U8(message) + " @" + U8(url) + ":" + std::to_string(line));
}

bool RecordingClient::OnAuthenticate(const WString&, WString*, WString*) {
    Add("authenticate");
    // Refuses every challenge and leaves the name and password untouched.
    return false;
}

void RecordingClient::OnElementClick(const platform::ElementData& element) { Add("click " + U8(element.id)); }

bool RecordingClient::Saw(const std::string& line) const {
    return std::find(events.begin(), events.end(), line) != events.end();
}

bool RecordingClient::SawStarting(const std::string& prefix) const {
    return std::any_of(events.begin(), events.end(), [&](const std::string& e) { return e.starts_with(prefix); });
}

std::vector<std::string> RecordingClient::Navigations() const {
    std::vector<std::string> seen;
    // Keeps the order of the kept events. Title, console, window and download lines are dropped,
    // and so is "new window", which starts with none of these prefixes.
    for (const std::string& e : events)
        if (e.starts_with("before ") || e.starts_with("navigated ") || e.starts_with("complete ")) seen.push_back(e);
    return seen;
}

std::string RecordingClient::All() const {
    std::string text;
    for (const std::string& e : events) text += e + "\n";
    return text;
}

// ---- The fixture --------------------------------------------------------------------------

void EngineContractTest::SetUp() {
    driver = GetParam().make();
    // GTEST_SKIP in SetUp skips the case body, so no case runs against a driver that reported
    // itself unavailable.
    if (std::string why = driver->Unavailable(); !why.empty()) GTEST_SKIP() << why;
}

// Destroys the driver after each case; the next case's SetUp makes its own.
void EngineContractTest::TearDown() { driver.reset(); }

bool EngineContractTest::Load(platform::Engine& engine, RecordingClient& client, const std::string& url) {
    // Taking the count before navigating keeps an earlier load's completion from satisfying the
    // wait. The engine must also no longer be busy.
    int before = client.completed;
    engine.Navigate(W(url));
    bool loaded = WaitUntil([&] { return client.completed > before && !engine.Busy(); });
    // The driver is told only after a load that finished, so actions it carries out itself run
    // against a loaded page; after a timeout it is not called.
    if (loaded) driver->PageLoaded(engine);
    return loaded;
}

}  // namespace engine_contract
