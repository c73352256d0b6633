#include "proxy/user_proxy.h"

#include "win32/api.h"
#include "winhttp/winhttp.h"

namespace {
// Takes over a string the query allocated: its text, and the memory freed.
std::optional<WString> TakeText(LPWSTR text) {
    if (!text) return std::nullopt;
    WString copy(text);
    GlobalFree(text);
    return copy;
}
}  // namespace

std::optional<UserProxyConfiguration> QueryUserProxyConfiguration() {
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG user{};
    if (!WinHttpGetIEProxyConfigForCurrentUser(&user)) return std::nullopt;
    TakeText(user.lpszAutoConfigUrl);  // not used: only freed
    UserProxyConfiguration configuration;
    configuration.proxy = TakeText(user.lpszProxy);
    configuration.bypass = TakeText(user.lpszProxyBypass);
    return configuration;
}
