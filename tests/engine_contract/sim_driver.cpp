// The contract on the simulated engine: pages are added to the simulated desktop as the
// markup describes them, and what their scripts do is carried out through the engine's
// page calls once the page has loaded.
#include <map>

#include "engine_contract.h"
#include "layer/engine_fault_page.h"
#include "layer/window_manager.h"
#include "win32/api.h"
#include "sim/desktop.h"

namespace engine_contract {
namespace {

// Serves contract pages by adding them to a simulated desktop session, so a navigation to the
// returned url finds them with no network. Serve builds each sim::Page field by field from its
// description and records that url's actions together with the lines RenderPage gives them.
// PageLoaded then looks up the engine's current url and carries out each action through the
// engine's own calls, and after that runs the desktop's queue. Each engine gets its own pair of
// windows, and the destructor drops every engine before it destroys any window.
constexpr char kOrigin[] = "https://contract.example";
// Pages served with otherOrigin get this host instead of kOrigin, which makes them cross-origin to
// the rest.
constexpr char kOtherOrigin[] = "https://elsewhere.example";

class SimDriver final : public EngineDriver {
public:
    // Each window is checked with platform::Live first, because a Close action or the engine may
    // already have destroyed it.
    ~SimDriver() override {
        engines_.clear();  // engines go before their windows, as the controls' do
        for (HWND window : windows_)
            if (platform::Live(window)) DestroyWindow(window);
    }
    // An empty string means the driver can run; the simulation needs no display and no server, so
    // it never refuses.
    std::string Unavailable() override { return {}; }

    std::string Serve(const std::string& name, const PageDescription& described, bool otherOrigin) override {
        const std::string url = std::string(otherOrigin ? kOtherOrigin : kOrigin) + "/" + name;
        sim::Page page;
        page.title = W(described.title);
        page.body = W(BodyMarkup(described));
        page.frames.clear();
        for (const std::string& frame : described.frames) page.frames.push_back(W(frame));
        // Without a doctype the page is in quirks mode. The doctype is dropped, and compatMode
        // reports BackCompat as the DOM does for such markup.
        if (!described.doctype) {
            page.doctype.reset();
            page.compatMode = WIDE("BackCompat");
        }
        // An external script carries its src as well as its text; an inline one has no src.
        for (const PageScript& script : described.scripts)
            page.scripts.emplace_back(platform::ScriptData{script.src ? std::optional(W(*script.src)) : std::nullopt,
                                                           W(script.text)});
        // Each action is a script of its own, its statement on a line of its own.
        for (const PageAction& action : described.actions)
            page.scripts.emplace_back(platform::ScriptData{std::nullopt, W("\n" + ActionStatement(action) + "\n")});
        session_.desktop.AddPage(W(url), std::move(page));
        // Actions and lines are kept index for index, because PageLoaded pairs actions[i] with
        // lines[i]. Serving the same url again overwrites this entry.
        actions_[url] = {described.actions, RenderPage(described).actionLines};
        return url;
    }

    // The page carries only the download flag, standing for a response the engine hands off rather
    // than displays.
    std::string ServeDownload(const std::string& name) override {
        const std::string url = std::string(kOrigin) + "/" + name;
        sim::Page page;
        page.download = true;
        session_.desktop.AddPage(W(url), std::move(page));
        return url;
    }

    // Loopback port 9, marked Refused, so a navigation here fails as a refused connection.
    std::string UnreachableAddress() override {
        const std::string url = "http://127.0.0.1:9/";
        sim::Page page;
        page.unreachable = platform::Unreachable::Refused;
        session_.desktop.AddPage(W(url), std::move(page));
        return url;
    }

    // The engine gets an 800x600 visible dialog with a browser child filling it. Only the top
    // window is recorded, since destroying a parent also destroys its children.
    platform::Engine& MakeEngine(platform::EngineClient& client, const platform::EngineOptions& options) override {
        HWND top = platform::CreateWindowObject(platform::WindowClass::Dialog, 0, WIDE("Contract"),
                                                WS_POPUP | WS_CAPTION | WS_VISIBLE, RECT{0, 0, 800, 600}, nullptr, 0);
        HWND browser = platform::CreateWindowObject(platform::WindowClass::Browser, 0, WIDE(""), WS_CHILD | WS_VISIBLE,
                                                    RECT{0, 0, 800, 600}, top, 0);
        windows_.push_back(top);
        engines_.push_back(session_.desktop.CreateEngine(browser, client, options));
        return *engines_.back();
    }

    // The limit is ignored: done is asked once, after the pending events have run.
    bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds) override {
        // Every event is queued by now; none comes later.
        session_.desktop.RunPending();
        return done();
    }

    void Settle() override { session_.desktop.RunPending(); }

    // Only urls registered by Serve have actions. Downloads, unreachable addresses and unknown
    // urls return at once.
    void PageLoaded(platform::Engine& base) override {
        auto& engine = static_cast<sim::Engine&>(base);
        const std::string url = U8(engine.Url());
        auto it = actions_.find(url);
        if (it == actions_.end()) return;
        const auto& [actions, lines] = it->second;
        for (std::size_t i = 0; i < actions.size(); ++i) Carry(engine, url, actions[i], lines[i]);
        // Running the queue afterwards lets the test see the engine's reactions to the carried
        // actions.
        session_.desktop.RunPending();
    }

private:
    // What the engine reports of an action's statement at the start of a line.
    static void Carry(sim::Engine& engine, const std::string& url, const PageAction& action, ULONG line) {
        using Kind = PageAction::Kind;
        switch (action.kind) {
        case Kind::Console: {
            platform::ConsoleMessage message;
            message.level = action.level;
            // The two console arguments are joined by one space. For example, text "hi" and number
            // 3 give "hi 3".
            message.text = W(action.text + " " + std::to_string(action.number));  // the arguments joined
            message.sourceUrl = W(url);
            message.line = line;
            const std::string statement = ActionStatement(action);
            // This is the 1-based column of the first '('. For example, a statement "f(x)" has '('
            // at index 1, which gives column 2.
            message.column = static_cast<ULONG>(statement.find('(') + 1);
            engine.Console(message);
            break;
        }
        case Kind::Throw:
            engine.ScriptError(W("Error: " + action.text), W(url), line);
            break;
        case Kind::WindowOp:
            engine.ScriptWindowOp(action.op, action.a, action.b);
            break;
        case Kind::Close:
            engine.CloseWindow();
            break;
        case Kind::Open: {
            platform::WindowFeatures features;
            // The RECT becomes left, top, width and height. For example, {10,20,110,220} gives
            // width 100 and height 200; with no geometry the features keep their defaults.
            if (const std::optional<RECT>& g = action.geometry) {
                features.left = g->left;
                features.top = g->top;
                features.width = g->right - g->left;
                features.height = g->bottom - g->top;
            }
            bool opened = engine.OpenWindow(W(action.text), features, false) != nullptr;
            // The outcome goes into the page title, so the test can read whether the engine
            // allowed the window.
            engine.SetTitle(opened ? WIDE("opened") : WIDE("refused"));
            break;
        }
        }
    }

    sim::Session session_;
    std::vector<HWND> windows_;
    std::vector<std::unique_ptr<platform::Engine>> engines_;
    // The key is the url exactly as Serve returned it. PageLoaded looks up the engine's url
    // converted to UTF-8, so a page reached under another url finds no actions.
    std::map<std::string, std::pair<std::vector<PageAction>, std::vector<ULONG>>> actions_;
};

std::unique_ptr<EngineDriver> MakeSimDriver() { return std::make_unique<SimDriver>(); }

}  // namespace

// Runs every EngineContractTest case against the simulated driver.
INSTANTIATE_TEST_SUITE_P(Sim, EngineContractTest, ::testing::Values(DriverKind{"sim", &MakeSimDriver}), DriverName);

}  // namespace engine_contract
