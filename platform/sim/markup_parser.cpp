/*
 * Turns HTML text into a flat list of element records, in document order, for the simulated
 * engine, and resolves character references. Parser walks the text once with a cursor. It skips
 * comments and declarations, makes a record at each start tag, and keeps a stack of the elements
 * still open. Text goes into the innerText of every open element, and an end tag cuts the
 * innerHtml of each element it closes out of the source. SplitDocument runs the parser only to
 * find the title, then cuts the body out of the raw text.
 */
#include "markup_parser.h"

#include <algorithm>

namespace sim {
namespace {

// Only ASCII letters change case, so a name with other letters keeps them as written.
WCHAR LowerAscii(WCHAR c) { return c >= WIDE('A') && c <= WIDE('Z') ? static_cast<WCHAR>(c - WIDE('A') + WIDE('a')) : c; }
WCHAR UpperAscii(WCHAR c) { return c >= WIDE('a') && c <= WIDE('z') ? static_cast<WCHAR>(c - WIDE('a') + WIDE('A')) : c; }
bool IsSpace(WCHAR c) { return c == WIDE(' ') || c == WIDE('\t') || c == WIDE('\n') || c == WIDE('\r') || c == WIDE('\f'); }
bool IsAsciiAlpha(WCHAR c) { return (c >= WIDE('a') && c <= WIDE('z')) || (c >= WIDE('A') && c <= WIDE('Z')); }
bool IsAsciiAlnum(WCHAR c) { return IsAsciiAlpha(c) || (c >= WIDE('0') && c <= WIDE('9')); }

WString Lower(WStringView text) {
    WString out(text);
    std::transform(out.begin(), out.end(), out.begin(), LowerAscii);
    return out;
}
WString Upper(WStringView text) {
    WString out(text);
    std::transform(out.begin(), out.end(), out.begin(), UpperAscii);
    return out;
}

// Finds needle (ASCII, lower case) in haystack without regard to case.
std::size_t FindIgnoringCase(WStringView haystack, WStringView needle, std::size_t from) {
    // Only the haystack is lowered, so a needle with an upper-case letter never matches. An empty
    // needle, or a start past the last fit, gives npos.
    if (needle.empty() || haystack.size() < needle.size()) return WStringView::npos;
    for (std::size_t i = from; i + needle.size() <= haystack.size(); ++i) {
        bool same = true;
        for (std::size_t j = 0; j < needle.size() && same; ++j) same = LowerAscii(haystack[i + j]) == needle[j];
        if (same) return i;
    }
    return WStringView::npos;
}

void AppendCodePoint(WString& out, char32_t c) {
    // NUL, surrogate halves and values past U+10FFFF all become U+FFFD.
    if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x10000) {
        out += static_cast<WCHAR>(c);
    } else {
        // Example: U+1F600 gives 0xF600 here, then 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 =
        // 0xDE00.
        c -= 0x10000;
        out += static_cast<WCHAR>(0xD800 + (c >> 10));
        out += static_cast<WCHAR>(0xDC00 + (c & 0x3FF));
    }
}

struct NamedReference {
    WStringView name;
    WCHAR value;
    bool legacy;  // also recognised without its semicolon
};
// Example: "&amp" without a semicolon still gives "&", but "&apos" without one stays as text.
constexpr NamedReference kNamed[] = {
    {WIDE("amp"), WIDE('&'), true},     {WIDE("lt"), WIDE('<'), true},       {WIDE("gt"), WIDE('>'), true},  {WIDE("quot"), WIDE('"'), true},
    {WIDE("apos"), WIDE('\''), false},  {WIDE("nbsp"), WIDE('\u00A0'), true}, {WIDE("copy"), WIDE('\u00A9'), true}, {WIDE("reg"), WIDE('\u00AE'), true},
};

// A void element is never pushed on the open stack, so it gets no text and needs no end tag.
bool IsVoidElement(WStringView tag) {
    static constexpr WStringView kVoid[] = {WIDE("area"), WIDE("base"), WIDE("br"),    WIDE("col"),  WIDE("embed"), WIDE("hr"),  WIDE("img"),
                                                    WIDE("input"), WIDE("link"), WIDE("meta"), WIDE("param"), WIDE("source"), WIDE("track"), WIDE("wbr")};
    return std::find(std::begin(kVoid), std::end(kVoid), tag) != std::end(kVoid);
}

// The content of these elements is not parsed as markup; it runs to the matching end tag.
bool IsRawText(WStringView tag) {
    return tag == WIDE("script") || tag == WIDE("style") || tag == WIDE("title") || tag == WIDE("textarea");
}

// index points into elements_; tag is lower case; contentStart is the offset just past the start
// tag, where innerHtml begins.
struct OpenElement {
    std::size_t index;
    WString tag;
    std::size_t contentStart;
};

class Parser {
public:
    explicit Parser(WStringView html) : html_(html) {}

    std::vector<platform::ElementData> Run() {
        while (pos_ < html_.size()) {
            if (html_[pos_] == WIDE('<') && TryMarkup()) continue;
            // The search starts one past pos_ so that a lone "<" which TryMarkup refused becomes
            // part of the text.
            std::size_t next = html_.find(WIDE('<'), pos_ + 1);
            if (next == WStringView::npos) next = html_.size();
            AddText(ResolveCharacterReferences(html_.substr(pos_, next - pos_), false));
            pos_ = next;
        }
        // An element never closed takes everything to the end of the text as its innerHtml.
        for (const OpenElement& open : stack_) elements_[open.index].innerHtml = WString(html_.substr(open.contentStart));
        return std::move(elements_);
    }

private:
    // Text counts for every open element, so an ancestor's innerText includes its descendants'
    // text.
    void AddText(const WString& text) {
        for (const OpenElement& open : stack_) *elements_[open.index].innerText += text;
    }

    // The cases are tried in order, and the comment test must come before the "<!" test.
    bool TryMarkup() {
        WStringView rest = html_.substr(pos_);
        if (rest.substr(0, 4) == WIDE("<!--")) {
            std::size_t end = html_.find(WIDE("-->"), pos_ + 4);
            pos_ = end == WStringView::npos ? html_.size() : end + 3;
            return true;
        }
        // Doctypes, other declarations and processing instructions are skipped through the next
        // ">".
        if (rest.size() >= 2 && (rest[1] == WIDE('!') || rest[1] == WIDE('?'))) {
            std::size_t end = html_.find(WIDE('>'), pos_);
            pos_ = end == WStringView::npos ? html_.size() : end + 1;
            return true;
        }
        if (rest.size() >= 3 && rest[1] == WIDE('/') && IsAsciiAlpha(rest[2])) {
            EndTag();
            return true;
        }
        if (rest.size() >= 2 && IsAsciiAlpha(rest[1])) {
            StartTag();
            return true;
        }
        return false;  // a lone "<" is text
    }

    WString TagName() {
        std::size_t start = pos_;
        while (pos_ < html_.size() && !IsSpace(html_[pos_]) && html_[pos_] != WIDE('/') && html_[pos_] != WIDE('>')) ++pos_;
        return Lower(html_.substr(start, pos_ - start));
    }

    void EndTag() {
        // tagStart is the offset of "</", where the closed elements' innerHtml ends.
        pos_ += 2;
        std::size_t tagStart = pos_ - 2;
        WString tag = TagName();
        std::size_t close = html_.find(WIDE('>'), pos_);
        pos_ = close == WStringView::npos ? html_.size() : close + 1;
        auto match = std::find_if(stack_.rbegin(), stack_.rend(), [&](const OpenElement& e) { return e.tag == tag; });
        if (match == stack_.rend()) return;  // a stray end tag is ignored
        // Example: with the stack html, body, div, span, "</div>" matches at index 2. rend() -
        // match is 3, so keep is 2, and both div and span are closed here.
        std::size_t keep = static_cast<std::size_t>(stack_.rend() - match) - 1;
        for (std::size_t i = keep; i < stack_.size(); ++i)
            elements_[stack_[i].index].innerHtml = WString(html_.substr(stack_[i].contentStart, tagStart - stack_[i].contentStart));
        stack_.resize(keep);
    }

    void StartTag() {
        ++pos_;
        WString tag = TagName();
        platform::ElementData element;
        element.tagName = Upper(tag);
        // Both start as empty values, so AddText can append through them without a check.
        element.innerText.emplace();
        element.innerHtml.emplace();
        ReadAttributes(element);
        for (const auto& [name, value] : element.attributes)
            if (name == WIDE("id")) {
                element.id = value;
                break;
            }
        std::size_t index = elements_.size();
        elements_.push_back(std::move(element));
        if (IsVoidElement(tag)) return;
        if (IsRawText(tag)) {
            // tag is already lower case from TagName, as FindIgnoringCase needs.
            std::size_t end = FindIgnoringCase(html_, WIDE("</") + tag, pos_);
            if (end == WStringView::npos) end = html_.size();
            WStringView raw = html_.substr(pos_, end - pos_);
            platform::ElementData& e = elements_[index];
            e.innerHtml = WString(raw);
            // Script and style keep their content raw; title and textarea resolve references and
            // add their text to their ancestors.
            e.innerText = tag == WIDE("title") || tag == WIDE("textarea") ? ResolveCharacterReferences(raw, false) : WString(raw);
            if (tag == WIDE("title") || tag == WIDE("textarea")) AddText(*e.innerText);
            // pos_ moves past the end tag's ">", or to the end of the text when the end tag is
            // missing.
            std::size_t close = end == html_.size() ? end : html_.find(WIDE('>'), end);
            pos_ = close == WStringView::npos ? html_.size() : std::min(html_.size(), close + 1);
            return;
        }
        // Only elements that can hold content are pushed, with their content starting where the
        // attributes ended.
        stack_.push_back({index, tag, pos_});
    }

    void ReadAttributes(platform::ElementData& element) {
        while (pos_ < html_.size()) {
            while (pos_ < html_.size() && (IsSpace(html_[pos_]) || html_[pos_] == WIDE('/'))) ++pos_;
            if (pos_ >= html_.size()) return;
            if (html_[pos_] == WIDE('>')) {
                ++pos_;
                return;
            }
            // A name runs to a blank, "/", ">" or "="; a leading "=" belongs to the name.
            std::size_t start = pos_++;
            while (pos_ < html_.size() && !IsSpace(html_[pos_]) && html_[pos_] != WIDE('/') && html_[pos_] != WIDE('>') &&
                   html_[pos_] != WIDE('='))
                ++pos_;
            // Attribute names are lowered, so later lookups such as "id" match any case.
            WString name = Lower(html_.substr(start, pos_ - start));
            WString value;
            std::size_t look = pos_;
            while (look < html_.size() && IsSpace(html_[look])) ++look;
            // Blanks may stand on both sides of "="; without "=" the attribute keeps an empty
            // value.
            if (look < html_.size() && html_[look] == WIDE('=')) {
                pos_ = look + 1;
                while (pos_ < html_.size() && IsSpace(html_[pos_])) ++pos_;
                if (pos_ < html_.size() && (html_[pos_] == WIDE('"') || html_[pos_] == WIDE('\''))) {
                    WCHAR quote = html_[pos_++];
                    // A missing closing quote makes the value run to the end of the text.
                    std::size_t end = html_.find(quote, pos_);
                    if (end == WStringView::npos) end = html_.size();
                    value = ResolveCharacterReferences(html_.substr(pos_, end - pos_), true);
                    pos_ = std::min(html_.size(), end + 1);
                } else {
                    std::size_t valueStart = pos_;
                    while (pos_ < html_.size() && !IsSpace(html_[pos_]) && html_[pos_] != WIDE('>')) ++pos_;
                    value = ResolveCharacterReferences(html_.substr(valueStart, pos_ - valueStart), true);
                }
            }
            // The first of two attributes with the same name wins.
            bool seen = std::any_of(element.attributes.begin(), element.attributes.end(),
                                    [&](const auto& a) { return a.first == name; });
            if (!seen) element.attributes.emplace_back(std::move(name), std::move(value));
        }
    }

    WStringView html_;
    std::size_t pos_ = 0;
    std::vector<platform::ElementData> elements_;
    std::vector<OpenElement> stack_;
};

}  // namespace

// Numeric references take decimal or hex digits with an optional semicolon; named ones come only
// from kNamed.
WString ResolveCharacterReferences(WStringView text, bool inAttribute) {
    WString out;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != WIDE('&')) {
            out += text[i++];
            continue;
        }
        std::size_t j = i + 1;
        if (j < text.size() && text[j] == WIDE('#')) {
            bool hex = j + 1 < text.size() && (text[j + 1] == WIDE('x') || text[j + 1] == WIDE('X'));
            std::size_t digits = j + (hex ? 2 : 1), k = digits;
            char32_t value = 0;
            while (k < text.size()) {
                WCHAR c = text[k];
                int d = c >= WIDE('0') && c <= WIDE('9') ? c - WIDE('0')
                        : hex && c >= WIDE('a') && c <= WIDE('f') ? c - WIDE('a') + 10
                        : hex && c >= WIDE('A') && c <= WIDE('F') ? c - WIDE('A') + 10
                                                          : -1;
                if (d < 0) break;
                // Accumulation stops once the value passes U+10FFFF, which keeps it within
                // char32_t; AppendCodePoint then turns it into U+FFFD.
                if (value <= 0x10FFFF) value = value * (hex ? 16 : 10) + static_cast<char32_t>(d);
                ++k;
            }
            // Only the "&" is copied here, and the rest of the text is read again as ordinary
            // characters.
            if (k == digits) {  // "&#" without digits is text
                out += text[i++];
                continue;
            }
            AppendCodePoint(out, value);
            i = k < text.size() && text[k] == WIDE(';') ? k + 1 : k;
            continue;
        }
        std::size_t k = j;
        while (k < text.size() && IsAsciiAlnum(text[k])) ++k;
        WStringView name = text.substr(j, k - j);
        bool semicolon = k < text.size() && text[k] == WIDE(';');
        const NamedReference* found = nullptr;
        // The run of letters and digits must equal a table name exactly, so "&ampx" matches
        // nothing.
        for (const NamedReference& r : kNamed)
            if (r.name == name) found = &r;
        // Without its semicolon, only a legacy name counts, and in an attribute not before
        // a letter, digit or "=".
        bool usable = found && (semicolon || (found->legacy && !(inAttribute && k < text.size() && text[k] == WIDE('='))));
        if (!usable) {
            out += text[i++];
            continue;
        }
        out += found->value;
        i = semicolon ? k + 1 : k;
    }
    return out;
}

std::vector<platform::ElementData> ParseElements(WStringView html) { return Parser(html).Run(); }

// The title is the innerText of the first TITLE element, with its references resolved; the body is
// cut from the raw text, not from the parsed elements.
DocumentParts SplitDocument(WStringView html) {
    DocumentParts parts;
    for (const platform::ElementData& e : ParseElements(html))
        if (e.tagName == WIDE("TITLE")) {
            parts.title = e.innerText.value_or(WIDE(""));
            break;
        }
    std::size_t open = FindIgnoringCase(html, WIDE("<body"), 0);
    if (open == WStringView::npos) return parts;
    std::size_t start = html.find(WIDE('>'), open);
    // With "<body" but no ">" after it, the body stays absent.
    if (start == WStringView::npos) return parts;
    std::size_t end = FindIgnoringCase(html, WIDE("</body"), start);
    if (end == WStringView::npos) end = html.size();
    // An unclosed body runs to the end of the text.
    parts.body = WString(html.substr(start + 1, end - start - 1));
    return parts;
}

}  // namespace sim
