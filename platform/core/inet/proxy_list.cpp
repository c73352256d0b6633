#include "inet/proxy_list.h"

namespace platform {
namespace {

constexpr unsigned kDefaultHttpPort = 80;
constexpr unsigned kDefaultSocksPort = 1080;

char16_t LowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

std::u16string Lower(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& c : out) c = LowerAscii(c);
    return out;
}

std::vector<std::u16string_view> Split(std::u16string_view text, std::u16string_view separators) {
    std::vector<std::u16string_view> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of(separators, start);
        if (end == std::u16string_view::npos) end = text.size();
        if (end > start) parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::optional<unsigned> PortOf(std::u16string_view digits) {
    if (digits.empty() || digits.size() > 5) return std::nullopt;
    unsigned value = 0;
    for (char16_t c : digits) {
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - u'0');
    }
    if (value == 0 || value > 65535) return std::nullopt;
    return value;
}

// "[<proxy scheme>://]<host>[:<port>][/]"; protocol is what the entry's own scheme implies.
// On failure, why says what is wrong with the entry.
std::optional<ProxyServer> ServerOf(std::u16string_view text, ProxyServer::Protocol protocol, std::u16string& why) {
    if (std::size_t mark = text.find(u"://"); mark != std::u16string_view::npos) {
        std::u16string scheme = Lower(text.substr(0, mark));
        if (scheme == u"http") protocol = ProxyServer::Protocol::Http;
        else if (scheme == u"socks" || scheme == u"socks5" || scheme == u"socks5h") protocol = ProxyServer::Protocol::Socks;
        else {
            // A proxy spoken to in another way (https, socks4) is not supported.
            why = u"a proxy reached through \"" + std::u16string(text.substr(0, mark)) +
                  u"://\" is not supported (only http:// and socks://)";
            return std::nullopt;
        }
        text.remove_prefix(mark + 3);
    }
    while (!text.empty() && text.back() == u'/') text.remove_suffix(1);
    if (text.find(u'@') != std::u16string_view::npos) {
        why = u"a user name or password cannot be given with the proxy";
        return std::nullopt;
    }
    if (text.find(u'/') != std::u16string_view::npos) {
        why = u"a proxy is named by its host and port only, without a path";
        return std::nullopt;
    }
    const char16_t* badPort = u"the port must be a number from 1 to 65535";
    ProxyServer server;
    server.protocol = protocol;
    server.port = protocol == ProxyServer::Protocol::Socks ? kDefaultSocksPort : kDefaultHttpPort;
    std::u16string_view host = text;
    if (!text.empty() && text.front() == u'[') {
        std::size_t close = text.find(u']');
        if (close == std::u16string_view::npos) {
            why = u"an IPv6 address lacks its closing bracket";
            return std::nullopt;
        }
        host = text.substr(1, close - 1);
        std::u16string_view after = text.substr(close + 1);
        if (!after.empty()) {
            auto port = after.front() == u':' ? PortOf(after.substr(1)) : std::nullopt;
            if (!port) {
                why = badPort;
                return std::nullopt;
            }
            server.port = *port;
        }
    } else if (std::size_t colon = text.rfind(u':'); colon != std::u16string_view::npos) {
        if (text.find(u':') != colon) {
            why = u"an IPv6 address must be written in brackets, as in [2001:db8::1]:8080";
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
        why = u"no server is named";
        return std::nullopt;
    }
    server.host = std::u16string(host);
    return server;
}

}  // namespace

std::vector<std::u16string> ParseBypassList(std::u16string_view bypass) {
    std::vector<std::u16string> patterns;
    for (std::u16string_view part : Split(bypass, u"; ,\t\r\n")) {
        if (Lower(part) == u"<local>") continue;
        patterns.emplace_back(part);
    }
    return patterns;
}

std::optional<ProxySettings> ParseProxyList(std::u16string_view proxies, std::u16string_view bypass,
                                            std::u16string* problem) {
    // Every entry must be usable: a list that names a server the engines cannot reach as
    // written is refused as a whole, rather than used in part.
    auto refuse = [&](std::u16string why) -> std::optional<ProxySettings> {
        if (problem) *problem = std::move(why);
        return std::nullopt;
    };
    ProxySettings settings;
    settings.direct = false;
    std::optional<ProxyServer> socks;
    bool any = false;
    std::u16string why;
    for (std::u16string_view entry : Split(proxies, u"; \t\r\n")) {
        std::u16string scheme;
        std::size_t equals = entry.find(u'=');
        if (equals != std::u16string_view::npos) {
            scheme = Lower(entry.substr(0, equals));
            entry.remove_prefix(equals + 1);
        }
        if (scheme == u"socks") {
            auto server = ServerOf(entry, ProxyServer::Protocol::Socks, why);
            if (!server) return refuse(why);
            if (!socks) socks = server;
            any = true;
            continue;
        }
        if (!scheme.empty() && scheme != u"http" && scheme != u"https" && scheme != u"ftp")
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
    if (!any) return refuse(u"no proxy server is named in it");
    if (!settings.anyScheme && socks) settings.anyScheme = socks;
    settings.bypass = ParseBypassList(bypass);
    return settings;
}

}  // namespace platform
