// The text form of the bookmark list: entry text, parsing, and the add and remove edits on it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "crt/crt.h"
#include "settings/bookmark_encoding.h"

namespace {

// Converts wide text to UTF-8 for failure messages and for Describe.
std::string Utf8(WStringView text) { return text::ToUtf8(text); }

// Same "(name | url)" rendering as in the settings tests, so parsed lists compare as strings.
std::string Describe(const BookmarkList& list) {
    std::string out;
    for (const Bookmark& b : list) {
        out += '(';
        out += Utf8(b.name);
        out += " | ";
        out += Utf8(b.url);
        out += ')';
    }
    return out;
}

TEST(BookmarkEntryTextTest, IsFiveBlanksAndTwoSeparatorsAroundTheFields) {
    EXPECT_EQ(BookmarkEntryText(WIDE("N1"), WIDE("U1")), WIDE(" N1 \\-\\ U1 \\-\\ "));
    EXPECT_EQ(BookmarkEntryText(WIDE(""), WIDE("")), WIDE("  \\-\\  \\-\\ "));
    EXPECT_EQ(BookmarkSearchKey(WIDE("N1"), WIDE("U1")), WIDE("N1 \\-\\ U1 \\-\\"));
    // Nothing is escaped.
    EXPECT_EQ(BookmarkEntryText(WIDE("a \\-\\ b"), WIDE("\"<x>\"")), WIDE(" a \\-\\ b \\-\\ \"<x>\" \\-\\ "));
}

struct ParseCase {
    const char* what;
    WString text;
    BookmarkList expected;
};

// Lets gtest name each parameter by its description instead of printing its bytes.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.what; }

class BookmarkParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(BookmarkParseTest, SplitsTheTextAtItsSeparators) {
    const ParseCase& c = GetParam();
    EXPECT_EQ(Describe(ParseBookmarkList(c.text)), Describe(c.expected)) << c.what;
}

// Each separator ends a field: text before the first is a name and before the second a url, with
// one joining blank trimmed on each side. Blanks at the very start stay in the first name,
// trailing text with no separator is dropped unless it is the url of an entry already named, and a
// cut separator counts as plain text.
INSTANTIATE_TEST_SUITE_P(
    Cases, BookmarkParseTest,
    ::testing::Values(
        ParseCase{"empty text", WIDE(""), {}},
        ParseCase{"text without a separator", WIDE("just some text"), {}},
        ParseCase{"one entry as the settings file gives it back", WIDE("N1 \\-\\ U1 \\-\\"), {{WIDE("N1"), WIDE("U1")}}},
        ParseCase{"two entries as read back (final blank stripped)", WIDE("N1 \\-\\ U1 \\-\\ N2 \\-\\ U2 \\-\\"),
                  {{WIDE("N1"), WIDE("U1")}, {WIDE("N2"), WIDE("U2")}}},
        ParseCase{"as stored, with the outer blanks", WIDE(" N1 \\-\\ U1 \\-\\ N2 \\-\\ U2 \\-\\ "),
                  {{WIDE(" N1"), WIDE("U1")}, {WIDE("N2"), WIDE("U2")}}},
        ParseCase{"blanks, quotes and brackets inside fields",
                  WIDE("My \"big\" <page> \\-\\ https://a.test/?q=\"x y\" \\-\\"),
                  {{WIDE("My \"big\" <page>"), WIDE("https://a.test/?q=\"x y\"")}}},
        ParseCase{"empty name and url", WIDE(" \\-\\  \\-\\"), {{WIDE(""), WIDE("")}}},
        ParseCase{"separator at the very start gives an empty name", WIDE("\\-\\ U \\-\\"), {{WIDE(""), WIDE("U")}}},
        ParseCase{"a separator inside a name shifts the fields",
                  WIDE("a \\-\\ b \\-\\ U \\-\\ N2 \\-\\ U2 \\-\\"), {{WIDE("a"), WIDE("b")}, {WIDE("U"), WIDE("N2")}, {WIDE("U2"), WIDE("")}}},
        ParseCase{"unterminated last entry keeps the text after its separator as url",
                  WIDE("N1 \\-\\ U1 \\-\\ N2 \\-\\ https://cut.te"), {{WIDE("N1"), WIDE("U1")}, {WIDE("N2"), WIDE("https://cut.te")}}},
        ParseCase{"unterminated last entry drops one joining blank", WIDE("N1 \\-\\ U1  "), {{WIDE("N1"), WIDE("U1 ")}}},
        ParseCase{"unterminated right after the separator gives an empty url", WIDE("N1 \\-\\ U1 \\-\\ N2 \\-\\"),
                  {{WIDE("N1"), WIDE("U1")}, {WIDE("N2"), WIDE("")}}},
        ParseCase{"text after the last entry without a separator is not an entry", WIDE("N1 \\-\\ U1 \\-\\ trailing"),
                  {{WIDE("N1"), WIDE("U1")}}},
        ParseCase{"a lone separator", WIDE("\\-\\"), {{WIDE(""), WIDE("")}}},
        ParseCase{"a cut separator is plain text", WIDE("N1 \\-"), {}}));

// ---- Adding -------------------------------------------------------------------------

struct EditCase {
    // Shared by the add and remove suites: before is the stored text, name and url the entry,
    // after the text to write.
    const char* what;
    WString before;
    WString name;
    WString url;
    std::optional<WString> after;  // nothing: refused, nothing to write
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.what; }

class BookmarkAddTest : public ::testing::TestWithParam<EditCase> {};

// Adding searches the text for the key and appends the entry text only if it is absent; into empty
// text that means both outer blanks, and after read text the entry's own leading blank joins it to
// the last separator.
TEST_P(BookmarkAddTest, AppendsTheEntryUnlessItsKeyIsThere) {
    const EditCase& c = GetParam();
    EXPECT_EQ(AddBookmarkToText(c.before, c.name, c.url), c.after) << c.what;
}

// An unterminated last entry is first closed with a separator, with a blank before it only if the
// text does not already end in one, and that entry's own key then counts as present.
INSTANTIATE_TEST_SUITE_P(
    Cases, BookmarkAddTest,
    ::testing::Values(
        EditCase{"first entry is written with both outer blanks", WIDE(""), WIDE("N1"), WIDE("U1"), WIDE(" N1 \\-\\ U1 \\-\\ ")},
        EditCase{"appended to what was read", WIDE("N1 \\-\\ U1 \\-\\"), WIDE("N2"), WIDE("U2"),
                 WIDE("N1 \\-\\ U1 \\-\\ N2 \\-\\ U2 \\-\\ ")},
        EditCase{"the same entry again is refused", WIDE("N1 \\-\\ U1 \\-\\"), WIDE("N1"), WIDE("U1"), std::nullopt},
        EditCase{"a name that is the tail of an existing name with the same url counts as present",
                 WIDE("A B \\-\\ U \\-\\"), WIDE("B"), WIDE("U"), std::nullopt},
        EditCase{"the search is case-sensitive", WIDE("N1 \\-\\ U1 \\-\\"), WIDE("n1"), WIDE("U1"),
                 WIDE("N1 \\-\\ U1 \\-\\ n1 \\-\\ U1 \\-\\ ")},
        EditCase{"same name, other url", WIDE("N \\-\\ U1 \\-\\"), WIDE("N"), WIDE("U2"), WIDE("N \\-\\ U1 \\-\\ N \\-\\ U2 \\-\\ ")},
        EditCase{"same url, other name", WIDE("N1 \\-\\ U \\-\\"), WIDE("N2"), WIDE("U"), WIDE("N1 \\-\\ U \\-\\ N2 \\-\\ U \\-\\ ")},
        EditCase{"an unterminated last entry is closed before the new one",
                 WIDE("N1 \\-\\ U1 \\-\\ N2 \\-\\ U2"), WIDE("N3"), WIDE("U3"),
                 WIDE("N1 \\-\\ U1 \\-\\ N2 \\-\\ U2 \\-\\ N3 \\-\\ U3 \\-\\ ")},
        EditCase{"an unterminated entry ending in a blank is closed without another blank", WIDE("N2 \\-\\ U2 "),
                 WIDE("N3"), WIDE("U3"), WIDE("N2 \\-\\ U2 \\-\\ N3 \\-\\ U3 \\-\\ ")},
        EditCase{"the unterminated last entry itself counts as present", WIDE("N1 \\-\\ U1 \\-\\ N2 \\-\\ U2"), WIDE("N2"),
                 WIDE("U2"), std::nullopt}));

// Closing a cut entry must not change how it parses: the cut texts cover a url with and without a
// trailing blank, an empty url, and a cut entry after a complete one.
TEST(BookmarkAddTest, AClosedUnterminatedEntryReadsBackAsItWasShown) {
    const WString cut[] = {WIDE("N2 \\-\\ U2"), WIDE("N2 \\-\\ U2 "), WIDE("N2 \\-\\"), WIDE("N2 \\-\\ "), WIDE("X \\-\\ Y \\-\\ N2 \\-\\")};
    for (const WString& text : cut) {
        const BookmarkList shown = ParseBookmarkList(text);
        const std::optional<WString> added = AddBookmarkToText(text, WIDE("N3"), WIDE("U3"));
        ASSERT_TRUE(added) << Utf8(text);
        BookmarkList expected = shown;
        expected.push_back({WIDE("N3"), WIDE("U3")});
        EXPECT_EQ(Describe(ParseBookmarkList(*added)), Describe(expected)) << Utf8(text);
    }
}

// ---- Removing -----------------------------------------------------------------------

class BookmarkRemoveTest : public ::testing::TestWithParam<EditCase> {};

// Removal deletes the entry's key and the blank after it; when the key ends the text, the blank
// before it stays at the end.
TEST_P(BookmarkRemoveTest, DeletesTheKeyAndTheBlankAfterIt) {
    const EditCase& c = GetParam();
    EXPECT_EQ(RemoveBookmarkFromText(c.before, c.name, c.url), c.after) << c.what;
}

// Three entries as the settings file gives them back, without outer blanks.
const WString kThree = WIDE("N1 \\-\\ U1 \\-\\ N2 \\-\\ U2 \\-\\ N3 \\-\\ U3 \\-\\");

// A registry-form entry is removed with its name's leading blank, an unterminated entry is matched
// without its closing separator, and removing the only entry leaves empty text.
INSTANTIATE_TEST_SUITE_P(
    Cases, BookmarkRemoveTest,
    ::testing::Values(EditCase{"first", kThree, WIDE("N1"), WIDE("U1"), WIDE("N2 \\-\\ U2 \\-\\ N3 \\-\\ U3 \\-\\")},
                      EditCase{"middle", kThree, WIDE("N2"), WIDE("U2"), WIDE("N1 \\-\\ U1 \\-\\ N3 \\-\\ U3 \\-\\")},
                      EditCase{"last: only what remains is deleted", kThree, WIDE("N3"), WIDE("U3"),
                               WIDE("N1 \\-\\ U1 \\-\\ N2 \\-\\ U2 \\-\\ ")},
                      EditCase{"not present", kThree, WIDE("N4"), WIDE("U4"), std::nullopt},
                      EditCase{"name present with another url", kThree, WIDE("N1"), WIDE("U2"), std::nullopt},
                      EditCase{"the only entry, as stored in the registry", WIDE(" N1 \\-\\ U1 \\-\\ "), WIDE(" N1"),
                               WIDE("U1"), WIDE("")},
                      EditCase{"the unterminated last entry", WIDE("N1 \\-\\ U1 \\-\\ N2 \\-\\ U2"), WIDE("N2"), WIDE("U2"),
                               WIDE("N1 \\-\\ U1 \\-\\ ")},
                      EditCase{"the unterminated only entry", WIDE("N2 \\-\\ U2"), WIDE("N2"), WIDE("U2"), WIDE("")},
                      // After the entry between them was removed, the tail of one url and the
                      // next name read like the key of a later entry; that entry goes, not the
                      // text across the other two.
                      EditCase{"an entry whose key also runs across two others",
                               WIDE("Portal \\-\\ https://x.example/news \\-\\ Weather \\-\\ https://w.example \\-\\ ")
                               WIDE("news \\-\\ Weather \\-\\"),
                               WIDE("news"), WIDE("Weather"),
                               WIDE("Portal \\-\\ https://x.example/news \\-\\ Weather \\-\\ https://w.example \\-\\ ")},
                      // The settings file strips the blank before a first name that is empty.
                      EditCase{"a first entry with an empty name", WIDE("\\-\\ U1 \\-\\ N2 \\-\\ U2 \\-\\"), WIDE(""),
                               WIDE("U1"), WIDE("N2 \\-\\ U2 \\-\\")}));

// Parsing each result, rather than comparing text, checks that no removal merges or splits the
// entries left.
TEST(BookmarkRemoveTest, EachRemovalLeavesTheOthersInOrder) {
    const BookmarkList all = {{WIDE("N1"), WIDE("U1")}, {WIDE("N2"), WIDE("U2")}, {WIDE("N3"), WIDE("U3")}};
    for (std::size_t removed = 0; removed < all.size(); ++removed) {
        const std::optional<WString> after = RemoveBookmarkFromText(kThree, all[removed].name, all[removed].url);
        ASSERT_TRUE(after);
        BookmarkList expected = all;
        expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(removed));
        EXPECT_EQ(Describe(ParseBookmarkList(*after)), Describe(expected)) << "removed #" << removed;
    }
}

}  // namespace
