// The document dump of the main window on the simulated desktop: every completed document
// written out through the layer's documents, their scripts and readable iframes included.
#include <gtest/gtest.h>

#include <regex>

#include "dump_main_window.h"

namespace {

using diagnostics_test::FileLines;
using diagnostics_test::kStartUrl;
using diagnostics_test::MainWindowRun;

// This is the fixed second for this file's dump clock. Each test sets the clock after building
// MainWindowRun, whose construction resets it.
constexpr std::int64_t kSecond = 1700000000;
std::int64_t FixedClock() { return kSecond; }

// kFramedUrl and kInnerUrl get pages. kForeignUrl gets none, so the frame pointing there has no
// document to read.
constexpr WCHAR kFramedUrl[] = WIDE("https://second.example/");
constexpr WCHAR kInnerUrl[] = WIDE("https://second.example/inner");
constexpr WCHAR kForeignUrl[] = WIDE("https://elsewhere.example/");  // no page: not readable

// A page with two inline scripts, an item that is no script, an external script, and two
// iframes of which the first is readable.
void AddFramedPages(sim::Desktop& desktop) {
    // The framed page sets every document fact, so its dump shows texts other than the defaults.
    sim::Page framed;
    framed.title = WIDE("Framed");
    framed.compatMode = WIDE("BackCompat");
    framed.doctype = WIDE("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">");
    framed.documentMode = 5.0f;
    framed.body = WIDE("<iframe src=\"inner\"></iframe>\n<iframe src=\"https://elsewhere.example/\"></iframe>");
    // The frames follow the body's two iframes in order, readable first and foreign second.
    framed.frames = {kInnerUrl, kForeignUrl};
    // The script list has four positions: an inline script, an item that is no script, an external
    // script with empty text, and another inline script. The dump writes positions 0, 2 and 3,
    // each under its own position number.
    framed.scripts = {platform::ScriptData{std::nullopt, WIDE("var a = 1;\nvar b = 2;")}, std::nullopt,
                      platform::ScriptData{WIDE("https://second.example/lib.js"), WIDE("")},
                      platform::ScriptData{std::nullopt, WIDE("done();")}};
    desktop.AddPage(kFramedUrl, framed);
    sim::Page inner;
    inner.title = WIDE("Inner");
    inner.body = WIDE("<p>inner</p>");
    desktop.AddPage(kInnerUrl, inner);
}

// The lines with every interface address written as "PTR".
std::vector<std::string> WithoutAddresses(std::vector<std::string> lines) {
    // Only whole lines of the form "Script index N (address)" change, with an address of 8 or 16
    // uppercase hex digits. All other lines pass through unchanged.
    static const std::regex address("^(Script index [0-9]+ \\()[0-9A-F]{8}(?:[0-9A-F]{8})?(\\))$");
    for (std::string& line : lines) line = std::regex_replace(line, address, "$1PTR$2");
    return lines;
}

// In the expected framed file, the external script's source line carries its URL and the inline
// ones' are empty. Script and body texts are split at their newlines, and the empty external
// script gives an empty line after its heading.
const std::vector<std::string> kFramedDump = {
    "Document dump: https://second.example/",
    "Compatibility mode: BackCompat",
    "Document type: <!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">",
    "Document mode: 5.000000",
    "Script index 0 (PTR)",
    "Script source: ",
    "Script text:",
    "var a = 1;",
    "var b = 2;",
    "Script index 2 (PTR)",
    "Script source: https://second.example/lib.js",
    "Script text:",
    "",
    "Script index 3 (PTR)",
    "Script source: ",
    "Script text:",
    "done();",
    "Body text:",
    "<iframe src=\"inner\"></iframe>",
    "<iframe src=\"https://elsewhere.example/\"></iframe>",
};
// The inner page sets no compatibility mode, doctype or mode, and its dump is expected to show
// CSS1Compat, html and -1.000000 for them.
const std::vector<std::string> kInnerDump = {
    "Document dump: https://second.example/inner", "Compatibility mode: CSS1Compat", "Document type: html",
    "Document mode: -1.000000", "Body text:", "<p>inner</p>",
};

// Logging is on from the start, so the start page is dumped at kSecond before the link is clicked.
TEST(DumpWindow, EveryCompletedDocumentIsWrittenWithItsReadableFrame) {
    MainWindowRun run(true);
    SetDumpClock(&FixedClock);
    AddFramedPages(run.desktop);
    std::int64_t beforeFramed = 0;
    run.Then([&] {
        // When the click step runs, only the start page has been dumped, so the index read here is
        // kSecond.
        beforeFramed = LastDumpIndex();
        run.Engine().ClickLink(kFramedUrl);
    });
    run.Run();

    // The start page, then three DocumentComplete events (two frames', then the page's),
    // each dumping the top-level document and its one readable frame.
    const auto dumps = run.DumpFiles();
    ASSERT_EQ(dumps.size(), 7u);
    EXPECT_EQ(beforeFramed, kSecond);
    std::vector<std::int64_t> indexes;
    for (const auto& entry : dumps) indexes.push_back(entry.first);
    for (std::size_t i = 0; i < indexes.size(); ++i) EXPECT_EQ(indexes[i], kSecond + static_cast<std::int64_t>(i));

    // Each event's pair sits at kSecond + 1 + 2p and kSecond + 2 + 2p. For example, p = 0 gives +
    // 1 and + 2, and p = 2 gives + 5 and + 6.
    for (std::int64_t pair = 0; pair < 3; ++pair) {
        SCOPED_TRACE("document complete " + std::to_string(pair + 1));
        EXPECT_EQ(WithoutAddresses(FileLines(dumps.at(kSecond + 1 + 2 * pair))), kFramedDump);
        EXPECT_EQ(FileLines(dumps.at(kSecond + 2 + 2 * pair)), kInnerDump);
    }

    // In the main log the page's two lines come before its frame's.
    const std::vector<std::string> debug = run.LogMessages("");
    // Only the last four dump messages are kept: the last event's page and frame, at kSecond + 5
    // and + 6.
    std::vector<std::string> lastFour;
    for (const std::string& message : debug)
        if (message.starts_with("Dumping new") || message.starts_with("Compatibility mode: ")) lastFour.push_back(message);
    ASSERT_GE(lastFour.size(), 4u);
    lastFour.erase(lastFour.begin(), lastFour.end() - 4);
    EXPECT_EQ(lastFour,
              (std::vector<std::string>{
                  "Dumping new HTML document out to a separate file, index 1700000005: https://second.example/",
                  "Compatibility mode: BackCompat, Document type: <!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 "
                  "Transitional//EN\">, Document mode: 5.000000",
                  "Dumping new HTML document out to a separate file, index 1700000006: https://second.example/inner",
                  "Compatibility mode: CSS1Compat, Document type: html, Document mode: -1.000000"}));
}

// While logging is off, the framed page completes without creating a folder or moving the index.
// Enabling logging and refreshing gives a single completion, dumped as the page at kSecond and its
// readable frame at kSecond + 1.
TEST(DumpWindow, NothingIsDumpedWhileLoggingIsOffAndTheNextDocumentOnceItIsOn) {
    MainWindowRun run(false);
    SetDumpClock(&FixedClock);
    AddFramedPages(run.desktop);
    run.Then([&] { run.Engine().ClickLink(kFramedUrl); });
    run.Then([&] {
        EXPECT_EQ(LastDumpIndex(), 0);
        EXPECT_FALSE(std::filesystem::exists(run.logs()));
        SetLoggingEnabled(true);
        run.Engine().Refresh();  // completes the document once more
    });
    run.Run();

    const auto dumps = run.DumpFiles();
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(WithoutAddresses(FileLines(dumps.at(kSecond))), kFramedDump);
    EXPECT_EQ(FileLines(dumps.at(kSecond + 1)), kInnerDump);
}

// The bare page replaces the start page, so the only dump has no doctype line and no body lines,
// while the summary still reads "none" for the type.
TEST(DumpWindow, ADocumentWithoutTypeModeOrBodyKeepsItsFixedTexts) {
    MainWindowRun run(true);
    SetDumpClock(&FixedClock);
    sim::Page bare;
    bare.title = WIDE("Bare");
    bare.doctype.reset();
    bare.compatMode.reset();
    bare.body.reset();
    run.desktop.AddPage(kStartUrl, bare);
    run.Run();

    const auto dumps = run.DumpFiles();
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(FileLines(dumps.begin()->second),
              (std::vector<std::string>{"Document dump: https://start.example/", "Compatibility mode: Unknown",
                                        "Document mode: -1.000000"}));
    EXPECT_EQ(run.LogMessages("Compatibility mode: "),
              std::vector<std::string>{"Compatibility mode: Unknown, Document type: none, Document mode: -1.000000"});
}

// The first script has limit + 5 = 8388613 units and the body has 3 + limit + 4 = 8388615 units.
// Each is cut to 8388608 and followed by its own cut line, while the short second script is
// written whole.
TEST(DumpWindow, ScriptAndBodyTextsLongerThanTheLimitAreCutEachWithItsLine) {
    MainWindowRun run(true);
    SetDumpClock(&FixedClock);
    constexpr std::size_t limit = kMaxDumpedTextCharacters;
    sim::Page huge;
    huge.title = WIDE("Huge");
    huge.body = WIDE("<p>") + WString(limit, WIDE('b')) + WIDE("</p>");
    huge.scripts = {platform::ScriptData{std::nullopt, WString(limit + 5, WIDE('s'))},
                    platform::ScriptData{std::nullopt, WIDE("small();")}};
    run.desktop.AddPage(kStartUrl, huge);
    run.Run();

    const auto dumps = run.DumpFiles();
    ASSERT_EQ(dumps.size(), 1u);
    std::vector<std::string> lines = FileLines(dumps.begin()->second);
    ASSERT_EQ(lines.size(), 16u);
    // The long lines by their size and ends, so that a failure prints no megabytes (and the
    // address pattern does not crawl through them).
    EXPECT_EQ(lines[7].size(), limit);
    EXPECT_EQ(lines[7].find_first_not_of('s'), std::string::npos);
    EXPECT_EQ(lines[14].size(), limit);
    // The body is kept from its start, so the line begins "<p>" and its closing tag is cut off.
    EXPECT_TRUE(lines[14].starts_with("<p>bbb"));
    // The long lines are replaced before WithoutAddresses runs, so its pattern only meets short
    // lines.
    lines[7] = lines[14] = "LONG";
    EXPECT_EQ(WithoutAddresses(lines), (std::vector<std::string>{"Document dump: https://start.example/", "Compatibility mode: CSS1Compat",
                                               "Document type: html", "Document mode: -1.000000", "Script index 0 (PTR)",
                                               "Script source: ", "Script text:", "LONG",
                                               "Script text cut after 8388608 of 8388613 characters",
                                               "Script index 1 (PTR)", "Script source: ", "Script text:", "small();",
                                               "Body text:", "LONG", "Body text cut after 8388608 of 8388615 characters"}));
}

// This builds the integer position that item takes for both of its arguments. The VARIANT holds no
// reference and needs no clearing.
VARIANT Position(LONG i) {
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = i;
    return v;
}

// Logging stays off because this test reads the layer's collections directly. References kept
// across steps let the last step check them after the page is left.
TEST(DumpWindow, TheLayersCollectionsAnswerByPositionOnlyAndOnlyForTheirPage) {
    MainWindowRun run(false);
    AddFramedPages(run.desktop);
    CComPtr<IHTMLElementCollection> scripts;
    CComPtr<IHTMLIFrameElement3> foreignFrame;
    run.Then([&] { run.Engine().ClickLink(kFramedUrl); });
    run.Then([&] {
        CComPtr<IHTMLDocument2> document = run.Document();
        ASSERT_EQ(document->get_scripts(&scripts), S_OK);
        LONG length = 0;
        EXPECT_EQ(scripts->get_length(&length), S_OK);
        // The length counts all four positions, including the item that is no script.
        EXPECT_EQ(length, 4);
        CComPtr<IDispatch> once, again, middle, outside;
        // Two look-ups of one position give the same pointer. Position 1 exists but is no script
        // element, and position 4, one past the end, gives E_INVALIDARG and a null result.
        EXPECT_EQ(scripts->item(Position(2), Position(2), &once), S_OK);
        EXPECT_EQ(scripts->item(Position(2), Position(2), &again), S_OK);
        EXPECT_EQ(once.get(), again.get()) << "the same element each time";
        EXPECT_EQ(scripts->item(Position(1), Position(1), &middle), S_OK);
        CComPtr<IHTMLScriptElement> notScript;
        EXPECT_EQ(middle->QueryInterface(IID_IHTMLScriptElement, reinterpret_cast<void**>(&notScript)), E_NOINTERFACE);
        EXPECT_EQ(scripts->item(Position(4), Position(4), &outside), E_INVALIDARG);
        EXPECT_FALSE(outside);
        VARIANT byName;
        byName.vt = VT_BSTR;
        byName.bstrVal = SysAllocString(WIDE("main"));
        CComPtr<IDispatch> named;
        EXPECT_EQ(scripts->item(byName, Position(0), &named), E_NOTIMPL) << "named look-ups are not offered";
        VariantClear(&byName);

        CComPtr<IHTMLElement> body;
        ASSERT_EQ(document->get_body(&body), S_OK);
        CComPtr<IHTMLElement2> body2;
        ASSERT_EQ(body->QueryInterface(IID_IHTMLElement2, reinterpret_cast<void**>(&body2)), S_OK);
        CComBSTR div(WIDE("div"));
        CComPtr<IHTMLElementCollection> divs;
        // A "div" query gives E_NOTIMPL, while "iframe" is answered.
        EXPECT_EQ(body2->getElementsByTagName(div, &divs), E_NOTIMPL);
        CComBSTR iframe(WIDE("iframe"));
        CComPtr<IHTMLElementCollection> frames;
        ASSERT_EQ(body2->getElementsByTagName(iframe, &frames), S_OK);
        LONG frameCount = 0;
        frames->get_length(&frameCount);
        EXPECT_EQ(frameCount, 2);
        CComPtr<IDispatch> second;
        ASSERT_EQ(frames->item(Position(1), Position(1), &second), S_OK);
        ASSERT_EQ(second->QueryInterface(IID_IHTMLIFrameElement3, reinterpret_cast<void**>(&foreignFrame)), S_OK);
        CComPtr<IDispatch> content;
        // The frame pointing to kForeignUrl has no readable document, so the read fails and leaves
        // the result null.
        EXPECT_TRUE(FAILED(foreignFrame->get_contentDocument(&content))) << "a frame that cannot be read";
        EXPECT_FALSE(content);

        // The readable frame's document reads the frame, and edits nothing.
        CComPtr<IDispatch> first;
        ASSERT_EQ(frames->item(Position(0), Position(0), &first), S_OK);
        CComPtr<IHTMLIFrameElement3> innerFrame;
        ASSERT_EQ(first->QueryInterface(IID_IHTMLIFrameElement3, reinterpret_cast<void**>(&innerFrame)), S_OK);
        CComPtr<IDispatch> innerContent;
        ASSERT_EQ(innerFrame->get_contentDocument(&innerContent), S_OK);
        CComPtr<IHTMLDocument2> innerDocument;
        ASSERT_EQ(innerContent->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void**>(&innerDocument)), S_OK);
        CComBSTR innerUrl;
        EXPECT_EQ(innerDocument->get_URL(&innerUrl), S_OK);
        EXPECT_EQ(WString(innerUrl.get()), kInnerUrl);
        CComPtr<IHTMLElement> innerBody;
        ASSERT_EQ(innerDocument->get_body(&innerBody), S_OK);
        CComBSTR where(WIDE("beforeEnd")), html(WIDE("<b>x</b>"));
        // The inner body refuses insertAdjacentHTML and the engine records no insertion, so
        // reading the frame changes no page.
        EXPECT_EQ(innerBody->insertAdjacentHTML(where, html), E_NOTIMPL);
        EXPECT_TRUE(run.Engine().inserted.empty());

        // Leaving the framed page sets up the next step's checks on the kept references.
        run.Engine().ClickLink(kStartUrl);
    });
    run.Then([&] {
        // The page has gone: its collections and elements hand out nothing more.
        CComPtr<IDispatch> stale;
        // After leaving the page, the kept collection and frame element fail with E_FAIL instead
        // of handing out the old page's objects.
        EXPECT_EQ(scripts->item(Position(0), Position(0), &stale), E_FAIL);
        EXPECT_FALSE(stale);
        CComPtr<IDispatch> content;
        EXPECT_EQ(foreignFrame->get_contentDocument(&content), E_FAIL);
        // Both references are dropped inside the window's loop, while the window and its engine
        // still exist.
        scripts.Release();
        foreignFrame.Release();
    });
    run.Run();
}

}  // namespace
