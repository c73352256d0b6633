/*
 * Sets the process-wide WinINet proxy from the program's stored proxy mode. The mode picks either
 * the user's desktop configuration or a custom server, sent as SOCKS when the mode says so.
 * ApplyProxySettings chooses the proxy and bypass lists, and SetProcessProxy hands them to WinINet
 * as UTF-8.
 */
#include "proxy/process_proxy.h"

#include <string>

#include "proxy/user_proxy.h"
#include "settings/app_config.h"
#include "win32/api.h"
#include "wininet/wininet.h"

namespace {

constexpr UINT kSystemSettings = 0;
constexpr UINT kCustomSocks = 2;

// The text in UTF-8, as the process proxy takes it.
std::string Utf8(LPCWSTR text) {
    // With a length of -1, the size counts the terminator; zero means the conversion failed, and
    // an empty string is returned.
    int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return {};
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
    bytes.resize(static_cast<std::size_t>(size) - 1);  // the terminator
    return bytes;
}

}  // namespace

void SetProcessProxy(LPCWSTR proxy, LPCWSTR bypass) {
    INTERNET_PROXY_INFO info{};
    std::string proxyText, bypassText;
    if (!proxy) {
        info.dwAccessType = INTERNET_OPEN_TYPE_DIRECT;
    } else {
        info.dwAccessType = INTERNET_OPEN_TYPE_PROXY;
        proxyText = Utf8(proxy);
        // A custom proxy with no bypass list still bypasses 127.0.0.1.
        bypassText = bypass ? Utf8(bypass) : std::string("127.0.0.1");
        // The call reads both lists as 8-bit text, although a Unicode program's structure
        // declares them wide.
        info.lpszProxy = reinterpret_cast<LPCWSTR>(proxyText.c_str());
        info.lpszProxyBypass = reinterpret_cast<LPCWSTR>(bypassText.c_str());
    }
    // A null handle sets the option for the whole process. The UTF-8 strings must live until this
    // call returns.
    InternetSetOptionW(nullptr, INTERNET_OPTION_PROXY, &info, sizeof(info));
}

void ApplyProxySettings() {
    CCorvaleAppConfig& config = CCorvaleAppConfig::Instance();
    // Without an app object, the desktop's settings are used.
    UINT mode = config.app ? config.app->GetProfileIntW(kFeaturesSection, kProxyModeKey, 0) : kSystemSettings;
    if (mode == kSystemSettings) {
        // A failed query gives no proxy data: direct access.
        const std::optional<UserProxyConfiguration> user = QueryUserProxyConfiguration();
        if (!user) {
            SetProcessProxy(nullptr, nullptr);
            return;
        }
        SetProcessProxy(user->proxy ? user->proxy->c_str() : nullptr, user->bypass ? user->bypass->c_str() : nullptr);
        return;
    }
    WString server = config.GetProxy();
    // Example: a stored "host:1080" becomes "socks=host:1080"; mode 1, or any mode other than 0
    // and 2, passes the server as stored.
    if (mode == kCustomSocks) server = WIDE("socks=") + server;
    SetProcessProxy(server.c_str(), nullptr);
}
