/*
 * Holds the page-side packing function and its host-side reader: the page joins each script's
 * source address and text as length-prefixed fields, and UnpackScripts reads the fields back in
 * pairs until the text is used up, rejecting the whole string on any malformed field.
 */
#include "packed_scripts.h"

namespace platform::desktop {

const char kPackScriptsFunction[] = R"JS(function (scripts) {
    // Lone surrogates become replacement characters first, as the crossing would make
    // them anyway, so that the lengths count what arrives.
    var lone = /[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/g;
    var field = function (value) {
      if (value === null || value === undefined) return '-';
      value = String(value).replace(lone, '\ufffd');
      return value.length + ':' + value;
    };
    var packed = [];
    for (var i = 0; i < scripts.length; ++i) {
      var script = scripts[i];
      packed.push(field(script.hasAttribute('src') ? script.src : null), field(script.text));
    }
    return packed.join('');
  })JS";

namespace {

// One field at the front of text, which it then leaves behind; false when malformed.
bool TakeField(WStringView& text, std::optional<WString>& field) {
    if (text.empty()) return false;
    if (text.front() == WIDE('-')) {
        field.reset();
        text.remove_prefix(1);
        return true;
    }
    // Digits build up the length; the check after each digit stops a long run of digits from
    // overflowing, since a length above the remaining text can never be met.
    std::size_t length = 0, digits = 0;
    while (digits < text.size() && text[digits] >= WIDE('0') && text[digits] <= WIDE('9')) {
        length = length * 10 + static_cast<std::size_t>(text[digits] - WIDE('0'));
        if (length > text.size()) return false;  // longer than all there is
        ++digits;
    }
    // For "3:abc", digits is 1 and length is 3, and "abc" is left after the colon; no digit or no
    // colon fails.
    if (digits == 0 || digits >= text.size() || text[digits] != WIDE(':')) return false;
    text.remove_prefix(digits + 1);
    if (length > text.size()) return false;
    field.emplace(text.substr(0, length));
    text.remove_prefix(length);
    return true;
}

}  // namespace

std::optional<std::vector<ScriptData>> UnpackScripts(WStringView text) {
    std::vector<ScriptData> scripts;
    while (!text.empty()) {
        ScriptData script;
        // A source field with no text field after it fails the whole string, so an odd number of
        // fields gives nothing.
        if (!TakeField(text, script.src) || !TakeField(text, script.text)) return std::nullopt;
        scripts.push_back(std::move(script));
    }
    return scripts;
}

}  // namespace platform::desktop
