#include "inet/user_proxy_configuration.h"

#include <cstdlib>
#include <string_view>
#include <vector>

#include "backend/backend.h"
#include "crt/crt.h"

namespace platform {
namespace {

std::optional<WString> Environment(const char* lowerName, const char* upperName) {
    const char* value = std::getenv(lowerName);
    if (!value || !*value) value = std::getenv(upperName);
    if (!value || !*value) return std::nullopt;
    return text::FromUtf8(value);
}

// An environment proxy ("http://user:secret@host:3128/") as a list entry's server part:
// the user name and password and any path are left out; a SOCKS server keeps its scheme.
WString ServerPart(WStringView value, bool* socks) {
    *socks = text::StartsWithAsciiNoCase(value, WIDE("socks"));
    if (std::size_t mark = value.find(WIDE("://")); mark != WStringView::npos) value.remove_prefix(mark + 3);
    if (std::size_t at = value.rfind(WIDE('@')); at != WStringView::npos) value.remove_prefix(at + 1);
    if (std::size_t slash = value.find(WIDE('/')); slash != WStringView::npos) value = value.substr(0, slash);
    return WString(value);
}

void Append(WString& list, WStringView entry) {
    if (!list.empty()) list += WIDE(';');
    list += entry;
}

// no_proxy's ".example.com" is the settings' "*.example.com".
WString BypassFromEnvironment(WStringView value) {
    WString list;
    std::size_t start = 0;
    while (start <= value.size()) {
        std::size_t end = value.find_first_of(WIDE(", ;"), start);
        if (end == WStringView::npos) end = value.size();
        WStringView part = value.substr(start, end - start);
        if (!part.empty()) {
            // Appended, not `u"*" + temporary`, which GCC 12 at -O3 takes for an overlapping
            // copy (-Wrestrict, GCC bug 105651).
            WString entry;
            if (part.front() == WIDE('.')) entry += WIDE('*');
            entry += part;
            Append(list, entry);
        }
        start = end + 1;
    }
    return list;
}

UserProxyConfiguration FromEnvironment() {
    UserProxyConfiguration config;
    WString list;
    struct Variable {
        const char* lower;
        const char* upper;
        WStringView scheme;
    };
    const Variable variables[] = {{"http_proxy", "HTTP_PROXY", WIDE("http")},
                                  {"https_proxy", "HTTPS_PROXY", WIDE("https")},
                                  {"ftp_proxy", "FTP_PROXY", WIDE("ftp")}};
    for (const Variable& v : variables) {
        auto value = Environment(v.lower, v.upper);
        if (!value) continue;
        bool socks = false;
        WString server = ServerPart(*value, &socks);
        if (server.empty()) continue;
        Append(list, WString(v.scheme) + WIDE("=") + (socks ? WIDE("socks://") : WIDE("")) + server);
    }
    if (auto value = Environment("all_proxy", "ALL_PROXY")) {
        bool socks = false;
        WString server = ServerPart(*value, &socks);
        if (!server.empty()) Append(list, (socks ? WIDE("socks=") : WIDE("")) + server);
    }
    if (!list.empty()) config.proxy = list;
    if (auto value = Environment("no_proxy", "NO_PROXY")) {
        WString bypass = BypassFromEnvironment(*value);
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
    WString list;
    const std::pair<WStringView, const WString*> servers[] = {
        {WIDE("http"), &desktop.http}, {WIDE("https"), &desktop.https}, {WIDE("ftp"), &desktop.ftp}, {WIDE("socks"), &desktop.socks}};
    for (const auto& [scheme, server] : servers)
        if (!server->empty()) Append(list, WString(scheme) + WIDE("=") + *server);
    if (!list.empty()) config.proxy = list;
    WString bypass;
    for (const WString& pattern : desktop.bypass) Append(bypass, pattern);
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
