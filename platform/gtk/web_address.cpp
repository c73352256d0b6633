/*
 * Chooses the engine address for navigation text after trimming blanks at both ends, testing in
 * order for empty text, a res: address, a drive path, a complete address and a host path, and
 * otherwise guessing http.
 */
#include "web_address.h"

#include "gtk_toolkit.h"

#include <optional>

#include "address_scheme.h"
#include "crt/crt.h"
#include "gobject_ptr.h"
#include "layer/paths.h"
#include "resource_scheme.h"

namespace platform::desktop {
namespace {

bool IsAsciiLetter(WCHAR c) { return (c >= WIDE('a') && c <= WIDE('z')) || (c >= WIDE('A') && c <= WIDE('Z')); }
bool IsBlank(WCHAR c) { return c == WIDE(' ') || c == WIDE('\t') || c == WIDE('\r') || c == WIDE('\n'); }

bool IsDrivePath(WStringView text) {
    // A drive letter, a colon and a slash of either kind: "C:\x" and "c:/x" qualify, "C:x" does
    // not.
    return text.size() >= 3 && IsAsciiLetter(text[0]) && text[1] == WIDE(':') && (text[2] == WIDE('\\') || text[2] == WIDE('/'));
}

std::optional<std::string> FileAddress(const std::string& hostPath) {
    GCharPtr uri(g_filename_to_uri(hostPath.c_str(), nullptr, nullptr));
    if (!uri) return std::nullopt;
    return std::string(uri.get());
}

}  // namespace

std::string WebAddressFor(WStringView text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    if (text.empty()) return "about:blank";
    // Checked before the general scheme test, so a res: address is encoded for the engine rather
    // than passed through.
    if (HasResourceScheme(text)) return EngineResourceAddress(text);
    if (IsDrivePath(text)) {
        // A drive that maps to a host path becomes a file: URI.
        if (std::optional<std::string> path = ToHostPath(text))
            if (auto address = FileAddress(*path)) return *address;
        return text::ToUtf8(text);  // another drive: the engine reports the failure
    }
    if (HasAddressScheme(text)) return text::ToUtf8(text);
    // A leading slash is taken as a host path; if it cannot become a URI, it falls through to the
    // http guess.
    if (text.front() == WIDE('/')) {
        if (auto address = FileAddress(text::ToUtf8(text))) return *address;
    }
    return "http://" + text::ToUtf8(text);
}

}  // namespace platform::desktop
