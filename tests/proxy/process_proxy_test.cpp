// The process proxy: what each stored mode hands to the engines, before the first page is
// requested; the Internet option that carries it; and the user's own proxy configuration.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "bookmarks/main_window_run.h"
#include "proxy/process_proxy.h"
#include "win32/api.h"
#include "winhttp/winhttp.h"
#include "wininet/wininet.h"

namespace {

using pelmarin_test::MainWindowRun;
using pelmarin_test::U8;
using testing_support::ScopedEnvironment;

std::string Describe(const platform::ProxyServer& server) {
    return std::string(server.protocol == platform::ProxyServer::Protocol::Socks ? "socks://" : "http://") +
           U8(server.host) + ":" + std::to_string(server.port);
}

// "direct", or "any=<server> <scheme>=<server>... bypass=<a>,<b>".
std::string Describe(const std::optional<platform::ProxySettings>& settings) {
    if (!settings) return "<engine default>";
    if (settings->unusable) return "unusable \"" + U8(*settings->unusable) + "\": " + U8(settings->unusableReason);
    if (settings->direct) return "direct";
    std::string out = "any=" + (settings->anyScheme ? Describe(*settings->anyScheme) : std::string("-"));
    for (const auto& [scheme, server] : settings->byScheme) out += " " + U8(scheme) + "=" + Describe(server);
    out += " bypass=";
    for (std::size_t i = 0; i < settings->bypass.size(); ++i) out += (i ? "," : "") + U8(settings->bypass[i]);
    return out;
}

std::string Settings(const std::string& mode, const std::string& proxy) {
    return "[Features]\r\nProxyMode=" + mode + "\r\nProxy=" + proxy + "\r\n";
}

struct Environment {
    const char* name;
    const char* value;
};

TEST(ProcessProxyTest, EachStoredModeIsInForceForTheFirstPage) {
    platform::DesktopProxyConfiguration manual;
    manual.mode = platform::DesktopProxyConfiguration::Mode::Manual;
    manual.http = WIDE("desk.example:3128");
    manual.socks = WIDE("socks.example:1080");
    manual.bypass = {WIDE("localhost"), WIDE("127.0.0.0/8")};
    platform::DesktopProxyConfiguration automatic;
    automatic.mode = platform::DesktopProxyConfiguration::Mode::Automatic;
    automatic.autoConfigUrl = WIDE("http://wpad.example/proxy.pac");
    platform::DesktopProxyConfiguration none;

    struct Case {
        const char* what;
        std::optional<std::string> settings;
        std::vector<Environment> environment;
        std::optional<platform::DesktopProxyConfiguration> desktop;
        std::string first;  // the proxy of the first page's request
        std::size_t applied;
    };
    const Case cases[] = {
        {"no settings: the user's configuration, none", std::nullopt, {}, std::nullopt, "direct", 1},
        {"mode 0 with the environment's proxy, no bypass given",
         Settings("0", "ignored:1"),
         {{"http_proxy", "http://user:secret@env.example:3128/"}, {"https_proxy", "env.example:3129"}},
         std::nullopt,
         "any=- http=http://env.example:3128 https=http://env.example:3129 bypass=127.0.0.1",
         1},
        {"mode 0 with the environment's bypass list",
         Settings("0", ""),
         {{"HTTP_PROXY", "env.example:3128"}, {"no_proxy", "localhost,.corp.example"}},
         std::nullopt,
         "any=- http=http://env.example:3128 bypass=localhost,*.corp.example",
         1},
        {"mode 0: the desktop's manual proxy comes before the environment",
         Settings("0", ""),
         {{"http_proxy", "env.example:3128"}},
         manual,
         "any=socks://socks.example:1080 http=http://desk.example:3128 bypass=localhost,127.0.0.0/8",
         1},
        {"mode 0: an automatic configuration only is direct access", Settings("0", ""), {{"http_proxy", "env:1"}},
         automatic, "direct", 1},
        {"mode 0: a desktop without a proxy leaves it to the environment", Settings("0", ""),
         {{"all_proxy", "socks5://env.example:1080"}}, none, "any=socks://env.example:1080 bypass=127.0.0.1", 1},
        {"mode 1", Settings("1", "10.0.0.1:8080"), {{"http_proxy", "env:1"}}, manual,
         "any=http://10.0.0.1:8080 bypass=127.0.0.1", 1},
        {"mode 2", Settings("2", "10.0.0.1:1080"), {}, std::nullopt, "any=socks://10.0.0.1:1080 bypass=127.0.0.1", 1},
        {"mode 7 is mode 1", Settings("7", "10.0.0.1:8080"), {}, std::nullopt,
         "any=http://10.0.0.1:8080 bypass=127.0.0.1", 1},
        {"a host beyond ASCII in UTF-8", Settings("1", "\xC3\xBC" "ber.example:8080"), {}, std::nullopt,
         "any=http://\xC3\xBC" "ber.example:8080 bypass=127.0.0.1", 1},
        {"mode 1 without a server: nothing goes out", Settings("1", ""), {}, std::nullopt,
         "unusable \"\": no proxy server is named in it", 1},
        {"mode 2 without a server: \"socks=\" alone sends nothing", Settings("2", ""), {}, std::nullopt,
         "unusable \"socks=\": no server is named", 1},
        {"mode 1 with a port that is no number", Settings("1", "h:80a"), {}, manual,
         "unusable \"h:80a\": the port must be a number from 1 to 65535", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MainWindowRun run(c.settings ? &*c.settings : nullptr);
        std::vector<std::unique_ptr<ScopedEnvironment>> variables;
        for (const Environment& e : c.environment) variables.push_back(std::make_unique<ScopedEnvironment>(e.name, e.value));
        run.desktop.desktopProxy = c.desktop;
        std::vector<std::optional<platform::ProxySettings>> loads;
        run.Then([&] { loads = run.Engine().proxyOfLoads; });
        run.Run();
        ASSERT_FALSE(loads.empty());
        EXPECT_EQ(Describe(loads.front()), c.first);
        EXPECT_EQ(run.desktop.proxySettings.size(), c.applied);
    }
}

// InternetSetOptionW with INTERNET_OPTION_PROXY, as the settings' proxy lists are written.
TEST(ProcessProxyTest, TheProxyOptionReadsTheListsOfTheInternetSettings) {
    struct Case {
        const char* what;
        DWORD access;
        const char* proxy;
        const char* bypass;
        std::string result;  // the settings, or "error <code>"
    };
    const Case cases[] = {
        {"direct", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, "direct"},
        {"one server for every scheme", INTERNET_OPEN_TYPE_PROXY, "proxy.example:3128", nullptr,
         "any=http://proxy.example:3128 bypass="},
        {"per scheme, blank separated", INTERNET_OPEN_TYPE_PROXY, "http=a.example:1 https=b.example:2", "",
         "any=- http=http://a.example:1 https=http://b.example:2 bypass="},
        {"per scheme and SOCKS for the rest", INTERNET_OPEN_TYPE_PROXY, "http=a.example:1;socks=s.example", nullptr,
         "any=socks://s.example:1080 http=http://a.example:1 bypass="},
        {"default ports", INTERNET_OPEN_TYPE_PROXY, "a.example", nullptr, "any=http://a.example:80 bypass="},
        {"a proxy scheme in the entry", INTERNET_OPEN_TYPE_PROXY, "https=socks://s.example:9050", nullptr,
         "any=- https=socks://s.example:9050 bypass="},
        {"an IPv6 address", INTERNET_OPEN_TYPE_PROXY, "[::1]:8080", nullptr, "any=http://::1:8080 bypass="},
        {"UTF-8 text", INTERNET_OPEN_TYPE_PROXY, "\xE2\x82\xAC.example:1", "\xC3\xA9.example",
         "any=http://\xE2\x82\xAC.example:1 bypass=\xC3\xA9.example"},
        {"a bypass list", INTERNET_OPEN_TYPE_PROXY, "a.example:1", "127.0.0.1;<local> *.x.example,10.0.0.0/8",
         "any=http://a.example:1 bypass=127.0.0.1,*.x.example,10.0.0.0/8"},
        {"an empty list", INTERNET_OPEN_TYPE_PROXY, "", nullptr, "no proxy server is named in it"},
        {"no list", INTERNET_OPEN_TYPE_PROXY, nullptr, nullptr, "no proxy server is named in it"},
        {"only blanks", INTERNET_OPEN_TYPE_PROXY, "  \t ", nullptr, "no proxy server is named in it"},
        {"a SOCKS entry without a server", INTERNET_OPEN_TYPE_PROXY, "socks=", nullptr, "no server is named"},
        {"a port out of range", INTERNET_OPEN_TYPE_PROXY, "a.example:65536", nullptr,
         "the port must be a number from 1 to 65535"},
        {"a port that is no number", INTERNET_OPEN_TYPE_PROXY, "h:80a", nullptr,
         "the port must be a number from 1 to 65535"},
        {"one bad entry among good ones", INTERNET_OPEN_TYPE_PROXY, "http=a.example:1 https=h:80a", nullptr,
         "the port must be a number from 1 to 65535"},
        {"a scheme the engines do not fetch", INTERNET_OPEN_TYPE_PROXY, "gopher=a.example:70", nullptr,
         "no proxy server is named in it"},
        {"an IPv6 address without brackets", INTERNET_OPEN_TYPE_PROXY, "::1:8080", nullptr,
         "an IPv6 address must be written in brackets, as in [2001:db8::1]:8080"},
        {"a bare IPv6 address", INTERNET_OPEN_TYPE_PROXY, "2001:db8::1", nullptr,
         "an IPv6 address must be written in brackets, as in [2001:db8::1]:8080"},
        {"a proxy spoken to through TLS", INTERNET_OPEN_TYPE_PROXY, "https://p:443", nullptr,
         "a proxy reached through \"https://\" is not supported (only http:// and socks://)"},
        {"credentials in the text", INTERNET_OPEN_TYPE_PROXY, "user:pw@h:3128", nullptr,
         "a user name or password cannot be given with the proxy"},
        {"an access type that does not exist", 2, nullptr, nullptr, "error 87"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::Session session;
        platform::ProxySettings before;
        before.direct = false;
        before.anyScheme = platform::ProxyServer{platform::ProxyServer::Protocol::Http, WIDE("before.example"), 1};
        session.desktop.proxy = before;
        // The lists are 8-bit text in members declared wide, as the call documents them.
        INTERNET_PROXY_INFO info{c.access, reinterpret_cast<LPCWSTR>(c.proxy), reinterpret_cast<LPCWSTR>(c.bypass)};
        SetLastError(0);
        BOOL ok = InternetSetOptionW(nullptr, INTERNET_OPTION_PROXY, &info, sizeof(info));
        std::string result = ok ? Describe(session.desktop.proxy) : "error " + std::to_string(GetLastError());
        if (c.result.find('=') != std::string::npos || c.result == "direct" || c.result.starts_with("error")) {
            EXPECT_EQ(result, c.result);
            if (!ok) {
                EXPECT_EQ(Describe(session.desktop.proxy), "any=http://before.example:1 bypass=") << "kept";
            }
            continue;
        }
        // A text that cannot be used is refused, and neither the earlier proxy nor direct
        // access stays in force: the engines send nothing.
        EXPECT_EQ(result, "error 87");
        EXPECT_EQ(Describe(session.desktop.proxy),
                  "unusable \"" + std::string(c.proxy ? c.proxy : "") + "\": " + c.result);
    }
}

TEST(ProcessProxyTest, TheOptionsCallRefusesWhatItCannotDo) {
    sim::Session session;
    INTERNET_PROXY_INFO info{INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr};
    int handle = 0;
    struct Case {
        const char* what;
        HINTERNET internet;
        DWORD option;
        void* buffer;
        DWORD length;
        DWORD error;
    };
    const Case cases[] = {
        {"a session handle", &handle, INTERNET_OPTION_PROXY, &info, sizeof(info), ERROR_INTERNET_INCORRECT_HANDLE_TYPE},
        {"a short buffer", nullptr, INTERNET_OPTION_PROXY, &info, sizeof(info) - 1, ERROR_INTERNET_BAD_OPTION_LENGTH},
        {"no buffer", nullptr, INTERNET_OPTION_PROXY, nullptr, sizeof(info), ERROR_INVALID_PARAMETER},
        {"another option", nullptr, 39, &info, sizeof(info), ERROR_INTERNET_INVALID_OPTION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetLastError(0);
        EXPECT_FALSE(InternetSetOptionW(c.internet, c.option, c.buffer, c.length));
        EXPECT_EQ(GetLastError(), c.error);
    }
    EXPECT_TRUE(session.desktop.proxySettings.empty());
}

TEST(ProcessProxyTest, PerConnectionOptionsSetTheSameProxy) {
    struct Case {
        const char* what;
        DWORD flags;
        const WCHAR* server;
        const WCHAR* bypass;
        std::string result;
    };
    const Case cases[] = {
        {"a proxy", PROXY_TYPE_DIRECT | PROXY_TYPE_PROXY, WIDE("http=a.example:1"), WIDE("<local>;b.example"),
         "any=- http=http://a.example:1 bypass=b.example"},
        {"direct", PROXY_TYPE_DIRECT, WIDE("a.example:1"), nullptr, "direct"},
        {"automatic detection only", PROXY_TYPE_AUTO_DETECT, nullptr, nullptr, "error 87"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::Session session;
        WString server = c.server ? c.server : WIDE(""), bypass = c.bypass ? c.bypass : WIDE("");
        INTERNET_PER_CONN_OPTIONW options[3] = {};
        options[0].dwOption = INTERNET_PER_CONN_FLAGS;
        options[0].Value.dwValue = c.flags;
        options[1].dwOption = INTERNET_PER_CONN_PROXY_SERVER;
        options[1].Value.pszValue = c.server ? server.data() : nullptr;
        options[2].dwOption = INTERNET_PER_CONN_PROXY_BYPASS;
        options[2].Value.pszValue = c.bypass ? bypass.data() : nullptr;
        INTERNET_PER_CONN_OPTION_LISTW list{sizeof(INTERNET_PER_CONN_OPTION_LISTW), nullptr, 3, 0, options};
        BOOL ok = InternetSetOptionW(nullptr, INTERNET_OPTION_PER_CONNECTION_OPTION, &list, sizeof(list));
        EXPECT_EQ(ok ? Describe(session.desktop.proxy) : "error " + std::to_string(GetLastError()), c.result);
    }
}

// SetProcessProxy hands the texts over in UTF-8 and fills in the bypass list.
TEST(ProcessProxyTest, TheProcessProxyIsHandedOverWithItsBypassList) {
    struct Case {
        const char* what;
        const WCHAR* proxy;
        const WCHAR* bypass;
        std::string result;
    };
    const Case cases[] = {
        {"no proxy", nullptr, WIDE("ignored.example"), "direct"},
        {"no bypass list: 127.0.0.1", WIDE("a.example:1"), nullptr, "any=http://a.example:1 bypass=127.0.0.1"},
        {"a bypass list of the user's", WIDE("a.example:1"), WIDE("\u00fc.example;*.local"), "any=http://a.example:1 bypass=\xC3\xBC.example,*.local"},
        {"beyond the basic plane", WIDE("\U0001F600.example:1"), nullptr, "any=http://\xF0\x9F\x98\x80.example:1 bypass=127.0.0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::Session session;
        SetProcessProxy(c.proxy, c.bypass);
        EXPECT_EQ(Describe(session.desktop.proxy), c.result);
    }
}

TEST(ProcessProxyTest, TheUsersConfigurationComesFromTheDesktopOrTheEnvironment) {
    platform::DesktopProxyConfiguration manual;
    manual.mode = platform::DesktopProxyConfiguration::Mode::Manual;
    manual.http = WIDE("h.example:1");
    manual.https = WIDE("h.example:1");
    manual.bypass = {WIDE("localhost"), WIDE("*.corp")};
    platform::DesktopProxyConfiguration detect;
    detect.mode = platform::DesktopProxyConfiguration::Mode::Automatic;
    platform::DesktopProxyConfiguration script = detect;
    script.autoConfigUrl = WIDE("http://wpad/proxy.pac");

    struct Case {
        const char* what;
        std::vector<Environment> environment;
        std::optional<platform::DesktopProxyConfiguration> desktop;
        std::string result;  // autodetect | script | proxy | bypass, "null" for absent
    };
    const Case cases[] = {
        {"nothing anywhere", {}, std::nullopt, "0|null|null|null"},
        {"environment, lower case first",
         {{"http_proxy", "http://a.example:1"}, {"HTTP_PROXY", "b.example:2"}, {"NO_PROXY", "x, .y"}},
         std::nullopt,
         "0|null|http=a.example:1|x;*.y"},
        {"a SOCKS proxy for one scheme", {{"https_proxy", "socks5h://s.example:1080"}}, std::nullopt,
         "0|null|https=socks://s.example:1080|null"},
        {"all_proxy", {{"all_proxy", "p.example:3"}}, std::nullopt, "0|null|p.example:3|null"},
        {"the desktop's manual proxy", {{"http_proxy", "env:1"}}, manual,
         "0|null|http=h.example:1;https=h.example:1|localhost;*.corp"},
        {"detection", {{"http_proxy", "env:1"}}, detect, "1|null|null|null"},
        {"a configuration script", {}, script, "0|http://wpad/proxy.pac|null|null"},
    };
    auto text = [](LPWSTR s) { return s ? U8(s) : std::string("null"); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MainWindowRun scope;  // a clean environment and desktop; the window itself is not run
        std::vector<std::unique_ptr<ScopedEnvironment>> variables;
        for (const Environment& e : c.environment) variables.push_back(std::make_unique<ScopedEnvironment>(e.name, e.value));
        scope.desktop.desktopProxy = c.desktop;
        WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config{};
        ASSERT_TRUE(WinHttpGetIEProxyConfigForCurrentUser(&config));
        EXPECT_EQ(std::to_string(config.fAutoDetect) + "|" + text(config.lpszAutoConfigUrl) + "|" +
                      text(config.lpszProxy) + "|" + text(config.lpszProxyBypass),
                  c.result);
        for (LPWSTR s : {config.lpszAutoConfigUrl, config.lpszProxy, config.lpszProxyBypass})
            if (s) {
                EXPECT_EQ(GlobalFree(s), nullptr);
            }
    }
    EXPECT_FALSE(WinHttpGetIEProxyConfigForCurrentUser(nullptr));
}

TEST(ProcessProxyTest, WideTextBecomesUtf8) {
    const WCHAR text[] = WIDE("a\u00e9\u20ac\U0001F600");
    const std::string utf8 = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr), static_cast<int>(utf8.size() + 1))
        << "the size asked for counts the terminator";
    char exact[11] = {};
    ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, -1, exact, 11, nullptr, nullptr), 11);
    EXPECT_EQ(std::string(exact), utf8);
    char small[4] = {};
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, -1, small, 4, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    const WCHAR lone[] = {WIDE('x'), 0xD800, WIDE('y')};
    char replaced[8] = {};
    ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, lone, 3, replaced, 8, nullptr, nullptr), 5);
    EXPECT_EQ(std::string(replaced, 5), "x\xEF\xBF\xBDy") << "an unpaired surrogate is U+FFFD";
    EXPECT_EQ(WideCharToMultiByte(1252, 0, text, -1, exact, 11, nullptr, nullptr), 0) << "only UTF-8";
}

}  // namespace
