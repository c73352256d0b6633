/*
 * Converts between the stored bookmark text and a list. ParseBookmarkText walks the separators and
 * records each entry's span and any unterminated tail. AddBookmarkToText rejects a duplicate first
 * by substring search, then through the parse. RemoveBookmarkFromText erases the span of the first
 * entry that matches. The stored text is only ever appended to or cut by a span, never rewritten.
 */
#include "settings/bookmark_encoding.h"

#include <algorithm>

namespace {

// The separator's 3 characters plus the blank after it: the distance from a separator's start to
// the next field.
constexpr std::size_t kSeparatorAndBlank = kBookmarkSeparator.size() + 1;

// Text of length end - start - 1 from start (the character before end is the blank that joins
// a field to its separator); empty when that length is not positive.
WStringView FieldBefore(WStringView text, std::size_t start, std::size_t end) {
    // Start 4 with end 5 leaves a length of 0, so the result is empty.
    if (end <= start + 1) return {};
    return text.substr(start, end - start - 1);
}

}  // namespace

WString BookmarkEntryText(WStringView name, WStringView url) {
    WString entry;
    entry.reserve(name.size() + url.size() + 2 * kBookmarkSeparator.size() + 5);
    entry += WIDE(' ');
    entry += name;
    entry += WIDE(' ');
    entry += kBookmarkSeparator;
    entry += WIDE(' ');
    entry += url;
    entry += WIDE(' ');
    entry += kBookmarkSeparator;
    entry += WIDE(' ');
    return entry;
}

WString BookmarkSearchKey(WStringView name, WStringView url) {
    const WString entry = BookmarkEntryText(name, url);
    return entry.substr(1, entry.size() - 2);
}

ParsedBookmarkText ParseBookmarkText(WStringView text) {
    ParsedBookmarkText result;
    std::size_t start = 0;
    std::size_t separator = text.find(kBookmarkSeparator);
    while (separator != WStringView::npos) {
        const WStringView name = FieldBefore(text, start, separator);
        const std::size_t urlStart = separator + kSeparatorAndBlank;
        const std::size_t urlEnd = text.find(kBookmarkSeparator, urlStart);  // npos past the end
        if (urlEnd == WStringView::npos) {
            // urlStart can lie past the end when the text stops right after a separator, and
            // substr would throw there.
            WStringView url = urlStart < text.size() ? text.substr(urlStart) : WStringView{};
            // Only the one joining blank is removed; any others stay in the url.
            if (!url.empty() && url.back() == WIDE(' ')) url.remove_suffix(1);
            result.bookmarks.push_back(Bookmark{WString(name), WString(url)});
            // The unterminated entry's span runs to the end of the text, so removing it drops the
            // whole tail.
            result.spans.push_back({start, text.size()});
            result.unterminatedEntryStart = start;
            break;
        }
        result.bookmarks.push_back(
            Bookmark{WString(name), WString(FieldBefore(text, urlStart, urlEnd))});
        // The min clamps the end when the text stops right after the closing separator, without
        // its trailing blank.
        result.spans.push_back({start, std::min(urlEnd + kSeparatorAndBlank, text.size())});
        // Text after this point that holds no separator ends the loop and is ignored.
        start = urlEnd + kSeparatorAndBlank;
        separator = text.find(kBookmarkSeparator, start);
    }
    return result;
}

BookmarkList ParseBookmarkList(WStringView text) { return ParseBookmarkText(text).bookmarks; }

namespace {

bool IsUnterminatedLastEntry(const ParsedBookmarkText& parsed, WStringView name, WStringView url) {
    // back() is valid here: unterminatedEntryStart is set only right after a bookmark is pushed.
    return parsed.unterminatedEntryStart.has_value() && parsed.bookmarks.back().name == name &&
           parsed.bookmarks.back().url == url;
}

}  // namespace

std::optional<WString> AddBookmarkToText(WStringView text, WStringView name,
                                                WStringView url) {
    // The unterminated last entry has no closing separator, so this search cannot see it; the
    // parse below catches it.
    if (text.find(BookmarkSearchKey(name, url)) != WStringView::npos) return std::nullopt;
    const ParsedBookmarkText parsed = ParseBookmarkText(text);
    if (IsUnterminatedLastEntry(parsed, name, url)) return std::nullopt;

    WString result(text);
    if (parsed.unterminatedEntryStart) {
        if (result.empty() || result.back() != WIDE(' ')) result += WIDE(' ');
        result += kBookmarkSeparator;
    }
    result += BookmarkEntryText(name, url);
    return result;
}

std::optional<WString> RemoveBookmarkFromText(WStringView text, WStringView name,
                                                     WStringView url) {
    const ParsedBookmarkText parsed = ParseBookmarkText(text);
    for (std::size_t i = 0; i < parsed.bookmarks.size(); ++i) {
        if (parsed.bookmarks[i].name != name || parsed.bookmarks[i].url != url) continue;
        WString result(text);
        // Only the first matching entry is erased, since the function returns at once.
        result.erase(parsed.spans[i].start, parsed.spans[i].end - parsed.spans[i].start);
        return result;
    }
    return std::nullopt;
}
