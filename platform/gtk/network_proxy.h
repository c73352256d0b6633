// The engines' network proxy for this process (the website data manager of the shared
// context), and the desktop's own proxy configuration (GSettings "org.gnome.system.proxy").
#pragma once

#include <optional>

#include "backend/proxy.h"

namespace platform::desktop {

// In force for the next request of every view, present and future.
bool ApplyNetworkProxy(const ProxySettings& settings);

// The proxy text in force that cannot be used (every request then fails), if any.
struct UnusableProxy {
    WString text, reason;
};
std::optional<UnusableProxy> UnusableProxyInForce();
// Absent when the desktop has no such settings installed.
std::optional<DesktopProxyConfiguration> ReadDesktopProxyConfiguration();

}  // namespace platform::desktop
