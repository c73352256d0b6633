// Console capture through the layer's documents: the main window on the simulated desktop
// registers its receiver with every completed document, and the page's console messages
// reach the log through the current document only.
#include <gtest/gtest.h>

#include "backend/engine.h"
#include "diagnostics/console_log.h"
#include "dump_main_window.h"
#include "engine/console_receiver_set.h"
#include "mshtml/console.h"

namespace {

using diagnostics_test::kStartUrl;
using diagnostics_test::MainWindowRun;

// Builds what the simulated engine reports; left at their defaults, the url is absent and line and
// column are 0, which the log shows as "[unknown] (0 : 0)".
platform::ConsoleMessage Message(int level, WString text, std::optional<WString> url = std::nullopt,
                                 ULONG line = 0, ULONG column = 0) {
    platform::ConsoleMessage message;
    message.level = level;
    message.text = std::move(text);
    message.sourceUrl = std::move(url);
    message.line = line;
    message.column = column;
    return message;
}

constexpr WCHAR kSecondUrl[] = WIDE("https://second.example/");

// Levels 0, 1 and 2 are logged as INFO, WARN and ERROR and any other, here 9, as its number in
// brackets; the second step runs only after the link's page has loaded, so its message comes from
// the new current document.
TEST(ConsoleCapture, MessagesOfEveryLevelReachTheLogFromTheCurrentDocument) {
    MainWindowRun run(true);
    sim::Page second;
    second.title = WIDE("Second");
    run.desktop.AddPage(kSecondUrl, second);
    run.Then([&] {
        sim::Engine& engine = run.Engine();
        engine.Console(Message(0, WIDE("log text"), WIDE("https://start.example/app.js"), 3, 9));
        engine.Console(Message(1, WIDE("warned"), WIDE("https://start.example/app.js"), 4, 1));
        engine.Console(Message(2, WIDE("Uncaught Error: boom"), WIDE("https://start.example/app.js"), 5, 11));
        engine.Console(Message(9, WIDE("engine's own")));
        // Navigating away ends this step; the window registers its receiver with the second
        // document when that one completes.
        engine.ClickLink(kSecondUrl);
    });
    run.Then([&] { run.Engine().Console(Message(0, WIDE("on the second page"), WIDE("https://second.example/b.js"), 1, 2)); });
    run.Run();

    EXPECT_EQ(run.LogMessages("JSConsole"),
              (std::vector<std::string>{"JSConsole |  INFO: https://start.example/app.js (3 : 9): log text",
                                        "JSConsole |  WARN: https://start.example/app.js (4 : 1): warned",
                                        "JSConsole | ERROR: https://start.example/app.js (5 : 11): Uncaught Error: boom",
                                        "JSConsole | [009]: [unknown] (0 : 0): engine's own",
                                        "JSConsole |  INFO: https://second.example/b.js (1 : 2): on the second page"}))
        << "each message once: the receiver is registered with one document at a time";
    // One URL line per top-level page, written each time the receiver registers with a completed
    // document.
    EXPECT_EQ(run.LogMessages("Console log for URL"),
              (std::vector<std::string>{"Console log for URL: <https://start.example/>",
                                        "Console log for URL: <https://second.example/>"}));
}

TEST(ConsoleCapture, EveryDocumentCompleteRegistersAgainWithTheTopLevelDocument) {
    // A frame's DocumentComplete comes first and registers with the top-level document too.
    MainWindowRun run(true);
    sim::Page framed;
    framed.title = WIDE("Framed");
    // The framed page names one inner frame, itself added as a page so the simulated engine can
    // load it.
    framed.frames = {WIDE("https://second.example/inner")};
    sim::Page inner;
    inner.title = WIDE("Inner");
    run.desktop.AddPage(kSecondUrl, framed);
    run.desktop.AddPage(WIDE("https://second.example/inner"), inner);
    run.Then([&] { run.Engine().ClickLink(kSecondUrl); });
    run.Then([&] { run.Engine().Console(Message(0, WIDE("once"))); });
    run.Run();

    // Three URL lines because the frame's completion and the page's each register again with the
    // top-level document; the single JSConsole line below shows those registrations do not pile
    // up.
    EXPECT_EQ(run.LogMessages("Console log for URL"),
              (std::vector<std::string>{"Console log for URL: <https://start.example/>",
                                        "Console log for URL: <https://second.example/>",
                                        "Console log for URL: <https://second.example/>"}));
    EXPECT_EQ(run.LogMessages("JSConsole"), std::vector<std::string>{"JSConsole |  INFO: [unknown] (0 : 0): once"});
}

TEST(ConsoleCapture, MessagesOfTheLoadingPageReachTheReceiverWhenItRegisters) {
    // As an engine reports a page: the document is there at NavigateComplete, its scripts
    // log while it loads, and DocumentComplete comes last.
    MainWindowRun run(true);
    run.Then([&] {
        sim::Engine& engine = run.Engine();
        engine.client.OnNavigateComplete(kStartUrl, true);
        engine.Console(Message(0, WIDE("while loading"), WIDE("https://start.example/app.js"), 2, 1));
        // 1 + 1005 = 1006 messages arrive before DocumentComplete registers the receiver; the
        // first thousand, the early one and 999 of these, are kept and the last six are dropped.
        for (int i = 0; i < 1005; ++i) engine.Console(Message(1, WIDE("many")));
        // Registration hands the kept messages to the log in order, ahead of anything logged after
        // it.
        engine.client.OnDocumentComplete(kStartUrl, true);
        engine.Console(Message(2, WIDE("after")));
        engine.client.OnDocumentComplete(kStartUrl, true);  // a frame's, say: nothing is handed over again
    });
    run.Run();

    const std::vector<std::string> lines = run.LogMessages("JSConsole");
    ASSERT_EQ(lines.size(), 1u + 999u + 1u) << "the first thousand early messages, then the later one";
    EXPECT_EQ(lines.front(), "JSConsole |  INFO: https://start.example/app.js (2 : 1): while loading");
    // Index 999 is the last kept early message, the 999th "many"; index 1000, the last line, is
    // "after".
    EXPECT_EQ(lines[999], "JSConsole |  WARN: [unknown] (0 : 0): many");
    EXPECT_EQ(lines.back(), "JSConsole | ERROR: [unknown] (0 : 0): after");
}

TEST(ConsoleCapture, EarlyMessagesAreKeptOnlyUpToTheirCharacterBound) {
    // A loading page that logs huge texts: the first ones that fit the bound are kept, so
    // the program's memory stays bounded.
    constexpr std::size_t bound = platform::ConsoleReceiverSet::kMaxEarlyCharacters;
    MainWindowRun run(true);
    run.Then([&] {
        sim::Engine& engine = run.Engine();
        engine.client.OnNavigateComplete(kStartUrl, true);
        // With bound B, the first text takes B/2 characters and the second B/2 - 4 plus the four
        // of its url, so together they fill B exactly: url characters count toward the bound, and
        // "c" no longer fits.
        engine.Console(Message(0, WString(bound / 2, WIDE('a'))));
        engine.Console(Message(0, WString(bound / 2 - 4, WIDE('b')), WIDE("u.js")));  // exactly fills it
        engine.Console(Message(0, WIDE("c")));
        engine.client.OnDocumentComplete(kStartUrl, true);
        // Logged after registration, so the bound on early messages does not apply to it.
        engine.Console(Message(0, WIDE("after")));
    });
    run.Run();

    // Whole lines, without the pattern the other tests read the log with: it cannot take
    // lines of megabytes.
    const std::vector<std::string> lines = run.LogLinesWith("\tJSConsole | ");
    ASSERT_EQ(lines.size(), 3u);
    // Strips the log line's prefix up to and including the tab, leaving the text from "JSConsole"
    // on.
    const auto text = [](const std::string& line) { return line.substr(line.find("\tJSConsole | ") + 1); };
    // The prefix plus B/2 'a' characters: the kept text is whole, not cut.
    EXPECT_EQ(text(lines[0]).size(), std::string("JSConsole |  INFO: [unknown] (0 : 0): ").size() + bound / 2);
    EXPECT_TRUE(text(lines[1]).starts_with("JSConsole |  INFO: u.js (0 : 0): bbb"));
    EXPECT_EQ(text(lines[2]), "JSConsole |  INFO: [unknown] (0 : 0): after");
}

// With logging off the window still makes and registers its receiver; turning logging on inside
// the step makes the next message appear, while the URL line of that earlier registration is never
// written.
TEST(ConsoleCapture, RegisteredWhileLoggingIsOffLoggedOnceItIsOn) {
    MainWindowRun run(false);
    run.Then([&] {
        run.Engine().Console(Message(0, WIDE("while off")));
        EXPECT_FALSE(std::filesystem::exists(run.logs())) << "logging off writes nothing";
        EXPECT_NE(run.window.consoleLog, nullptr) << "the receiver is made at the first completed document";
        EXPECT_TRUE(run.window.consoleLog && run.window.consoleLog->IsRegistered());
        SetLoggingEnabled(true);
        run.Engine().Console(Message(1, WIDE("while on")));
    });
    run.Run();

    EXPECT_EQ(run.LogMessages("JSConsole"), std::vector<std::string>{"JSConsole |  WARN: [unknown] (0 : 0): while on"});
    EXPECT_TRUE(run.LogMessages("Console log for URL").empty()) << "no new registration after logging came on";
}

// A receiver of the test's own, to see what the layer hands to receivers.
class RecordingReceiver final : public IDeveloperConsoleMessageReceiver {
public:
    // Offers the object for IUnknown and the receiver interface only, adding a reference on
    // success as COM requires; anything else gets null and E_NOINTERFACE.
    HRESULT QueryInterface(REFIID iid, void** out) override {
        *out = iid == IID_IUnknown || iid == IID_IDeveloperConsoleMessageReceiver ? this : nullptr;
        if (!*out) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    // The counts only move and the object is never deleted: it lives on the stack, and refs
    // starting at 1 for that owner lets a test read 2 while a document holds it.
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    // Only the full form records; a message handed over through any shorter form would be missing
    // from received and fail the comparison.
    HRESULT Write(const WCHAR*, DEV_CONSOLE_MESSAGE_LEVEL, int, const WCHAR*) override { return E_UNEXPECTED; }
    HRESULT WriteWithUrl(const WCHAR*, DEV_CONSOLE_MESSAGE_LEVEL, int, const WCHAR*, const WCHAR*) override {
        return E_UNEXPECTED;
    }
    HRESULT WriteWithUrlAndLine(const WCHAR*, DEV_CONSOLE_MESSAGE_LEVEL, int, const WCHAR*, const WCHAR*,
                                ULONG) override {
        return E_UNEXPECTED;
    }
    HRESULT WriteWithUrlLineAndColumn(const WCHAR*, DEV_CONSOLE_MESSAGE_LEVEL level, int, const WCHAR* text,
                                      const WCHAR* url, ULONG line, ULONG column) override {
        received.push_back(WString(text) + WIDE("|") + (url ? url : WIDE("(none)")) + WIDE("|") +
                           crt_wformat(WIDE("%d|%u|%u"), static_cast<int>(level), line, column));
        return S_OK;
    }
    ULONG refs = 1;
    std::vector<WString> received;
};

// The defaults are what Register returns when the document offers no command target.
struct Registration {
    HRESULT hr = E_FAIL;
    DWORD cookie = 0;
    VARTYPE type = VT_EMPTY;
};

// Registers through the document's command target: the receiver goes in as VT_UNKNOWN under
// CGID_MSHTML, and the cookie and its variant type are read back from the output.
Registration Register(IHTMLDocument2* document, IUnknown* receiver) {
    Registration result;
    CComPtr<IOleCommandTarget> target;
    if (FAILED(document->QueryInterface(IID_IOleCommandTarget, reinterpret_cast<void**>(&target))) || !target)
        return result;
    VARIANT in, out;
    in.vt = VT_UNKNOWN;
    in.punkVal = receiver;
    result.hr = target->Exec(&CGID_MSHTML, IDM_ADDCONSOLEMESSAGERECEIVER, 0, &in, &out);
    result.cookie = out.ulVal;
    result.type = out.vt;
    return result;
}

// Removes a registration by its cookie, passed as VT_UI4 with no output variant.
HRESULT Unregister(IHTMLDocument2* document, DWORD cookie) {
    CComPtr<IOleCommandTarget> target;
    if (FAILED(document->QueryInterface(IID_IOleCommandTarget, reinterpret_cast<void**>(&target))) || !target)
        return E_NOINTERFACE;
    VARIANT in;
    in.vt = VT_UI4;
    in.ulVal = cookie;
    return target->Exec(&CGID_MSHTML, IDM_REMOVECONSOLEMESSAGERECEIVER, 0, &in, nullptr);
}

TEST(ConsoleCommands, TheDocumentsCommandTargetRegistersAndRemovesReceivers) {
    RecordingReceiver receiver;  // outlives the window, whose documents may hold it
    MainWindowRun run(false);
    sim::Page second;
    second.title = WIDE("Second");
    run.desktop.AddPage(kSecondUrl, second);
    CComPtr<IHTMLDocument2> first;
    Registration registration;
    run.Then([&] {
        first = run.Document();
        ASSERT_TRUE(first);
        registration = Register(first, &receiver);
        EXPECT_EQ(registration.hr, S_OK);
        EXPECT_EQ(registration.type, VT_UI4);
        EXPECT_NE(registration.cookie, 0u);
        EXPECT_EQ(receiver.refs, 2u) << "the document holds the receiver while it is registered";

        // The layer hands both through WriteWithUrlLineAndColumn; the second, lacking url, line
        // and column, arrives as "nowhere|(none)|0|0|0".
        run.Engine().Console(Message(1, WIDE("placed"), WIDE("https://start.example/a.js"), 7, 3));
        run.Engine().Console(Message(0, WIDE("nowhere")));

        // Commands of other groups and numbers are not this target's.
        CComPtr<IOleCommandTarget> target;
        first->QueryInterface(IID_IOleCommandTarget, reinterpret_cast<void**>(&target));
        VARIANT none;
        // A null group is reported as unknown; 3802, a number under CGID_MSHTML that the target
        // does not handle, as not supported.
        EXPECT_EQ(target->Exec(nullptr, IDM_ADDCONSOLEMESSAGERECEIVER, 0, &none, &none), OLECMDERR_E_UNKNOWNGROUP);
        EXPECT_EQ(target->Exec(&CGID_MSHTML, 3802, 0, &none, &none), OLECMDERR_E_NOTSUPPORTED);
        OLECMD commands[2];
        commands[0].cmdID = IDM_ADDCONSOLEMESSAGERECEIVER;
        commands[1].cmdID = 3802;
        // QueryStatus fills each command's flags in place: the add command supported and enabled,
        // the other zero.
        EXPECT_EQ(target->QueryStatus(&CGID_MSHTML, 2, commands, nullptr), S_OK);
        EXPECT_EQ(commands[0].cmdf, static_cast<DWORD>(OLECMDF_SUPPORTED | OLECMDF_ENABLED));
        EXPECT_EQ(commands[1].cmdf, 0u);
        // Something that is no receiver is refused.
        VARIANT notReceiver;
        notReceiver.vt = VT_UNKNOWN;
        // The document itself goes in as the object, and it does not answer for the receiver
        // interface.
        notReceiver.punkVal = first;
        VARIANT cookie;
        EXPECT_EQ(target->Exec(&CGID_MSHTML, IDM_ADDCONSOLEMESSAGERECEIVER, 0, &notReceiver, &cookie), E_INVALIDARG);

        run.Engine().ClickLink(kSecondUrl);
    });
    run.Then([&] {
        // The earlier document's receivers hear nothing of the new page...
        run.Engine().Console(Message(2, WIDE("second page")));
        // ...and that document takes no new ones, but still gives back the one it holds.
        RecordingReceiver late;
        // Refused with E_FAIL, and the unchanged count shows the document took no reference.
        EXPECT_EQ(Register(first, &late).hr, E_FAIL);
        EXPECT_EQ(late.refs, 1u);
        // Removing by cookie releases the document's reference, bringing the receiver back to the
        // test's single one.
        EXPECT_EQ(Unregister(first, registration.cookie), S_OK);
        EXPECT_EQ(receiver.refs, 1u);
        EXPECT_EQ(Unregister(first, registration.cookie), E_INVALIDARG) << "removed twice";
        // Drops the test's hold on the old document inside the step, before the window and its
        // documents go.
        first.Release();
    });
    run.Run();

    EXPECT_EQ(receiver.received, (std::vector<WString>{WIDE("placed|https://start.example/a.js|1|7|3"),
                                                              WIDE("nowhere|(none)|0|0|0")}));
}

TEST(ConsoleCommands, AFramesDocumentHasNoCommandTarget) {
    MainWindowRun run(false);
    sim::Page framed;
    framed.title = WIDE("Framed");
    framed.frames = {WIDE("https://start.example/inner")};
    sim::Page inner;
    inner.title = WIDE("Inner");
    // Here the start page itself holds the frame, so the first step already sees it loaded.
    run.desktop.AddPage(kStartUrl, framed);
    run.desktop.AddPage(WIDE("https://start.example/inner"), inner);
    // The frame's content document is reached from the top document's body: the IFRAME collection,
    // its first item, IHTMLIFrameElement3 and contentDocument.
    run.Then([&] {
        CComPtr<IHTMLDocument2> document = run.Document();
        CComPtr<IHTMLElement> body;
        ASSERT_EQ(document->get_body(&body), S_OK);
        CComPtr<IHTMLElement2> body2;
        ASSERT_EQ(body->QueryInterface(IID_IHTMLElement2, reinterpret_cast<void**>(&body2)), S_OK);
        CComBSTR iframe(WIDE("IFRAME"));
        CComPtr<IHTMLElementCollection> frames;
        ASSERT_EQ(body2->getElementsByTagName(iframe, &frames), S_OK);
        VARIANT first;
        first.vt = VT_I4;
        first.lVal = 0;
        CComPtr<IDispatch> item;
        ASSERT_EQ(frames->item(first, first, &item), S_OK);
        CComPtr<IHTMLIFrameElement3> element;
        ASSERT_EQ(item->QueryInterface(IID_IHTMLIFrameElement3, reinterpret_cast<void**>(&element)), S_OK);
        CComPtr<IDispatch> content;
        ASSERT_EQ(element->get_contentDocument(&content), S_OK);
        CComPtr<IOleCommandTarget> target;
        EXPECT_EQ(content->QueryInterface(IID_IOleCommandTarget, reinterpret_cast<void**>(&target)), E_NOINTERFACE);
        EXPECT_FALSE(target);
    });
    run.Run();
}

}  // namespace
