#include "inet/proxy_list.h"

namespace platform {
namespace {

constexpr unsigned kDefaultHttpPort = 80;
constexpr unsigned kDefaultSocksPort = 1080;

WCHAR LowerAscii(WCHAR c) { return c >= WIDE('A') && c <= WIDE('Z') ? static_cast<WCHAR>(c - WIDE('A') + WIDE('a')) : c; }

WString Lower(WStringView text) {
    WString out(text);
    for (WCHAR& c : out) c = LowerAscii(c);
    return out;
}

std::vector<WStringView> Split(WStringView text, WStringView separators) {
    std::vector<WStringView> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of(separators, start);
        if (end == WStringView::npos) end = text.size();
        if (end > start) parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::optional<unsigned> PortOf(WStringView digits) {
    if (digits.empty() || digits.size() > 5) return std::nullopt;
    unsigned value = 0;
    for (WCHAR c : digits) {
        if (c < WIDE('0') || c > WIDE('9')) return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - WIDE('0'));
    }
    if (value == 0 || value > 65535) return std::nullopt;
    return value;
}

// "[<proxy scheme>://]<host>[:<port>][/]"; protocol is what the entry's own scheme implies.
// On failure, why says what is wrong with the entry.
std::optional<ProxyServer> ServerOf(WStringView text, ProxyServer::Protocol protocol, WString& why) {
    if (std::size_t mark = text.find(WIDE("://")); mark != WStringView::npos) {
        WString scheme = Lower(text.substr(0, mark));
        if (scheme == WIDE("http")) protocol = ProxyServer::Protocol::Http;
        else if (scheme == WIDE("socks") || scheme == WIDE("socks5") || scheme == WIDE("socks5h")) protocol = ProxyServer::Protocol::Socks;
        else {
            // A proxy spoken to in another way (https, socks4) is not supported.
            why = WIDE("a proxy reached through \"") + WString(text.substr(0, mark)) +
                  WIDE("://\" is not supported (only http:// and socks://)");
            return std::nullopt;
        }
        text.remove_prefix(mark + 3);
    }
    while (!text.empty() && text.back() == WIDE('/')) text.remove_suffix(1);
    if (text.find(WIDE('@')) != WStringView::npos) {
        why = WIDE("a user name or password cannot be given with the proxy");
        return std::nullopt;
    }
    if (text.find(WIDE('/')) != WStringView::npos) {
        why = WIDE("a proxy is named by its host and port only, without a path");
        return std::nullopt;
    }
    const WCHAR* badPort = WIDE("the port must be a number from 1 to 65535");
    ProxyServer server;
    server.protocol = protocol;
    server.port = protocol == ProxyServer::Protocol::Socks ? kDefaultSocksPort : kDefaultHttpPort;
    WStringView host = text;
    if (!text.empty() && text.front() == WIDE('[')) {
        std::size_t close = text.find(WIDE(']'));
        if (close == WStringView::npos) {
            why = WIDE("an IPv6 address lacks its closing bracket");
            return std::nullopt;
        }
        host = text.substr(1, close - 1);
        WStringView after = text.substr(close + 1);
        if (!after.empty()) {
            auto port = after.front() == WIDE(':') ? PortOf(after.substr(1)) : std::nullopt;
            if (!port) {
                why = badPort;
                return std::nullopt;
            }
            server.port = *port;
        }
    } else if (std::size_t colon = text.rfind(WIDE(':')); colon != WStringView::npos) {
        if (text.find(WIDE(':')) != colon) {
            why = WIDE("an IPv6 address must be written in brackets, as in [2001:db8::1]:8080");
            return std::nullopt;
        }
        auto port = PortOf(text.substr(colon + 1));
        if (!port) {
            why = badPort;
            return std::nullopt;
        }
        server.port = *port;
        host = text.substr(0, colon);
    }
    if (host.empty()) {
        why = WIDE("no server is named");
        return std::nullopt;
    }
    server.host = WString(host);
    return server;
}

}  // namespace

std::vector<WString> ParseBypassList(WStringView bypass) {
    std::vector<WString> patterns;
    for (WStringView part : Split(bypass, WIDE("; ,\t\r\n"))) {
        if (Lower(part) == WIDE("<local>")) continue;
        patterns.emplace_back(part);
    }
    return patterns;
}

std::optional<ProxySettings> ParseProxyList(WStringView proxies, WStringView bypass,
                                            WString* problem) {
    // Every entry must be usable: a list that names a server the engines cannot reach as
    // written is refused as a whole, rather than used in part.
    auto refuse = [&](WString why) -> std::optional<ProxySettings> {
        if (problem) *problem = std::move(why);
        return std::nullopt;
    };
    ProxySettings settings;
    settings.direct = false;
    std::optional<ProxyServer> socks;
    bool any = false;
    WString why;
    for (WStringView entry : Split(proxies, WIDE("; \t\r\n"))) {
        WString scheme;
        std::size_t equals = entry.find(WIDE('='));
        if (equals != WStringView::npos) {
            scheme = Lower(entry.substr(0, equals));
            entry.remove_prefix(equals + 1);
        }
        if (scheme == WIDE("socks")) {
            auto server = ServerOf(entry, ProxyServer::Protocol::Socks, why);
            if (!server) return refuse(why);
            if (!socks) socks = server;
            any = true;
            continue;
        }
        if (!scheme.empty() && scheme != WIDE("http") && scheme != WIDE("https") && scheme != WIDE("ftp"))
            continue;  // a scheme the engines do not fetch
        auto server = ServerOf(entry, ProxyServer::Protocol::Http, why);
        if (!server) return refuse(why);
        if (scheme.empty()) {
            if (!settings.anyScheme) settings.anyScheme = server;
        } else {
            bool known = false;
            for (const auto& [name, existing] : settings.byScheme) known = known || name == scheme;
            if (!known) settings.byScheme.emplace_back(scheme, *server);
        }
        any = true;
    }
    if (!any) return refuse(WIDE("no proxy server is named in it"));
    if (!settings.anyScheme && socks) settings.anyScheme = socks;
    settings.bypass = ParseBypassList(bypass);
    return settings;
}

}  // namespace platform
