// The cases every engine passes: what the control hears of navigations, what it reads of
// documents, and what pages ask of it. Each engine's program instantiates them with its driver.
#include <algorithm>
#include <list>

#include "engine_contract.h"
#include "layer/engine_fault_page.h"

namespace engine_contract {
namespace {

using platform::DocumentData;
using platform::ScriptWindowOp;

// A standards-mode page with the given title and body and no scripts, frames or actions; cases add
// those as they need them.
PageDescription Simple(std::string title, std::string body = "<p>text</p>") {
    PageDescription page;
    page.title = std::move(title);
    page.body = std::move(body);
    return page;
}

TEST_P(EngineContractTest, ATopLevelLoadIsAskedCommittedAndCompletedThenDescribesItsPage) {
    RecordingClient client;
    platform::Engine& engine = MakeEngine(client);
    // An engine that has loaded nothing has no document to read.
    EXPECT_FALSE(engine.ReadDocument(platform::kDocAll)) << "nothing loaded yet";
    const std::string url = driver->Serve("first.html", Simple("First page"));
    ASSERT_TRUE(Load(engine, client, url)) << client.All();
    driver->Settle();  // a late or second event would show here
    // Compared as a whole list, so each event must come exactly once and in this order;
    // Navigations leaves out titles and console lines.
    EXPECT_EQ(client.Navigations(), (std::vector<std::string>{"before " + url, "navigated " + url, "complete " + url}))
        << client.All();
    // The title event is not tied to the moment of completion, so it is waited for.
    EXPECT_TRUE(WaitUntil([&] { return client.Saw("title First page"); })) << client.All();
    EXPECT_EQ(engine.Url(), W(url));
    EXPECT_EQ(engine.Title(), WIDE("First page"));
    EXPECT_FALSE(engine.Busy());
}

TEST_P(EngineContractTest, FramesReportTheirOwnLoadsInsideTheTopLevelOne) {
    RecordingClient client;
    platform::Engine& engine = MakeEngine(client);
    const std::string inner = driver->Serve("inner.html", Simple("Inner", "<p>inside</p>"));
    PageDescription outer = Simple("Outer", "<p>outside</p>");
    outer.frames = {inner};
    const std::string url = driver->Serve("outer.html", outer);
    ASSERT_TRUE(Load(engine, client, url)) << client.All();
    driver->Settle();
    // A frame's events sit between the page's commit and its completion, each with the frame
    // suffix because they are not top-level.
    EXPECT_EQ(client.Navigations(),
              (std::vector<std::string>{"before " + url, "navigated " + url, "before " + inner + " (frame)",
                                        "navigated " + inner + " (frame)", "complete " + inner + " (frame)",
                                        "complete " + url}))
        << client.All();
    EXPECT_EQ(engine.Url(), W(url)) << "a frame's load is not the window's";
}

TEST_P(EngineContractTest, ACancelledNavigationLoadsNothing) {
    RecordingClient client;
    platform::Engine& engine = MakeEngine(client);
    const std::string first = driver->Serve("stay.html", Simple("Stay"));
    const std::string refused = driver->Serve("refused.html", Simple("Refused"));
    ASSERT_TRUE(Load(engine, client, first)) << client.All();
    // Clears the first load's events so that only the refused navigation is checked.
    client.events.clear();
    // Set after the first load, so only the second address is cancelled.
    client.cancel = refused;
    engine.Navigate(W(refused));
    // A cancellation leaves no event to wait for, so the engine is given a fixed time instead.
    driver->Settle();
    EXPECT_TRUE(client.Saw("before " + refused)) << client.All();
    // Any commit at all would mean an address was loaded after the refusal.
    EXPECT_FALSE(client.SawStarting("navigated ")) << client.All();
    EXPECT_EQ(engine.Url(), W(first));
    EXPECT_EQ(engine.Title(), WIDE("Stay"));
    EXPECT_FALSE(engine.Busy());
    std::optional<DocumentData> document = engine.ReadDocument(platform::kDocBasics);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->title, WIDE("Stay"));
}

TEST_P(EngineContractTest, AFrameThatDoesNotLoadStaysEmptyAndThePageCompletes) {
    std::list<RecordingClient> clients;  // engines outlive a round: so must the clients they report to
    // Two rounds: one with a frame whose navigation the client cancels, one with a frame at an
    // address where nothing answers. Both are expected to end the same way.
    for (bool cancelled : {true, false}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "unreachable");
        RecordingClient& client = clients.emplace_back();
        platform::Engine& engine = MakeEngine(client);
        const std::string inner = cancelled ? driver->Serve("blocked.html", Simple("Blocked", "<p>blocked</p>"))
                                            : driver->UnreachableAddress();
        PageDescription outer = Simple("Outer", "<p>outside</p>");
        outer.frames = {inner};
        const std::string url = driver->Serve(cancelled ? "outer-blocked.html" : "outer-unreached.html", outer);
        // Only the cancelled round refuses the frame; in the other round the frame is asked for
        // and fails.
        if (cancelled) client.cancel = inner;
        ASSERT_TRUE(Load(engine, client, url)) << client.All();
        driver->Settle();
        // The frame is asked for but never commits or completes, while the page still completes.
        EXPECT_EQ(client.Navigations(),
                  (std::vector<std::string>{"before " + url, "navigated " + url, "before " + inner + " (frame)",
                                            "complete " + url}))
            << client.All();
        EXPECT_EQ(engine.Title(), WIDE("Outer"));
        std::optional<DocumentData> document = engine.ReadDocument(platform::kDocAll);
        ASSERT_TRUE(document);
        ASSERT_EQ(document->frames.size(), 1u);
        ASSERT_TRUE(document->frames[0]) << "the frame's first, empty document is of the page's origin";
        // The frame keeps its first, empty document, which has no doctype, so quirks mode and an
        // empty body are expected.
        EXPECT_EQ(document->frames[0]->url, WIDE("about:blank"));
        EXPECT_EQ(document->frames[0]->compatMode, WIDE("BackCompat"));
        EXPECT_EQ(document->frames[0]->bodyHtml, WIDE(""));
    }
}

TEST_P(EngineContractTest, ADocumentIsReadWithTheFieldsAskedFor) {
    RecordingClient client;
    platform::Engine& engine = MakeEngine(client);
    PageDescription innerPage = Simple("Inner", "<p>inside</p>");
    // Without a doctype the inner page is in quirks mode and has no doctype name, as the frame
    // checks below expect.
    innerPage.doctype = false;
    const std::string inner = driver->Serve("inner-read.html", innerPage);
    // The last argument serves this page from another origin, so its frame reads as absent.
    const std::string foreign = driver->Serve("foreign.html", Simple("Foreign", "<p>theirs</p>"), true);
    PageDescription page = Simple("Read me", "<p id=\"a\">outside &amp; \"in\"</p>");
    // The first script has a data address and no text, the second only inline text; the read gives
    // src for the first and text for the second.
    page.scripts = {{std::string("data:text/javascript,var fromFile=1;"), ""}, {std::nullopt, "var inline = 2;"}};
    page.frames = {inner, foreign};
    const std::string url = driver->Serve("read.html", page);
    ASSERT_TRUE(Load(engine, client, url)) << client.All();

    std::optional<DocumentData> all = engine.ReadDocument(platform::kDocAll);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->url, W(url));
    EXPECT_EQ(all->title, WIDE("Read me"));
    EXPECT_TRUE(all->hasBody);
    EXPECT_EQ(all->compatMode, WIDE("CSS1Compat"));
    EXPECT_EQ(all->doctype, WIDE("html"));
    EXPECT_EQ(all->documentMode, std::nullopt) << "neither engine knows document modes";
    ASSERT_EQ(all->scripts.size(), 2u);
    ASSERT_TRUE(all->scripts[0] && all->scripts[1]);
    EXPECT_EQ(all->scripts[0]->src, WIDE("data:text/javascript,var fromFile=1;"));
    EXPECT_EQ(all->scripts[1]->src, std::nullopt);
    EXPECT_EQ(all->scripts[1]->text, WIDE("var inline = 2;"));
    // The markup must match exactly. HTML serialisation writes an ampersand in text as &amp; and
    // leaves double quotes bare, so the page's body is written that way.
    EXPECT_EQ(all->bodyHtml, W(BodyMarkup(page)));
    ASSERT_EQ(all->frames.size(), 2u);
    ASSERT_TRUE(all->frames[0]);
    EXPECT_EQ(all->frames[0]->url, W(inner));
    EXPECT_EQ(all->frames[0]->title, WIDE("Inner"));
    EXPECT_EQ(all->frames[0]->compatMode, WIDE("BackCompat"));
    EXPECT_EQ(all->frames[0]->doctype, std::nullopt);
    EXPECT_EQ(all->frames[0]->bodyHtml, WIDE("<p>inside</p>"));
    EXPECT_FALSE(all->frames[1]) << "a frame of another origin is not readable";

    // Only what is asked for is read, in the frames as in the page.
    struct Case {
        unsigned fields;
        bool modes, scripts, body, frames;
    };
    // Each case asks for one field group on its own; the flags say which parts must then be
    // present.
    const Case cases[] = {
        {platform::kDocBasics, false, false, false, false},
        {platform::kDocModes, true, false, false, false},
        {platform::kDocScripts, false, true, false, false},
        {platform::kDocBody, false, false, true, false},
        {platform::kDocFrames, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        std::optional<DocumentData> read = engine.ReadDocument(c.fields);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->url, W(url)) << "the basics come with every read";
        EXPECT_EQ(read->title, WIDE("Read me"));
        // compatMode is present only when modes were asked for; scripts, body and frames likewise
        // follow their own flags.
        EXPECT_EQ(read->compatMode.has_value(), c.modes);
        EXPECT_EQ(read->scripts.size(), c.scripts ? 2u : 0u);
        EXPECT_EQ(read->bodyHtml.has_value(), c.body);
        ASSERT_EQ(read->frames.size(), c.frames ? 2u : 0u);
        if (c.frames) {
            ASSERT_TRUE(read->frames[0]);
            EXPECT_EQ(read->frames[0]->title, WIDE("Inner"));
            EXPECT_FALSE(read->frames[0]->bodyHtml) << "a frame is read with the same fields";
            EXPECT_FALSE(read->frames[0]->compatMode);
        }
    }
}

TEST_P(EngineContractTest, MarkupIsInsertedAtTheBodysEdges) {
    RecordingClient client;
    platform::Engine& engine = MakeEngine(client);
    EXPECT_FALSE(engine.InsertAdjacentHtml(WIDE("beforeEnd"), WIDE("<p>x</p>"))) << "no document yet";
    ASSERT_TRUE(Load(engine, client, driver->Serve("insert.html", Simple("Insert", "<p>first</p>")))) << client.All();
    EXPECT_TRUE(engine.InsertAdjacentHtml(WIDE("beforeEnd"), WIDE("<p id=\"end\">\"quoted\" \u00e9</p>")));
    EXPECT_TRUE(engine.InsertAdjacentHtml(WIDE("AFTERBEGIN"), WIDE("<h1>top</h1>"))) << "places in any case";
    // A position name that is none of the four is refused.
    EXPECT_FALSE(engine.InsertAdjacentHtml(WIDE("nowhere"), WIDE("<p>x</p>")));
    // Outside the body: in the document, not in the body's markup.
    EXPECT_TRUE(engine.InsertAdjacentHtml(WIDE("beforeBegin"), WIDE("<p>before</p>")));
    EXPECT_TRUE(engine.InsertAdjacentHtml(WIDE("afterEnd"), WIDE("<p>after</p>")));
    std::optional<DocumentData> document = engine.ReadDocument(platform::kDocBody);
    ASSERT_TRUE(document && document->bodyHtml);
    // afterBegin's heading comes first and beforeEnd's paragraph last, with bare quotes and é
    // kept; the beforeBegin and afterEnd inserts are not in the body.
    EXPECT_EQ(*document->bodyHtml, WIDE("<h1>top</h1><p>first</p><p id=\"end\">\"quoted\" \u00e9</p>"));
}

TEST_P(EngineContractTest, ANewWindowLoadsInTheEngineTheHostGivesOrIsRefused) {
    // Left 100, top 50, right 500, bottom 350: a 400 by 300 window at 100, 50, as the ready line
    // below expects.
    const RECT geometry{100, 50, 500, 350};
    std::list<RecordingClient> clients;  // engines outlive a round: so must the clients they report to
    for (bool given : {true, false}) {
        SCOPED_TRACE(given ? "given" : "refused");
        RecordingClient& opener = clients.emplace_back();
        RecordingClient& popup = clients.emplace_back();
        // Both engines are made in each round; only the given round hands the second one to the
        // opener's client.
        platform::Engine& main = MakeEngine(opener);
        platform::Engine& second = MakeEngine(popup);
        if (given) opener.newWindowEngine = &second;
        const std::string target = driver->Serve("popup.html", Simple("Popup"));
        PageDescription page = Simple("Opener");
        page.actions = {Open(target, geometry)};
        const std::string url = driver->Serve(given ? "opener.html" : "opener-refused.html", page);
        ASSERT_TRUE(Load(main, opener, url)) << opener.All();
        // The page's own statement sets the title from window.open's answer, so the title shows
        // what the host's choice made of the script's call.
        EXPECT_TRUE(WaitUntil([&] { return main.Title() == (given ? WIDE("opened") : WIDE("refused")); }))
            << U8(main.Title()) << "\n" << opener.All();
        // The referrer is the opener's address. The match is exact, so a request marked
        // user-initiated would fail it.
        EXPECT_TRUE(opener.Saw("new window " + target + " from " + url)) << opener.All();
        if (!given) {
            driver->Settle();
            // When the window is refused, the unused engine must hear no event at all.
            EXPECT_TRUE(popup.events.empty()) << popup.All();
            continue;
        }
        // The popup's completion and its ready event may come in either order, so both are waited
        // for together.
        ASSERT_TRUE(WaitUntil([&] { return popup.Saw("complete " + target) && popup.SawStarting("ready"); }))
            << popup.All();
        EXPECT_EQ(popup.Navigations(),
                  (std::vector<std::string>{"before " + target, "navigated " + target, "complete " + target}))
            << popup.All();
        EXPECT_TRUE(popup.Saw("ready left 100 top 50 width 400 height 300")) << popup.All();
        EXPECT_EQ(second.Url(), W(target));
        EXPECT_EQ(main.Url(), W(url)) << "the opener stays";
    }
}

TEST_P(EngineContractTest, WindowOperationsAndCloseAreTheHostsToCarryOut) {
    RecordingClient client;
    platform::Engine& engine = MakeEngine(client);
    PageDescription page = Simple("Operations");
    // Four operations and then Close, each in its own script. Close runs from a zero-delay timer,
    // so closing comes after the operations.
    page.actions = {WindowOp(ScriptWindowOp::MoveTo, 10, 20), WindowOp(ScriptWindowOp::MoveBy, -5, 5),
                    WindowOp(ScriptWindowOp::ResizeTo, 640, 480), WindowOp(ScriptWindowOp::ResizeBy, 20, -10),
                    Close()};
    ASSERT_TRUE(Load(engine, client, driver->Serve("operations.html", page))) << client.All();
    ASSERT_TRUE(WaitUntil([&] { return client.Saw("closing"); })) << client.All();
    std::vector<std::string> operations;
    // Keeps only operation and closing lines; "new window" lines do not start with "window " and
    // are left out.
    for (const std::string& e : client.events)
        if (e.starts_with("window ") || e == "closing") operations.push_back(e);
    EXPECT_EQ(operations, (std::vector<std::string>{"window moveTo 10 20", "window moveBy -5 5",
                                                    "window resizeTo 640 480", "window resizeBy 20 -10", "closing"}))
        << client.All();
}

TEST_P(EngineContractTest, ConsoleMessagesCarryLevelTextAndPlace) {
    RecordingClient client;
    platform::Engine& engine = MakeEngine(client);
    PageDescription page = Simple("Console");
    // Each call has two arguments: WebKitGTK's script engine leaves the script's own frame
    // out of the stack of a script whose calls have one literal argument each, and the
    // place is read from that stack.
    page.actions = {Log(0, "hello", 42), Log(1, "careful", 1), Log(2, "bad", 2)};
    const std::string url = driver->Serve("console.html", page);
    // Gives the lines the statements sit on: 4, 7 and 10 here, with a doctype and no other
    // scripts.
    const PageMarkup markup = RenderPage(page);
    ASSERT_TRUE(Load(engine, client, url)) << client.All();
    // The column is where the call's arguments start.
    const std::string expected[] = {
        "console 0 hello 42 @" + url + ":" + std::to_string(markup.actionLines[0]) + ":12",
        "console 1 careful 1 @" + url + ":" + std::to_string(markup.actionLines[1]) + ":13",
        "console 2 bad 2 @" + url + ":" + std::to_string(markup.actionLines[2]) + ":14",
    };
    // The expected columns follow from the statements: 'console.log(' is 12 characters long,
    // 'console.warn(' 13 and 'console.error(' 14.
    for (const std::string& line : expected)
        EXPECT_TRUE(WaitUntil([&] { return client.Saw(line); })) << line << "\n" << client.All();
    EXPECT_FALSE(client.SawStarting("script error")) << "console.error is no script error";
}

TEST_P(EngineContractTest, AnUncaughtErrorGoesToTheConsoleAndToTheHostWhenItWantsThem) {
    std::list<RecordingClient> clients;  // engines outlive a round: so must the clients they report to
    // Two rounds, with scriptErrorsToHost on and then off; the console line is expected in both.
    for (bool toHost : {true, false}) {
        SCOPED_TRACE(toHost ? "to the host" : "console only");
        RecordingClient& client = clients.emplace_back();
        platform::EngineOptions options;
        options.scriptErrorsToHost = toHost;
        platform::Engine& engine = MakeEngine(client, options);
        PageDescription page = Simple("Errors");
        // Each action is its own script element, so the throw ends only the first script and the
        // log still runs.
        page.actions = {Throw("boom"), Log(0, "after", 1)};
        const std::string url = driver->Serve(toHost ? "errors.html" : "quiet.html", page);
        // The throw is the page's first action, so its line is 4, and both error lines must carry
        // it.
        const std::string line = std::to_string(RenderPage(page).actionLines[0]);
        ASSERT_TRUE(Load(engine, client, url)) << client.All();
        ASSERT_TRUE(WaitUntil([&] { return client.SawStarting("console 0 after"); })) << "the page goes on\n"
                                                                                        << client.All();
        // Only a prefix is matched, so the column is left unchecked. An uncaught error comes at
        // level 2, like console.error.
        EXPECT_TRUE(client.SawStarting("console 2 Error: boom @" + url + ":" + line + ":")) << client.All();
        // The host hears the error only when the option asks for it.
        EXPECT_EQ(client.Saw("script error Error: boom @" + url + ":" + line), toHost) << client.All();
    }
}

TEST_P(EngineContractTest, AResponseNoEngineShowsIsOfferedAsADownloadAndRefusalKeepsThePage) {
    RecordingClient client;
    platform::Engine& engine = MakeEngine(client);
    const std::string url = driver->Serve("start.html", Simple("Start"));
    ASSERT_TRUE(Load(engine, client, url)) << client.All();
    const std::string archive = driver->ServeDownload("archive.zip");
    // Cleared so that the checks see only the archive's events.
    client.events.clear();
    engine.Navigate(W(archive));
    ASSERT_TRUE(WaitUntil([&] { return client.Saw("download"); })) << client.All();
    driver->Settle();
    // Counted as an exact line: the offer must come once, and for a response that is not the
    // active document, since ' shown' would change the line.
    EXPECT_EQ(std::count(client.events.begin(), client.events.end(), "download"), 1) << client.All();
    EXPECT_TRUE(client.Saw("before " + archive)) << client.All();
    // Refusing the download commits nothing, so the first page's address and title remain.
    EXPECT_FALSE(client.SawStarting("navigated ")) << client.All();
    EXPECT_EQ(engine.Url(), W(url));
    EXPECT_EQ(engine.Title(), WIDE("Start"));
    EXPECT_FALSE(engine.Busy());
}

TEST_P(EngineContractTest, AnUnreachableAddressEndsOnThePageThatSaysWhy) {
    RecordingClient client;
    platform::Engine& engine = MakeEngine(client);
    // Load still succeeds here, because the page that says why completes in place of the address.
    const std::string url = driver->UnreachableAddress();
    ASSERT_TRUE(Load(engine, client, url)) << client.All();
    driver->Settle();
    // The error page is reported as a full load of the unreachable address itself.
    EXPECT_EQ(client.Navigations(), (std::vector<std::string>{"before " + url, "navigated " + url, "complete " + url}))
        << client.All();
    EXPECT_TRUE(WaitUntil([&] { return client.Saw(std::string("title ") + U8(platform::kUnreachableTitle)); }))
        << client.All();
    EXPECT_EQ(engine.Url(), W(url)) << "the address stays, for Refresh";
    // The console error names the address and then the text for a refused connection.
    EXPECT_TRUE(client.SawStarting("console 2 Failed to load " + url + ": " +
                                   U8(platform::UnreachableText(platform::Unreachable::Refused))))
        << client.All();
    std::optional<DocumentData> page = engine.ReadDocument(platform::kDocBasics | platform::kDocBody);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title, platform::kUnreachableTitle);
    // The error page's body must include the address that failed.
    EXPECT_NE(page->bodyHtml.value_or(WIDE("")).find(W(url)), WString::npos) << U8(page->bodyHtml.value_or(WIDE("")));
}

}  // namespace
}  // namespace engine_contract
