// rundll32.exe and Control_RunDLLW entries mapped to the desktop.
#include "shell/shell_rundll.h"

#include <string>

#include "backend/backend.h"
#include "crt/crt.h"

namespace platform {
namespace {

// These bits of the ClearMyTracksByProcess flags have a website-data counterpart; every other bit
// is ignored.
constexpr std::uint32_t kClearCookiesFlag = 2;
constexpr std::uint32_t kClearTemporaryFilesFlag = 8;

// Compares through copies because _wcsicmp needs terminated strings, and a view may not be
// terminated.
bool SameIgnoringCase(WStringView a, WStringView b) {
    return _wcsicmp(WString(a).c_str(), WString(b).c_str()) == 0;
}

WStringView Trimmed(WStringView text) {
    while (!text.empty() && (text.front() == WIDE(' ') || text.front() == WIDE('\t'))) text.remove_prefix(1);
    while (!text.empty() && (text.back() == WIDE(' ') || text.back() == WIDE('\t'))) text.remove_suffix(1);
    return text;
}

// Blanks are trimmed first, then one pair of surrounding double quotes is stripped; a lone quote
// stays.
WStringView Unquoted(WStringView text) {
    text = Trimmed(text);
    if (text.size() >= 2 && text.front() == WIDE('"') && text.back() == WIDE('"')) text = text.substr(1, text.size() - 2);
    return text;
}

// At most ten digits, added up in 64 bits so the range check below catches ten-digit values past
// 32 bits, such as 4294967296.
std::optional<std::uint32_t> DecimalNumber(WStringView digits) {
    if (digits.empty() || digits.size() > 10) return std::nullopt;
    std::uint64_t value = 0;
    for (WCHAR c : digits) {
        if (c < WIDE('0') || c > WIDE('9')) return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - WIDE('0'));
    }
    if (value > 0xFFFFFFFFu) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

}  // namespace

// For example, a quoted "C:\Windows\System32\RUNDLL32.EXE" is reduced to RUNDLL32.EXE and matches.
bool IsRunDllProgram(WStringView file) {
    file = Unquoted(file);
    if (file.find(WIDE("://")) != WStringView::npos) return false;  // an address, not a program
    auto slash = file.find_last_of(WIDE("\\/"));
    if (slash != WStringView::npos) file.remove_prefix(slash + 1);
    return SameIgnoringCase(file, WIDE("rundll32.exe")) || SameIgnoringCase(file, WIDE("rundll32"));
}

// Traced with inetcpl.cpl,ClearMyTracksByProcess 10: the text before the comma matches the
// library, the word before the first blank matches the entry, and 10 sets bits 2 and 8, giving
// cookies and cache. The entry name with no blank after it, and so no flags, gives nullopt.
std::optional<unsigned> ClearTracksKinds(WStringView parameters) {
    parameters = Trimmed(parameters);
    auto comma = parameters.find(WIDE(','));
    if (comma == WStringView::npos) return std::nullopt;
    if (!SameIgnoringCase(Unquoted(parameters.substr(0, comma)), WIDE("inetcpl.cpl"))) return std::nullopt;
    WStringView call = parameters.substr(comma + 1);
    auto blank = call.find_first_of(WIDE(" \t"));
    if (blank == WStringView::npos) return std::nullopt;
    if (!SameIgnoringCase(call.substr(0, blank), WIDE("ClearMyTracksByProcess"))) return std::nullopt;
    std::optional<std::uint32_t> flags = DecimalNumber(Trimmed(call.substr(blank)));
    if (!flags) return std::nullopt;
    unsigned kinds = 0;
    if (*flags & kClearCookiesFlag) kinds |= kWebsiteCookies;
    if (*flags & kClearTemporaryFilesFlag) kinds |= kWebsiteCache;
    return kinds;
}

void RunControlPanelApplet(HWND window, WStringView command) {
    // Without a comma the whole command is the applet name. Without a backend there is nothing to
    // show, so the call also returns quietly.
    WStringView applet = command.substr(0, command.find(WIDE(',')));
    if (!SameIgnoringCase(Unquoted(applet), WIDE("inetcpl.cpl")) || !HasBackend()) return;
    CurrentBackend().ShowInternetOptions(window);
}

}  // namespace platform
