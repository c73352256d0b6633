// The user's own proxy configuration, as the system's HTTP services report it. Kept apart
// from the process proxy: the two services' declarations cannot share a translation unit.
#pragma once

#include <optional>
#include <string>

#include "crt/wide.h"

struct UserProxyConfiguration {
    std::optional<WString> proxy;   // absent: the user names no proxy
    std::optional<WString> bypass;  // absent: no bypass list
};

// Nothing when the configuration cannot be read.
std::optional<UserProxyConfiguration> QueryUserProxyConfiguration();
