// The script side of the engine, checked in a bare script context: what the host puts
// into pages parses, literals survive any text, stack texts give the caller's place, and
// the document read turns a document's record into DocumentData.
#include <gtest/gtest.h>

#include "document_reader.h"
#include "engine_scripts.h"
#include "flash_player.h"
#include "gobject_ptr.h"
#include "javascript_literal.h"
#include "packed_scripts.h"
#include "script_location.h"
#include "webkit_toolkit.h"

namespace platform::desktop {
namespace {

// Each test gets a fresh JavaScriptCore context with no page or DOM. Evaluate reports an uncaught
// exception as a non-fatal failure, with the code that threw it, and still returns whatever value
// came back.
class GtkScriptContext : public ::testing::Test {
protected:
    GObjectPtr<JSCValue> Evaluate(const std::string& code) {
        // Adopt takes over the reference the call returns; a length of -1 means the code is
        // NUL-terminated.
        auto value = GObjectPtr<JSCValue>::Adopt(jsc_context_evaluate(context_.get(), code.c_str(), -1));
        if (JSCException* exception = jsc_context_get_exception(context_.get())) {
            ADD_FAILURE() << "script threw: " << jsc_exception_get_message(exception) << "\n" << code;
            // Cleared so that a later Evaluate does not report the same exception again.
            jsc_context_clear_exception(context_.get());
        }
        return value;
    }
    std::string EvaluateToString(const std::string& code) {
        auto value = Evaluate(code);
        // A null value, or a null string from the conversion, both give an empty string.
        GCharPtr text(value ? jsc_value_to_string(value.get()) : nullptr);
        return text ? text.get() : "";
    }
    GObjectPtr<JSCContext> context_ = GObjectPtr<JSCContext>::Adopt(jsc_context_new());
};

TEST_F(GtkScriptContext, InjectedScriptsAreValidScripts) {
    // Each script is widened byte by byte, wrapped as a string literal and handed to new Function.
    // That parses the body without running it, so a syntax error surfaces as an exception in
    // Evaluate.
    for (const char* script : {kPageReportScript, kWindowOperationScript, kExternalObjectScript}) {
        auto compiled = Evaluate(std::string("typeof new Function(") + JavaScriptStringLiteral(
                                     WString(script, script + std::char_traits<char>::length(script))) +
                                 ")");
        ASSERT_TRUE(compiled);
    }
}

TEST_F(GtkScriptContext, WindowOperationsPostWholeNumbersInsteadOfActing) {
    // A stand-in for the page's window and the engine's channel.
    Evaluate("var posted = []; var window = this; window.top = window; var location = {href: 'https://a.example/'};"
             "window.webkit = {messageHandlers: {pelmarin: {postMessage: function (m) { posted.push(m); }}}};");
    Evaluate(kWindowOperationScript);
    // moveTo(10.7, -5) posts a = 10, so fractions are dropped. resizeBy('20', 'x') posts 20 and 0,
    // so a numeric string is converted and a non-number becomes 0. Each message carries the top
    // window's href.
    Evaluate("window.moveTo(10.7, -5); window.resizeBy('20', 'x'); window.resizeTo(800, 600);");
    EXPECT_EQ(EvaluateToString("JSON.stringify(posted)"),
              R"([{"kind":"windowOp","op":"moveTo","a":10,"b":-5,"top":"https://a.example/"},)"
              R"({"kind":"windowOp","op":"resizeBy","a":20,"b":0,"top":"https://a.example/"},)"
              R"({"kind":"windowOp","op":"resizeTo","a":800,"b":600,"top":"https://a.example/"}])");
}

TEST_F(GtkScriptContext, ConsoleCallsArePostedWithLevelTextAndStackAndStillReachTheConsole) {
    // The stub console has only log and warn. The channel records every posted message in posted.
    Evaluate("var posted = [], printed = []; var window = this; window.top = window;"
             "window.addEventListener = function () {}; var location = {href: 'https://a.example/top'};"
             "var document = {referrer: '', addEventListener: function () {}};"
             "window.webkit = {messageHandlers: {pelmarin: {postMessage: function (m) { posted.push(m); }}}};"
             "var console = {log: function () { printed.push('log'); }, warn: function () { printed.push('warn'); }};"
             "this.console = console;");
    Evaluate(kPageReportScript);
    Evaluate("console.log('a', 1, {b: 2}); console.warn(null); console.error('e'); console.debug();"
             "console.assert(true, 'holds'); console.assert(0, 'fails', 2); console.group('g'); console.dir([1]);"
             "console.groupEnd(); console.groupEnd(); console.table({t: 1});");
    // Levels are 0 for log, debug, dir, group and table, 1 for warn, and 2 for error and a failed
    // assert; a passing assert posts nothing. Arguments are joined with spaces and objects become
    // JSON. Dir is indented two spaces inside the group, and the extra groupEnd leaves Table
    // unindented.
    EXPECT_EQ(EvaluateToString("posted.map(function (m) { return m.kind + m.level + ':' + m.text; }).join('|')"),
              "console0:a 1 {\"b\":2}|console1:null|console2:e|console0:|console2:Assertion failed: fails 2|"
              "console0:Group: g|console0:  Dir: [1]|console0:Table: {\"t\":1}");
    // Only the calls whose method the stub console really has are passed on to it.
    EXPECT_EQ(EvaluateToString("printed.join(',')"), "log,warn");
    EXPECT_EQ(EvaluateToString("typeof posted[0].stack"), "string");
    // Each message names the top document, which tells windows sharing the channel apart.
    EXPECT_EQ(EvaluateToString("posted[0].top"), "https://a.example/top");
}

TEST_F(GtkScriptContext, StringLiteralsRoundTripAnyText) {
    // The cases cover quotes, raw line breaks, the U+2028 and U+2029 separators, markup, a
    // surrogate pair, a control character, an embedded NUL (hence the explicit length 10) and a
    // lone high surrogate.
    const WString texts[] = {
        WIDE(""),
        WIDE("plain"),
        WIDE("quote \" and backslash \\ and 'single'"),
        WIDE("line\nbreak\r\ttab\u2028\u2029end"),
        WIDE("</script><b>markup</b>"),
        WIDE("caf\u00e9 \U0001F600 \x01"),
        WString(WIDE("nul\0inside"), 10),
        WString(1, static_cast<WCHAR>(0xD800)),  // a lone surrogate
    };
    for (const WString& text : texts) {
        std::string literal = JavaScriptStringLiteral(text);
        // A raw line break would end the literal early, so every break must come out escaped.
        EXPECT_EQ(literal.find('\n'), std::string::npos);
        EXPECT_EQ(literal.find('<'), std::string::npos) << "an inline script would end at </script>";
        // The evaluated string is read back as a comma-joined list of its UTF-16 code units, which
        // shows NUL and lone surrogates survived unchanged.
        auto value = Evaluate("(function (s) { var codes = [];"
                              " for (var i = 0; i < s.length; ++i) codes.push(s.charCodeAt(i));"
                              " return codes.join(','); })(" + literal + ")");
        // The expected list is built the same way from the WString's units; for example, "ab"
        // gives "97,98".
        std::string expected;
        for (WCHAR c : text) {
            if (!expected.empty()) expected += ',';
            expected += std::to_string(static_cast<unsigned>(c));
        }
        GCharPtr codes(jsc_value_to_string(value.get()));
        EXPECT_EQ(codes.get(), expected) << literal;
    }
}

// A document as the read script sees it: enough of the DOM for every field.
constexpr char kFakeDocument[] = R"JS(
var makeDoc = function (url, title, extra) {
  var doc = {URL: url, title: title, compatMode: 'CSS1Compat', doctype: {name: 'html'},
             scripts: [], body: {innerHTML: '<p>' + title + '</p>'}, frames: []};
  doc.querySelectorAll = function (selector) { return doc.frames; };
  for (var k in extra) doc[k] = extra[k];
  return doc;
};
var script = function (src, text) {
  return {src: src || '', text: text, hasAttribute: function (n) { return n === 'src' && src !== null; }};
};
var inner = makeDoc('https://a.example/inner.html', 'Inner', {doctype: null, compatMode: 'BackCompat', body: null});
var other = {};
Object.defineProperty(other, 'contentDocument', {get: function () { throw new Error('cross-origin'); }});
var document = makeDoc('https://a.example/', 'Top \u00e9', {
  scripts: [script('https://a.example/app.js', ''), script(null, 'var x = 1;'),
            script('https://a.example/9:-.js', '1:- \ud83d\ude00 \u00e9 lone \ud800 end')],
  frames: [{contentDocument: inner}, other, {contentDocument: null}]});
)JS";

TEST_F(GtkScriptContext, DocumentReadGivesEveryFieldAndMarksUnreadableFrames) {
    Evaluate(kFakeDocument);
    // The read script runs against the fake document defined above, and DocumentFromValue turns
    // the returned record into DocumentData using the same field set.
    auto value = Evaluate(DocumentReadScript(kDocAll));
    std::optional<DocumentData> document = DocumentFromValue(value.get(), kDocAll);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->url, WIDE("https://a.example/"));
    EXPECT_EQ(document->title, WIDE("Top \u00e9"));
    EXPECT_EQ(document->compatMode, WIDE("CSS1Compat"));
    EXPECT_EQ(document->doctype, WIDE("html"));
    // The fake document defines no documentMode, so the field stays empty.
    EXPECT_EQ(document->documentMode, std::nullopt);
    ASSERT_EQ(document->scripts.size(), 3u);
    ASSERT_TRUE(document->scripts[0] && document->scripts[1] && document->scripts[2]);
    EXPECT_EQ(document->scripts[0]->src, WIDE("https://a.example/app.js"));
    EXPECT_EQ(document->scripts[0]->text, WIDE(""));
    // The inline script's hasAttribute('src') is false, so its source is absent rather than an
    // empty string.
    EXPECT_EQ(document->scripts[1]->src, std::nullopt);
    EXPECT_EQ(document->scripts[1]->text, WIDE("var x = 1;"));
    // Field marks inside the texts, a pair of surrogates and a lone one (which the engine
    // hands over as a replacement character) do not shift the fields.
    EXPECT_EQ(document->scripts[2]->src, WIDE("https://a.example/9:-.js"));
    EXPECT_EQ(document->scripts[2]->text, WIDE("1:- \U0001F600 \u00e9 lone \uFFFD end"));
    EXPECT_EQ(document->bodyHtml, WIDE("<p>Top \u00e9</p>"));
    ASSERT_EQ(document->frames.size(), 3u);
    ASSERT_TRUE(document->frames[0]);
    EXPECT_EQ(document->frames[0]->url, WIDE("https://a.example/inner.html"));
    // The inner document has a null doctype and a null body, which become empty optionals rather
    // than empty strings.
    EXPECT_EQ(document->frames[0]->doctype, std::nullopt);
    EXPECT_EQ(document->frames[0]->compatMode, WIDE("BackCompat"));
    EXPECT_EQ(document->frames[0]->bodyHtml, std::nullopt);
    // The frame whose contentDocument getter throws and the frame with a null contentDocument both
    // come back as empty entries, so the list keeps all three positions.
    EXPECT_FALSE(document->frames[1]);
    EXPECT_FALSE(document->frames[2]);
}

TEST_F(GtkScriptContext, DocumentReadLeavesOutWhatWasNotAskedFor) {
    Evaluate(kFakeDocument);
    // With kDocBasics the URL is still read, while every field that was not asked for stays empty.
    auto value = Evaluate(DocumentReadScript(kDocBasics));
    std::optional<DocumentData> document = DocumentFromValue(value.get(), kDocBasics);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->url, WIDE("https://a.example/"));
    EXPECT_EQ(document->compatMode, std::nullopt);
    EXPECT_EQ(document->doctype, std::nullopt);
    EXPECT_TRUE(document->scripts.empty());
    EXPECT_EQ(document->bodyHtml, std::nullopt);
    EXPECT_TRUE(document->frames.empty());
}

TEST_F(GtkScriptContext, NoDocumentRecordGivesNoDocument) {
    // A null pointer, a script null and a plain string all give no document.
    EXPECT_FALSE(DocumentFromValue(nullptr, kDocAll));
    EXPECT_FALSE(DocumentFromValue(Evaluate("null").get(), kDocAll));
    EXPECT_FALSE(DocumentFromValue(Evaluate("'text'").get(), kDocAll));
}

// Packed script fields that do not add up are refused as a whole, never half read.
TEST(GtkPackedScripts, OnlyWholeFieldPairsUnpack) {
    struct Case {
        WStringView text;
        std::optional<std::size_t> scripts;
    };
    // Each script is a source field followed by a text field. A field is either "-" for absent or
    // "n:" followed by exactly n characters. For example, "-3:abc-0:" is two scripts: (no source,
    // "abc") and (no source, "").
    const Case cases[] = {
        {WIDE(""), 0},
        {WIDE("-0:"), 1},
        {WIDE("3:a:b-"), 1},                   // a source "a:b", no text
        {WIDE("-3:abc-0:"), 2},
        {WIDE("-"), std::nullopt},             // a source without its text
        {WIDE("-4:abc"), std::nullopt},        // shorter than it says
        {WIDE("-3abc"), std::nullopt},         // no colon after the length
        {WIDE("-:abc"), std::nullopt},         // no length
        {WIDE("-99999999999999999999999:x"), std::nullopt},
        {WIDE("-3:abcx"), std::nullopt},       // trailing text that is no field
    };
    for (const Case& c : cases) {
        std::optional<std::vector<ScriptData>> scripts = UnpackScripts(c.text);
        ASSERT_EQ(scripts.has_value(), c.scripts.has_value()) << std::string(c.text.begin(), c.text.end());
        if (scripts) {
            EXPECT_EQ(scripts->size(), *c.scripts);
        }
    }
    // The counted length of 3 takes in the colon of "a:b", so a colon inside a field is not read
    // as a field mark.
    std::optional<std::vector<ScriptData>> pair = UnpackScripts(WIDE("3:a:b-"));
    ASSERT_TRUE(pair && pair->size() == 1);
    EXPECT_EQ((*pair)[0].src, WIDE("a:b"));
    EXPECT_EQ((*pair)[0].text, std::nullopt);
}

// Player addresses name one plain file of the player's folder, nothing above or beside it.
TEST(GtkFlashPlayer, PlayerAddressesNameOnlyPlainFilesOfTheFolder) {
    // A query and fragment are dropped from the file name. An empty name, "..", a leading dot, a
    // subfolder, an encoded slash, a backslash, another host and another scheme are all refused.
    const struct {
        const char* address;
        std::optional<std::string> file;
    } cases[] = {
        {"pelmarin-player://flash/ruffle.js", "ruffle.js"},
        {"pelmarin-player://flash/core.wasm?v=2#x", "core.wasm"},
        {"pelmarin-player://flash/", std::nullopt},
        {"pelmarin-player://flash/../secret", std::nullopt},
        {"pelmarin-player://flash/.hidden", std::nullopt},
        {"pelmarin-player://flash/sub/file.js", std::nullopt},
        {"pelmarin-player://flash/..%2Fsecret", std::nullopt},
        {"pelmarin-player://flash/a\\b", std::nullopt},
        {"pelmarin-player://other/ruffle.js", std::nullopt},
        {"https://flash/ruffle.js", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(PlayerFileName(c.address), c.file) << c.address;
}

TEST(GtkFlashPlayer, MoviesAreKnownByTheirTypeOrByNameWhenTheTypeSaysNothing) {
    // The type is compared without regard to case. An empty or octet-stream type falls back to the
    // address, whose path must end in ".swf" in any case, with the query or fragment ignored. A
    // text/html type is not a movie even with a .swf name.
    const struct {
        const char* type;
        const char* address;
        bool movie;
    } cases[] = {
        {"application/x-shockwave-flash", "http://a.example/play", true},
        {"Application/X-Shockwave-Flash", "http://a.example/play", true},
        {"application/vnd.adobe.flash.movie", "http://a.example/play", true},
        {"application/octet-stream", "http://a.example/intro.SWF?x=1", true},
        {"", "http://a.example/intro.swf#start", true},
        {"text/html", "http://a.example/intro.swf", false},
        {"application/octet-stream", "http://a.example/intro.swf.zip", false},
        {"application/octet-stream", "http://a.example/swf", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsMovieResponse(c.type, c.address), c.movie) << c.type << " " << c.address;
}

TEST(GtkFlashPlayer, TheMoviePageTakesAnyAddressAsTextOnly) {
    // The address carries a double quote and a complete script element, which must stay plain text
    // inside the page.
    const std::string page = MoviePage(WIDE("http://a.example/m.swf?\"</script><script>alert(1)</script>"));
    EXPECT_EQ(page.find("<script>alert"), std::string::npos);
    // find and rfind agree only if "</script>" occurs at most once.
    EXPECT_EQ(page.find("</script>"), page.rfind("</script>")) << "only the page's own script ends";
}

// An empty url means no caller location is expected; line and column are then not checked.
struct StackCase {
    const char* stack;
    std::optional<std::string> url;
    unsigned long line, column;
};

TEST(GtkCallerLocation, TheFirstFrameOutsideTheHostsScriptsIsTheCaller) {
    // Frames are "name@url:line:column" or a bare "url:line:column". The host's user-script frames
    // and "[native code]" are passed over. The last two colon-separated numbers are split off, so
    // a URL with credentials, a port or a query stays whole. A stack with only user-script frames,
    // an empty stack, or a frame with no column number gives no location.
    const StackCase cases[] = {
        {"@user-script:1:1:183\nf@http://127.0.0.1:8765/index.html:4:26\nglobal code@http://127.0.0.1:8765/index.html:5:2",
         "http://127.0.0.1:8765/index.html", 4, 26},
        {"@user-script:3:12:40\nglobal code@https://u:p@host.example:8443/a.js?x=1:10:3",
         "https://u:p@host.example:8443/a.js?x=1", 10, 3},
        {"https://host.example/plain.js:7:9", "https://host.example/plain.js", 7, 9},
        {"@user-script:1:1:1\n[native code]\nrun@file:///tmp/a.html:2:5", "file:///tmp/a.html", 2, 5},
        {"@user-script:1:1:183", std::nullopt, 0, 0},
        {"", std::nullopt, 0, 0},
        {"f@https://host.example/x.js:12:", std::nullopt, 0, 0},
    };
    for (const StackCase& c : cases) {
        std::optional<ScriptLocation> location = CallerLocationFromStack(c.stack);
        ASSERT_EQ(location.has_value(), c.url.has_value()) << c.stack;
        // No location was expected here, so there are no fields to compare.
        if (!location) continue;
        EXPECT_EQ(location->url, *c.url);
        EXPECT_EQ(location->line, c.line);
        EXPECT_EQ(location->column, c.column);
    }
}

}  // namespace
}  // namespace platform::desktop
