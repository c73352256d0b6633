/*
 * Sets the shared web context's proxy from the program's settings and reads the desktop's proxy
 * settings from GSettings. ApplyNetworkProxy takes one of three paths: an unusable proxy sends
 * every request to a refusing loopback port and records its text and reason for
 * UnusableProxyInForce; direct clears any proxy; otherwise a custom proxy is built from per-scheme
 * servers and bypass patterns. The unusable record is shared by the whole process and is cleared
 * by any later usable setting. ReadDesktopProxyConfiguration fills only the fields of the mode it
 * finds.
 */
#include "network_proxy.h"

#include "webkit_toolkit.h"

#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "crt/crt.h"
#include "gobject_ptr.h"
#include "web_context.h"

namespace platform::desktop {
namespace {

// "http://host:port" or "socks://host:port" (SOCKS 5 with the proxy resolving names).
std::string ProxyUri(const ProxyServer& server) {
    std::string host = text::ToUtf8(server.host);
    if (host.find(':') != std::string::npos) host = "[" + host + "]";
    return std::string(server.protocol == ProxyServer::Protocol::Socks ? "socks://" : "http://") + host + ":" +
           std::to_string(server.port);
}

// Owns one WebKitNetworkProxySettings and frees it when it goes out of scope; copying is disabled
// so it is freed exactly once.
class ProxySettingsPtr {
public:
    explicit ProxySettingsPtr(WebKitNetworkProxySettings* settings) : settings_(settings) {}
    ~ProxySettingsPtr() {
        if (settings_) webkit_network_proxy_settings_free(settings_);
    }
    ProxySettingsPtr(const ProxySettingsPtr&) = delete;
    ProxySettingsPtr& operator=(const ProxySettingsPtr&) = delete;
    WebKitNetworkProxySettings* get() const { return settings_; }

private:
    WebKitNetworkProxySettings* settings_;
};

// Reads one protocol's child schema: host "proxy" with port 3128 gives "proxy:3128", while an
// unset or empty host or a port of zero or less gives an empty string.
WString HostAndPort(GSettings* settings) {
    GCharPtr host(g_settings_get_string(settings, "host"));
    int port = g_settings_get_int(settings, "port");
    if (!host || !*host.get() || port <= 0) return {};
    return text::FromUtf8(host.get()) + WIDE(":") + text::FromUtf8(std::to_string(port));
}

// A function-local static, so the record is made on first use and every caller shares it.
std::optional<UnusableProxy>& Unusable() {
    static std::optional<UnusableProxy> unusable;
    return unusable;
}

// The proxy that takes every request while an unusable text is in force: a port of this
// process's own on the loopback address, bound but never listening, so each connection is
// refused at once and no other program can take the port and see the request.
std::optional<std::string> ClosedProxyUri() {
    // The socket and its address are made once and later calls return the same URI; a failed
    // attempt leaves held at -1, so the next call tries again.
    static int held = -1;
    static std::string uri;
    if (held < 0) {
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return std::nullopt;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The address leaves the port at 0, so bind lets the system pick a free one, and
        // getsockname then reads which port was given.
        socklen_t length = sizeof(address);
        if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            close(fd);
            return std::nullopt;
        }
        held = fd;  // kept for the life of the process
        uri = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    }
    return uri;
}

}  // namespace

std::optional<UnusableProxy> UnusableProxyInForce() { return Unusable(); }

bool ApplyNetworkProxy(const ProxySettings& settings) {
    WebKitWebsiteDataManager* manager = webkit_web_context_get_website_data_manager(SharedWebContext());
    if (!manager) return false;
    // This path always reports success, because the refusing proxy is set even when no socket
    // could be had.
    if (settings.unusable) {
        // Without a port of our own (no socket to be had), port 0, which no connection reaches.
        std::string closed = ClosedProxyUri().value_or("http://127.0.0.1:0");
        // An empty, null-terminated bypass list, so no host gets past the refusing proxy.
        const char* none[] = {nullptr};
        ProxySettingsPtr proxy(webkit_network_proxy_settings_new(closed.c_str(), none));
        webkit_website_data_manager_set_network_proxy_settings(manager, WEBKIT_NETWORK_PROXY_MODE_CUSTOM, proxy.get());
        Unusable() = UnusableProxy{*settings.unusable, settings.unusableReason};
        g_printerr("Pelmarin: the proxy \"%s\" cannot be used (%s): no request is sent until another is chosen\n",
                   text::ToUtf8(*settings.unusable).c_str(), text::ToUtf8(settings.unusableReason).c_str());
        return true;
    }
    // Any usable setting, direct included, ends the unusable state.
    Unusable().reset();
    if (settings.direct) {
        webkit_website_data_manager_set_network_proxy_settings(manager, WEBKIT_NETWORK_PROXY_MODE_NO_PROXY, nullptr);
        return true;
    }
    // The UTF-8 copies stay in bypass so the pointers in ignore remain valid until the settings
    // are made; ignore ends with the null the call requires.
    std::vector<std::string> bypass;
    for (const WString& pattern : settings.bypass) bypass.push_back(text::ToUtf8(pattern));
    std::vector<const char*> ignore;
    for (const std::string& pattern : bypass) ignore.push_back(pattern.c_str());
    ignore.push_back(nullptr);
    // The string is built before the call so its pointer stays valid; without an any-scheme server
    // a null default is passed and only the per-scheme servers added below apply.
    std::string any = settings.anyScheme ? ProxyUri(*settings.anyScheme) : std::string();
    ProxySettingsPtr proxy(webkit_network_proxy_settings_new(settings.anyScheme ? any.c_str() : nullptr, ignore.data()));
    for (const auto& [scheme, server] : settings.byScheme)
        webkit_network_proxy_settings_add_proxy_for_scheme(proxy.get(), text::ToUtf8(scheme).c_str(),
                                                           ProxyUri(server).c_str());
    webkit_website_data_manager_set_network_proxy_settings(manager, WEBKIT_NETWORK_PROXY_MODE_CUSTOM, proxy.get());
    return true;
}

std::optional<DesktopProxyConfiguration> ReadDesktopProxyConfiguration() {
    // The schema is looked up first because g_settings_new aborts the process on a schema that is
    // not installed; the lookup's reference is needed only for this test.
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source) return std::nullopt;
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, "org.gnome.system.proxy", TRUE);
    if (!schema) return std::nullopt;
    g_settings_schema_unref(schema);
    auto settings = GObjectPtr<GSettings>::Adopt(g_settings_new("org.gnome.system.proxy"));
    DesktopProxyConfiguration config;
    GCharPtr mode(g_settings_get_string(settings.get(), "mode"));
    std::string modeText = mode ? mode.get() : "";
    // A mode other than manual or auto, such as none, returns config as default-constructed.
    if (modeText == "manual") {
        config.mode = DesktopProxyConfiguration::Mode::Manual;
        const std::pair<const char*, WString*> protocols[] = {
            {"http", &config.http}, {"https", &config.https}, {"ftp", &config.ftp}, {"socks", &config.socks}};
        for (const auto& [name, target] : protocols) {
            // A child missing from the schema leaves that protocol's field empty.
            auto child = GObjectPtr<GSettings>::Adopt(g_settings_get_child(settings.get(), name));
            if (child) *target = HostAndPort(child.get());
        }
        // The string array belongs to the caller and is freed after copying; a null array is
        // handled by the loop condition.
        gchar** hosts = g_settings_get_strv(settings.get(), "ignore-hosts");
        for (gchar** host = hosts; host && *host; ++host) config.bypass.push_back(text::FromUtf8(*host));
        g_strfreev(hosts);
    } else if (modeText == "auto") {
        config.mode = DesktopProxyConfiguration::Mode::Automatic;
        GCharPtr url(g_settings_get_string(settings.get(), "autoconfig-url"));
        config.autoConfigUrl = url ? text::FromUtf8(url.get()) : WString();
    }
    return config;
}

}  // namespace platform::desktop
