// What the simulated engine understands of HTML: elements with their attributes, text and
// markup, read the way an HTML parser reads them (character references resolved, unquoted
// and unterminated values, elements closed by their end tags or by the end of the text).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/engine.h"

namespace sim {

// Every element of the markup in document order.
std::vector<platform::ElementData> ParseElements(WStringView html);
// Text with its character references resolved (&amp; &#38; &#x26; and the like).
WString ResolveCharacterReferences(WStringView text, bool inAttribute);

struct DocumentParts {
    WString title;
    std::optional<WString> body;  // the markup inside <body>; absent without one
};
DocumentParts SplitDocument(WStringView html);

}  // namespace sim
