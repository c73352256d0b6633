#include "inet/user_proxy_configuration.h"

#include <cstdlib>
#include <string_view>
#include <vector>

#include "backend/backend.h"
#include "crt/crt.h"

namespace platform {
namespace {

std::optional<std::u16string> Environment(const char* lowerName, const char* upperName) {
    const char* value = std::getenv(lowerName);
    if (!value || !*value) value = std::getenv(upperName);
    if (!value || !*value) return std::nullopt;
    return text::FromUtf8(value);
}

// An environment proxy ("http://user:secret@host:3128/") as a list entry's server part:
// the user name and password and any path are left out; a SOCKS server keeps its scheme.
std::u16string ServerPart(std::u16string_view value, bool* socks) {
    *socks = text::StartsWithAsciiNoCase(value, u"socks");
    if (std::size_t mark = value.find(u"://"); mark != std::u16string_view::npos) value.remove_prefix(mark + 3);
    if (std::size_t at = value.rfind(u'@'); at != std::u16string_view::npos) value.remove_prefix(at + 1);
    if (std::size_t slash = value.find(u'/'); slash != std::u16string_view::npos) value = value.substr(0, slash);
    return std::u16string(value);
}

void Append(std::u16string& list, std::u16string_view entry) {
    if (!list.empty()) list += u';';
    list += entry;
}

// no_proxy's ".example.com" is the settings' "*.example.com".
std::u16string BypassFromEnvironment(std::u16string_view value) {
    std::u16string list;
    std::size_t start = 0;
    while (start <= value.size()) {
        std::size_t end = value.find_first_of(u", ;", start);
        if (end == std::u16string_view::npos) end = value.size();
        std::u16string_view part = value.substr(start, end - start);
        if (!part.empty()) {
            // Appended, not `u"*" + temporary`, which GCC 12 at -O3 takes for an overlapping
            // copy (-Wrestrict, GCC bug 105651).
            std::u16string entry;
            if (part.front() == u'.') entry += u'*';
            entry += part;
            Append(list, entry);
        }
        start = end + 1;
    }
    return list;
}

UserProxyConfiguration FromEnvironment() {
    UserProxyConfiguration config;
    std::u16string list;
    struct Variable {
        const char* lower;
        const char* upper;
        std::u16string_view scheme;
    };
    const Variable variables[] = {{"http_proxy", "HTTP_PROXY", u"http"},
                                  {"https_proxy", "HTTPS_PROXY", u"https"},
                                  {"ftp_proxy", "FTP_PROXY", u"ftp"}};
    for (const Variable& v : variables) {
        auto value = Environment(v.lower, v.upper);
        if (!value) continue;
        bool socks = false;
        std::u16string server = ServerPart(*value, &socks);
        if (server.empty()) continue;
        Append(list, std::u16string(v.scheme) + u"=" + (socks ? u"socks://" : u"") + server);
    }
    if (auto value = Environment("all_proxy", "ALL_PROXY")) {
        bool socks = false;
        std::u16string server = ServerPart(*value, &socks);
        if (!server.empty()) Append(list, (socks ? u"socks=" : u"") + server);
    }
    if (!list.empty()) config.proxy = list;
    if (auto value = Environment("no_proxy", "NO_PROXY")) {
        std::u16string bypass = BypassFromEnvironment(*value);
        if (!bypass.empty()) config.bypass = bypass;
    }
    return config;
}

UserProxyConfiguration FromDesktop(const DesktopProxyConfiguration& desktop) {
    UserProxyConfiguration config;
    if (desktop.mode == DesktopProxyConfiguration::Mode::Automatic) {
        if (desktop.autoConfigUrl.empty()) config.autoDetect = true;
        else config.autoConfigUrl = desktop.autoConfigUrl;
        return config;
    }
    std::u16string list;
    const std::pair<std::u16string_view, const std::u16string*> servers[] = {
        {u"http", &desktop.http}, {u"https", &desktop.https}, {u"ftp", &desktop.ftp}, {u"socks", &desktop.socks}};
    for (const auto& [scheme, server] : servers)
        if (!server->empty()) Append(list, std::u16string(scheme) + u"=" + *server);
    if (!list.empty()) config.proxy = list;
    std::u16string bypass;
    for (const std::u16string& pattern : desktop.bypass) Append(bypass, pattern);
    if (!bypass.empty()) config.bypass = bypass;
    return config;
}

}  // namespace

UserProxyConfiguration ReadUserProxyConfiguration() {
    // A desktop set to no proxy says nothing the environment does not: programs started
    // from a shell with proxy variables still use them.
    if (HasBackend())
        if (auto desktop = CurrentBackend().DesktopProxy();
            desktop && desktop->mode != DesktopProxyConfiguration::Mode::Direct)
            return FromDesktop(*desktop);
    return FromEnvironment();
}

}  // namespace platform
