/*
 * Maps paths between Windows form, where drive Z: stands for the host root, and host form.
 * ToHostPath drops a long-path prefix and refuses other drives, network shares and embedded NULs.
 * It then rebuilds the path from its non-empty parts joined by '/'. FromHostPath turns '/' into
 * '\', collapsing runs, and gives an absolute path the "Z:" prefix.
 */
#include "layer/paths.h"

#include <vector>

#include "crt/crt.h"

namespace {

bool IsSeparator(WCHAR c) {
    return c == WIDE('\\') || c == WIDE('/');
}

bool IsLetter(WCHAR c) {
    return (c >= WIDE('A') && c <= WIDE('Z')) || (c >= WIDE('a') && c <= WIDE('z'));
}

}  // namespace

std::optional<std::string> ToHostPath(WStringView path) {
    // An embedded NUL would cut the host path short, so the whole path is refused.
    if (path.empty() || path.find(WIDE('\0')) != WStringView::npos) return std::nullopt;

    // The long-path prefix "\\?\" only lifts the length limit; what follows is a plain path.
    constexpr WStringView kLongPrefix = WIDE("\\\\?\\");
    if (path.substr(0, kLongPrefix.size()) == kLongPrefix) path.remove_prefix(kLongPrefix.size());

    bool absolute = false;
    if (path.size() >= 2 && IsLetter(path[0]) && path[1] == WIDE(':')) {
        // Only drive Z: exists: "C:\x" gives nullopt.
        if (path[0] != WIDE('Z') && path[0] != WIDE('z')) return std::nullopt;
        path.remove_prefix(2);
        // "Z:x" is relative to the current folder of drive Z:, which is the working folder.
        absolute = !path.empty() && IsSeparator(path[0]);
    } else if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        return std::nullopt;  // a network share
    } else {
        absolute = IsSeparator(path[0]);
    }

    std::vector<WStringView> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || IsSeparator(path[i])) {
            // Empty parts are dropped, so "Z:\a\\b\" becomes "/a/b".
            if (i > start) parts.push_back(path.substr(start, i - start));
            start = i + 1;
        }
    }

    WString joined = absolute ? WIDE("/") : WIDE("");
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) joined += WIDE('/');
        joined += parts[i];
    }
    if (joined.empty()) return std::string(".");  // "Z:" alone: the working folder
    return text::ToUtf8(joined);
}

WString FromHostPath(std::string_view hostPath) {
    WString result;
    WString converted = text::FromUtf8(hostPath);
    if (!converted.empty() && converted[0] == WIDE('/')) result = WIDE("Z:");
    bool lastWasSeparator = false;
    for (WCHAR c : converted) {
        if (c == WIDE('/')) {
            if (lastWasSeparator) continue;
            result += WIDE('\\');
            lastWasSeparator = true;
        } else {
            result += c;
            lastWasSeparator = false;
        }
    }
    // A trailing backslash goes, "/tmp/" giving "Z:\tmp", except on the root, where "/" stays
    // "Z:\".
    if (result.size() > 1 && result.back() == WIDE('\\') && result != WIDE("Z:\\")) result.pop_back();
    return result;
}
