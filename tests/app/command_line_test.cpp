// The program's switches, from the process arguments through the framework's walk.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "afx/app.h"
#include "app/command_line.h"
#include "crt/crt.h"

namespace {

// The parsed switches copied into owned values, so they can be compared after the arguments and
// parameters are gone. The optional tells a null address from an empty one.
struct Parsed {
    std::optional<WString> startUrl;
    bool fullScreen = false;
    bool enableLogging = false;
    bool registerSystemWide = false;
    int urlExpected = 0;
    WString baseFileName;  // what reached the framework's parser as a plain argument
    int baseUnknownSwitches = 0;  // switches that reached the framework's parser
};

std::string Quoted(const WString& value) {
    // Appended, not `"\"" + temporary`: GCC 12 at -O3 takes that for an overlapping copy
    // (-Wrestrict, GCC bug 105651).
    std::string quoted = "\"";
    quoted += text::ToUtf8(value);
    quoted += '"';
    return quoted;
}

// All fields go into one string, so a failed EXPECT_EQ shows every difference at once. Bools print
// as 0 or 1, and a null address prints as null, not as "".
std::string Describe(const Parsed& p) {
    return "startUrl=" + (p.startUrl ? Quoted(*p.startUrl) : std::string("null")) +
           " fullScreen=" + std::to_string(p.fullScreen) + " logs=" + std::to_string(p.enableLogging) +
           " commit=" + std::to_string(p.registerSystemWide) + " urlExpected=" + std::to_string(p.urlExpected) +
           " base file=\"" + text::ToUtf8(p.baseFileName) + "\" base switches=" + std::to_string(p.baseUnknownSwitches);
}

// Parses a command line (without the program path) as start-up does.
Parsed Parse(const std::vector<std::string>& arguments) {
    // A program path in first place, as argv holds it; the walk skips it.
    std::vector<std::string> storage = {"/opt/pelmarin/Pelmarin"};
    storage.insert(storage.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into storage, so storage must not change while the arguments are set.
    for (std::string& argument : storage) argv.push_back(argument.data());
    // Ends with a null entry like a C argv; the count passed below leaves it out.
    argv.push_back(nullptr);
    // Replaces the process arguments, so each call overwrites what an earlier test set.
    AfxSetArguments(static_cast<int>(storage.size()), argv.data());

    CWinApp app;
    CCmdLineParams params;
    // Walks the arguments and hands each one to params.ParseParam.
    app.ParseCommandLine(params);

    Parsed parsed;
    // Copied now: startUrl points into storage, which is freed when Parse returns.
    if (params.startUrl != nullptr) parsed.startUrl = WString(params.startUrl);
    parsed.fullScreen = params.fullScreen;
    parsed.enableLogging = params.enableLogging;
    parsed.registerSystemWide = params.registerSystemWide;
    parsed.urlExpected = params.urlExpected;
    parsed.baseFileName = params.m_strFileName;
    parsed.baseUnknownSwitches = params.m_nUnknownSwitches;
    return parsed;
}

struct CommandLineCase {
    const char* what;
    std::vector<std::string> arguments;
    Parsed expected;
};

// Makes gtest show a case by its description, not by its bytes.
void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.what; }

// An expected result with an address; urlExpected defaults to 1, as a /URL switch sets it.
Parsed Url(const WCHAR* url, int urlExpected = 1) {
    Parsed p;
    p.startUrl = url;
    p.urlExpected = urlExpected;
    return p;
}

// Changes a copy, so a shared base result stays unchanged; the captureless lambdas convert to the
// function pointer.
Parsed With(Parsed p, void (*change)(Parsed&)) {
    change(p);
    return p;
}

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

// Runs each case below through the full start-up parse.
TEST_P(CommandLineTest, SetsTheSwitchFields) {
    const CommandLineCase& c = GetParam();
    EXPECT_EQ(Describe(Parse(c.arguments)), Describe(c.expected)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTest,
    ::testing::Values(
        CommandLineCase{"no arguments", {}, Parsed{}},
        CommandLineCase{"/URL as the last argument takes no address", {"/URL"}, With({}, [](Parsed& p) { p.urlExpected = 1; })},
        CommandLineCase{"/URL a", {"/URL", "https://a.test/"}, Url(WIDE("https://a.test/"))},
        CommandLineCase{"/URL a b: the last one wins", {"/URL", "a", "b"}, Url(WIDE("b"))},
        CommandLineCase{"/URL a /k b", {"/URL", "a", "/k", "b"},
                        With(Url(WIDE("b")), [](Parsed& p) { p.fullScreen = true; })},
        CommandLineCase{"/URL a /x b: an unknown switch ends the address state", {"/URL", "a", "/x", "b"},
                        With(Url(WIDE("a"), 0), [](Parsed& p) {
                            // After the unknown /x, "b" reaches the framework as a plain argument,
                            // and urlExpected is back to 0 (note the 0 passed to Url).
                            p.baseFileName = WIDE("b");
                            p.baseUnknownSwitches = 1;
                        })},
        CommandLineCase{"a /URL: a goes to the framework", {"a", "/URL"},
                        With({}, [](Parsed& p) {
                            // "a" comes before any /URL; the trailing /URL leaves urlExpected at 1
                            // with no address.
                            p.baseFileName = WIDE("a");
                            p.urlExpected = 1;
                        })},
        CommandLineCase{"-url", {"-url", "x"}, Url(WIDE("x"))},
        CommandLineCase{"/Url", {"/Url", "x"}, Url(WIDE("x"))},
        CommandLineCase{"/K", {"/K"}, With({}, [](Parsed& p) { p.fullScreen = true; })},
        CommandLineCase{"/LOGS and -logs", {"/LOGS", "-logs"}, With({}, [](Parsed& p) { p.enableLogging = true; })},
        CommandLineCase{"/COMMIT and /commit", {"/COMMIT", "/commit"},
                        With({}, [](Parsed& p) { p.registerSystemWide = true; })},
        CommandLineCase{"/URL=x is no URL switch", {"/URL=x"}, With({}, [](Parsed& p) { p.baseUnknownSwitches = 1; })},
        CommandLineCase{"/URL:x is no URL switch", {"/URL:x"}, With({}, [](Parsed& p) { p.baseUnknownSwitches = 1; })},
        CommandLineCase{"/URL=x ends an earlier URL state", {"/URL", "/URL=x", "b"},
                        With({}, [](Parsed& p) {
                            // "/URL=x" is counted as an unknown switch and ends the waiting state,
                            // so "b" is a plain argument.
                            p.baseFileName = WIDE("b");
                            p.baseUnknownSwitches = 1;
                        })},
        CommandLineCase{"/kiosk and /log are unknown, no prefix matching", {"/kiosk", "/log"},
                        With({}, [](Parsed& p) { p.baseUnknownSwitches = 2; })},
        CommandLineCase{"an address starting with a slash is a switch", {"/URL", "/path"},
                        With({}, [](Parsed& p) { p.baseUnknownSwitches = 1; })},
        CommandLineCase{"/URL followed by an empty argument gives an empty, non-null address", {"/URL", ""},
                        Url(WIDE(""))},
        CommandLineCase{"repeated switches act once", {"/k", "/k", "/logs", "/logs", "/URL", "/URL", "u"},
                        With(Url(WIDE("u")), [](Parsed& p) {
                            // The second /URL keeps the waiting state, so "u" becomes the address.
                            p.fullScreen = true;
                            p.enableLogging = true;
                        })},
        CommandLineCase{"a recognised switch keeps the URL state", {"/URL", "/logs", "/commit", "u"},
                        With(Url(WIDE("u")), [](Parsed& p) {
                            // Known switches between /URL and its address do not end the waiting.
                            p.enableLogging = true;
                            p.registerSystemWide = true;
                        })},
        CommandLineCase{"a lone slash is an unknown, empty switch", {"/URL", "/", "u"},
                        With({}, [](Parsed& p) {
                            // "/" reaches the framework as an empty flag, which counts as unknown
                            // and ends the waiting.
                            p.baseFileName = WIDE("u");
                            p.baseUnknownSwitches = 1;
                        })},
        CommandLineCase{"only the first character is a switch mark", {"//URL", "u"},
                        With({}, [](Parsed& p) {
                            // The flag handed over is "/URL", which matches no switch.
                            p.baseFileName = WIDE("u");
                            p.baseUnknownSwitches = 1;
                        })},
        CommandLineCase{"case folding is A-Z only", {"/\xC3\x9CRL", "u"},
                        With({}, [](Parsed& p) {
                            // The first letter is not ASCII, so it is not folded and the switch is
                            // unknown.
                            p.baseFileName = WIDE("u");
                            p.baseUnknownSwitches = 1;
                        })},
        CommandLineCase{"text beyond ASCII reaches the address unchanged", {"/URL", "https://b\xC3\xBC.test/\xE4\xB8\xAD"},
                        Url(WIDE("https://b\u00FC.test/\u4E2D"))}));

// The parser keeps a pointer, not a copy, so the arguments must outlive the parameters.
TEST(CommandLineTest, TheStartAddressPointsIntoTheProcessArguments) {
    std::vector<std::string> storage = {"prog", "/URL", "https://a.test/"};
    std::vector<char*> argv;
    for (std::string& argument : storage) argv.push_back(argument.data());
    // No trailing null entry here; the count alone bounds the walk.
    AfxSetArguments(static_cast<int>(argv.size()), argv.data());
    CWinApp app;
    CCmdLineParams params;
    app.ParseCommandLine(params);
    // The address is the very argument after /URL, not a copy of it.
    EXPECT_EQ(params.startUrl, AfxGetArgv()[2]);
}

// What the framework's parser is handed: flags without their mark, and isLast for the last only.
TEST(CommandLineWalkTest, HandsEachArgumentAfterTheProgramPathToParseParam) {
    // Records each call as "text", plus " flag" and " last" when set, in call order.
    struct Recorder : CCommandLineInfo {
        void ParseParam(const WCHAR* param, BOOL isFlag, BOOL isLast) override {
            calls.push_back(text::ToUtf8(param) + (isFlag ? " flag" : "") + (isLast ? " last" : ""));
        }
        std::vector<std::string> calls;
    };
    // "" is a plain empty argument; "-" alone is a flag with empty text, and the last one.
    std::vector<std::string> storage = {"prog", "-a", "/b", "c", "", "-"};
    std::vector<char*> argv;
    for (std::string& argument : storage) argv.push_back(argument.data());
    AfxSetArguments(static_cast<int>(argv.size()), argv.data());
    CWinApp app;
    Recorder recorder;
    app.ParseCommandLine(recorder);
    // "prog" is not handed over, and the marks '-' and '/' are stripped.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"a flag", "b flag", "c", "", " flag last"}));
}

TEST(CommandLineWalkTest, TheRestartSwitchReachesTheFrameworkAndNothingElse) {
    CCmdLineParams params;
    // Handed over directly, without the walk, as the flag of a last argument.
    params.ParseParam(WIDE("RestartByRestartManager:0A1B2C"), TRUE, TRUE);
    EXPECT_TRUE(params.m_bRestart);
    EXPECT_EQ(params.m_nUnknownSwitches, 0);
    EXPECT_EQ(params.startUrl, nullptr);
    // None of the program's own switches are set by it.
    EXPECT_FALSE(params.fullScreen || params.enableLogging || params.registerSystemWide);
}

}  // namespace
