/*
 * Splits window.open feature text into name or name=value items separated by commas, semicolons or
 * whitespace, with names and values lowercased. It records which geometry features were given a
 * value, whether any named feature appeared at all, and the menubar request.
 */
#include "window_open_features.h"

#include <string>

namespace platform::desktop {
namespace {

bool IsSeparator(char c) { return c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ';'; }

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

GivenGeometry GeometryGivenIn(std::string_view features) {
    GivenGeometry given;
    std::size_t i = 0;
    while (i < features.size()) {
        while (i < features.size() && IsSeparator(features[i])) ++i;
        std::size_t start = i;
        while (i < features.size() && !IsSeparator(features[i]) && features[i] != '=') ++i;
        std::string name = Lower(features.substr(start, i - start));
        while (i < features.size() && (features[i] == ' ' || features[i] == '\t')) ++i;
        bool hasValue = i < features.size() && features[i] == '=';
        std::string value;
        if (hasValue) {
            ++i;
            while (i < features.size() && (features[i] == ' ' || features[i] == '\t')) ++i;
            std::size_t valueStart = i;
            while (i < features.size() && !IsSeparator(features[i])) ++i;
            value = Lower(features.substr(valueStart, i - valueStart));
        }
        // An item such as "=5" has an empty name, so it counts as no feature at all.
        if (!name.empty()) given.anyFeatures = true;
        // A bar named alone, or with yes, 1 or true, is asked for; any other value is not.
        if (name == "menubar") given.menuBar = !hasValue || value == "yes" || value == "1" || value == "true";
        // A size or position without a value is no size or position.
        if (!hasValue) continue;
        // Only the presence of '=' counts, not the value: "TOP=" sets top, while a bare "width"
        // does not set width.
        if (name == "left" || name == "screenx") given.left = true;
        else if (name == "top" || name == "screeny") given.top = true;
        else if (name == "width" || name == "innerwidth") given.width = true;
        else if (name == "height" || name == "innerheight") given.height = true;
    }
    return given;
}

}  // namespace platform::desktop
