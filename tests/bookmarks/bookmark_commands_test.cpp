// The bookmark commands of the main window on the simulated desktop: "Add to bookmarks", the
// bookmarks page and its Edit and Delete buttons, with the settings file checked byte for byte.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "bookmarks/main_window_run.h"

namespace {

using pelmarin_test::BookmarksPageAddress;
using pelmarin_test::kStartUrl;
using pelmarin_test::MainWindowRun;
using pelmarin_test::U8;

constexpr UINT kAddToBookmarks = 32771;
constexpr UINT kShowBookmarks = 32772;
constexpr int kNameEdit = 1006;
constexpr int kUrlEdit = 1005;
// Style of the application's bookmark warnings; every warning box in the Add test is checked
// against it.
constexpr UINT kExclamationOk = MB_OK | MB_ICONEXCLAMATION;

// Builds the exact settings file bytes, for example File("") is a Features header and an empty
// Bookmarks line, each ended by CR LF. Comparisons with SettingsBytes therefore fail on any change
// of spacing or line ending.
std::string File(const std::string& bookmarksValue) { return "[Features]\r\nBookmarks=" + bookmarksValue + "\r\n"; }

// One row of the page as the engine parsed it: the link and the two buttons' attributes.
struct Row {
    WString linkText, href;
    WString editName, editUrl, deleteName, deleteUrl;
    // Positions in BodyElements of the two buttons, which are passed to ClickElement to press
    // them. They stay 0 when no such button followed the link.
    std::size_t editIndex = 0, deleteIndex = 0;
};

// Returns the value of the first attribute with that name, or the marker <absent>. A missing
// attribute thus never equals an empty one, and it shows up in Describe.
WString Attribute(const platform::ElementData& element, const WString& name) {
    for (const auto& [attribute, value] : element.attributes)
        if (attribute == name) return value;
    return WIDE("<absent>");
}

std::vector<Row> Rows(const sim::Engine& engine) {
    std::vector<Row> rows;
    auto elements = engine.BodyElements();
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const platform::ElementData& e = elements[i];
        if (e.tagName == WIDE("A")) {
            rows.push_back({e.innerText.value_or(WIDE("<none>")), Attribute(e, WIDE("href")), {}, {}, {}, {}, 0, 0});
        } else if (e.tagName == WIDE("BUTTON") && !rows.empty() && e.id == WIDE("CCVD_Edit")) {
            rows.back().editName = Attribute(e, WIDE("name"));
            rows.back().editUrl = Attribute(e, WIDE("url"));
            rows.back().editIndex = i;
        } else if (e.tagName == WIDE("BUTTON") && !rows.empty() && e.id == WIDE("CCVD_Delete")) {
            rows.back().deleteName = Attribute(e, WIDE("name"));
            rows.back().deleteUrl = Attribute(e, WIDE("url"));
            rows.back().deleteIndex = i;
        }
    }
    return rows;
}

// "name | url" per row, from the link; the buttons must carry the same two texts.
std::string Describe(const std::vector<Row>& rows) {
    std::string out;
    for (const Row& r : rows) {
        out += "(" + U8(r.linkText) + " | " + U8(r.href) + ")";
        // The bracket is added only on a mismatch. An expected string without brackets therefore
        // also proves that both buttons carry the link's name and url.
        if (r.editName != r.linkText || r.deleteName != r.linkText || r.editUrl != r.href || r.deleteUrl != r.href)
            out += "[buttons: " + U8(r.editName) + " | " + U8(r.editUrl) + " / " + U8(r.deleteName) + " | " +
                   U8(r.deleteUrl) + "]";
    }
    return out;
}

// Texts of the message boxes shown so far, in order, for comparing with a case's expected list.
std::vector<WString> MessageTexts(const sim::Desktop& desktop) {
    std::vector<WString> texts;
    for (const auto& box : desktop.messageBoxes) texts.push_back(box.text);
    return texts;
}

// Three-entry list used as the starting file of the Delete and Edit tests and as their unchanged
// result. Note the blank after the last separator.
const std::string kThree = File("N1 \\-\\ U1 \\-\\ N2 \\-\\ U2 \\-\\ N3 \\-\\ U3 \\-\\ ");

TEST(BookmarkCommandsTest, AddToBookmarksProposesThePageAndStoresTheAnswer) {
    struct Case {
        const char* what;
        std::optional<std::string> before;
        std::optional<WString> typedName, typedUrl;  // absent: the proposal is kept
        bool cancel;
        std::vector<WString> messages;
        std::string after;  // empty: the file as it was
    };
    // The entry that the dialog proposes from the start page, in stored form. Each case appends a
    // blank after it.
    const std::string start = "Start \\-\\ https://start.example/ \\-\\";
    const Case cases[] = {
        {"first bookmark: exactly the entry text", std::nullopt, {}, {}, false, {},
         File(" " + start + " ")},
        {"appended to what was read", File("N1 \\-\\ U1 \\-\\ "), {}, {}, false, {},
         File("N1 \\-\\ U1 \\-\\ " + start + " ")},
        {"already stored", File(start + " "), {}, {}, false, {WIDE("Bookmark already exist")}, ""},
        {"the tail of a longer name with the same url counts as stored", File("A " + start + " "), {}, {}, false,
         {WIDE("Bookmark already exist")}, ""},
        {"same name, another url", File(start + " "), {}, WIDE("https://other.example/"), false, {},
         File(start + " Start \\-\\ https://other.example/ \\-\\ ")},
        {"cancelled", File("N1 \\-\\ U1 \\-\\ "), WIDE("Changed"), {}, true, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // nullptr starts without a settings file; otherwise the window starts from the case's
        // bytes.
        MainWindowRun run(c.before ? &*c.before : nullptr);
        WString caption, proposedName, proposedUrl;
        // Steps queued with Then run in order during Run; the dialog step comes after the menu
        // choice that opens the dialog.
        run.Then([&] { run.desktop.ChooseMenu(run.window.m_hWnd, kAddToBookmarks); });
        run.Then([&] {
            HWND dialog = run.Dialog();
            ASSERT_TRUE(dialog) << "no bookmark dialog";
            // The caption and proposals are read before typing, so the checks see what the dialog
            // offered, not what the case typed.
            caption = pelmarin_test::WindowText(dialog);
            proposedName = run.Text(dialog, kNameEdit);
            proposedUrl = run.Text(dialog, kUrlEdit);
            if (c.typedName) run.Type(dialog, kNameEdit, *c.typedName);
            if (c.typedUrl) run.Type(dialog, kUrlEdit, *c.typedUrl);
            run.Click(dialog, c.cancel ? IDCANCEL : IDOK);
        });
        // Counted after the dialog has closed; one navigation means that only the start page was
        // loaded.
        std::size_t loads = 0;
        run.Then([&] { loads = run.Engine().navigations.size(); });
        run.Run();
        EXPECT_EQ(U8(caption), "Add bookmark?");
        EXPECT_EQ(U8(proposedName), "Start") << "the page's title";
        EXPECT_EQ(U8(proposedUrl), U8(kStartUrl)) << "the page's address";
        EXPECT_EQ(MessageTexts(run.desktop), c.messages);
        for (const auto& box : run.desktop.messageBoxes) {
            EXPECT_EQ(box.type, kExclamationOk);
            EXPECT_EQ(U8(box.caption), "Pelmarin");
        }
        // An empty after means that the file must equal its starting bytes exactly.
        EXPECT_EQ(run.SettingsBytes(), c.after.empty() ? c.before.value_or("<no file>") : c.after);
        EXPECT_EQ(loads, 1u) << "a web page is not replaced by the bookmarks page";
    }
}

TEST(BookmarkCommandsTest, TheBookmarksPageListsTheBookmarksInOrderOnce) {
    struct Case {
        const char* what;
        std::optional<std::string> settings;
        std::string rows;
    };
    const Case cases[] = {
        {"no settings file", std::nullopt, ""},
        {"an empty list", File(""), ""},
        {"three, in stored order", kThree, "(N1 | U1)(N2 | U2)(N3 | U3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MainWindowRun run(c.settings ? &*c.settings : nullptr);
        std::string rows;
        std::vector<WString> inserted;
        UINT marker = 0;
        WString address, title;
        run.Then([&] { run.desktop.ChooseMenu(run.window.m_hWnd, kShowBookmarks); });
        // Everything is captured once the page is shown: the parsed rows, every fragment inserted
        // into the engine, the window's resource marker, and the address and title.
        run.Then([&] {
            rows = Describe(Rows(run.Engine()));
            inserted = run.Engine().inserted;
            marker = run.window.m_nHtmlResID;
            address = run.Engine().Url();
            title = run.Engine().Title();
        });
        run.Run();
        EXPECT_EQ(rows, c.rows);
        ASSERT_EQ(inserted.size(), 1u) << "filled once";
        // rfind at position 0 tests that the single fragment begins with the table tag, even for
        // an empty list or no file.
        EXPECT_EQ(inserted[0].rfind(WIDE("<table style=\"width:100%\">"), 0), 0u);
        // The window's m_nHtmlResID is expected to be 104 once the page has been filled.
        EXPECT_EQ(marker, 104u) << "filled";
        EXPECT_EQ(U8(address), U8(BookmarksPageAddress()));
        EXPECT_EQ(U8(title), "Bookmarks");
        EXPECT_TRUE(run.desktop.messageBoxes.empty());
    }
}

// Pins the exact markup of one row, including the runs of tabs, the three blanks after the Edit id
// and the nbsp separators. Any change to the row template fails here.
TEST(BookmarkCommandsTest, ARowHasTheLinkAndBothButtonsInTheirTemplate) {
    const std::string settings = File("Name \\-\\ https://a.example/ \\-\\ ");
    MainWindowRun run(&settings);
    std::vector<WString> inserted;
    run.Then([&] { run.desktop.ChooseMenu(run.window.m_hWnd, kShowBookmarks); });
    run.Then([&] { inserted = run.Engine().inserted; });
    run.Run();
    ASSERT_EQ(inserted.size(), 1u);
    EXPECT_EQ(U8(inserted[0]),
              "<table style=\"width:100%\"><tr><td>\t\t\t<a href=\"https://a.example/\">Name</a>&nbsp;\t\t\t"
              "<button id=\"CCVD_Edit\"   type=\"button\" url=\"https://a.example/\" name=\"Name\">Edit</button>&nbsp;"
              "\t\t\t<button id=\"CCVD_Delete\" type=\"button\" url=\"https://a.example/\" name=\"Name\">Delete</button>"
              "\t\t\t</td></tr></table>");
}

TEST(BookmarkCommandsTest, DeleteAsksAndRemovesThatRowOnly) {
    struct Case {
        const char* what;
        std::size_t row;
        int answer;
        std::string after;
        std::string rowsAfter;
    };
    const Case cases[] = {
        {"the first", 0, IDOK, File("N2 \\-\\ U2 \\-\\ N3 \\-\\ U3 \\-\\"), "(N2 | U2)(N3 | U3)"},
        {"a middle one", 1, IDOK, File("N1 \\-\\ U1 \\-\\ N3 \\-\\ U3 \\-\\"), "(N1 | U1)(N3 | U3)"},
        {"the last", 2, IDOK, File("N1 \\-\\ U1 \\-\\ N2 \\-\\ U2 \\-\\ "), "(N1 | U1)(N2 | U2)"},
        {"cancelled", 1, IDCANCEL, kThree, "(N1 | U1)(N2 | U2)(N3 | U3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MainWindowRun run(&kThree);
        std::string rowsAfter;
        std::size_t loadsBefore = 0;
        run.Then([&] { run.desktop.ChooseMenu(run.window.m_hWnd, kShowBookmarks); });
        run.Then([&] {
            auto rows = Rows(run.Engine());
            ASSERT_EQ(rows.size(), 3u);
            loadsBefore = run.Engine().navigations.size();
            // The answer is set before the click, so the confirmation that the click opens returns
            // it at once.
            run.desktop.AnswerMessageBox(c.answer);
            run.Engine().ClickElement(rows[c.row].deleteIndex);
        });
        std::size_t loadsAfter = 0;
        run.Then([&] {
            rowsAfter = Describe(Rows(run.Engine()));
            loadsAfter = run.Engine().navigations.size();
        });
        run.Run();
        // Exactly one OK/Cancel question is asked, whatever the answer.
        ASSERT_EQ(run.desktop.messageBoxes.size(), 1u);
        EXPECT_EQ(U8(run.desktop.messageBoxes[0].text), "Delete bookmark?");
        EXPECT_EQ(run.desktop.messageBoxes[0].type, MB_OKCANCEL | MB_ICONEXCLAMATION);
        EXPECT_EQ(run.SettingsBytes(), c.after);
        EXPECT_EQ(rowsAfter, c.rowsAfter);
        // One more navigation, the reload, is expected only when the delete was confirmed.
        EXPECT_EQ(loadsAfter, loadsBefore + (c.answer == IDOK ? 1u : 0u))
            << "the page is reloaded after a delete only";
    }
}

TEST(BookmarkCommandsTest, EditMovesTheEntryLastAndRefusesAnotherStoredEntry) {
    struct Case {
        const char* what;
        std::size_t row;
        WString name, url;  // typed into the first dialog
        std::string after;
        std::string rowsAfter;
        std::vector<WString> messages;
        int dialogs;  // how many edit dialogs opened
    };
    const Case cases[] = {
        {"renamed: moves to the end", 0, WIDE("Renamed"), WIDE("U1"),
         File("N2 \\-\\ U2 \\-\\ N3 \\-\\ U3 \\-\\ Renamed \\-\\ U1 \\-\\"), "(N2 | U2)(N3 | U3)(Renamed | U1)", {}, 1},
        {"nothing changed: nothing written", 1, WIDE("N2"), WIDE("U2"), kThree, "(N1 | U1)(N2 | U2)(N3 | U3)", {}, 1},
        {"made equal to another entry: refused, asked again", 0, WIDE("N3"), WIDE("U3"), kThree, "(N1 | U1)(N2 | U2)(N3 | U3)",
         {WIDE("Bookmark already exist")}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MainWindowRun run(&kThree);
        std::vector<std::pair<WString, WString>> proposed;
        std::vector<WString> captions;
        std::string rowsAfter;
        std::size_t loadsBefore = 0;
        // Records each dialog's caption and proposals. The first dialog gets the case's texts and
        // OK; a reopened one is cancelled so the run can end.
        auto answerDialog = [&](bool first) {
            HWND dialog = run.Dialog();
            ASSERT_TRUE(dialog) << "no edit dialog";
            captions.push_back(pelmarin_test::WindowText(dialog));
            proposed.emplace_back(run.Text(dialog, kNameEdit), run.Text(dialog, kUrlEdit));
            if (first) {
                run.Type(dialog, kNameEdit, c.name);
                run.Type(dialog, kUrlEdit, c.url);
                run.Click(dialog, IDOK);
            } else {
                run.Click(dialog, IDCANCEL);
            }
        };
        run.Then([&] { run.desktop.ChooseMenu(run.window.m_hWnd, kShowBookmarks); });
        run.Then([&] {
            loadsBefore = run.Engine().navigations.size();
            // at throws when the page has fewer rows than the case names, which fails the test
            // instead of reading past the end.
            run.Engine().ClickElement(Rows(run.Engine()).at(c.row).editIndex);
        });
        run.Then([&] { answerDialog(true); });
        // The second answer is queued only when the case expects the dialog to open again.
        if (c.dialogs == 2) run.Then([&] { answerDialog(false); });
        std::size_t loadsAfter = 0;
        run.Then([&] {
            rowsAfter = Describe(Rows(run.Engine()));
            loadsAfter = run.Engine().navigations.size();
        });
        run.Run();
        ASSERT_EQ(static_cast<int>(proposed.size()), c.dialogs);
        // The cases edit only rows 0 and 1, so the old texts are N1/U1 or N2/U2. A reopened dialog
        // must propose these old texts again, not the refused ones.
        const WString oldName = c.row == 0 ? WIDE("N1") : WIDE("N2"), oldUrl = c.row == 0 ? WIDE("U1") : WIDE("U2");
        for (std::size_t i = 0; i < proposed.size(); ++i) {
            EXPECT_EQ(U8(captions[i]), "Edit bookmark");
            EXPECT_EQ(U8(proposed[i].first), U8(oldName)) << "dialog " << i << " proposes the old name";
            EXPECT_EQ(U8(proposed[i].second), U8(oldUrl)) << "dialog " << i << " proposes the old url";
        }
        EXPECT_EQ(MessageTexts(run.desktop), c.messages);
        EXPECT_EQ(run.SettingsBytes(), c.after);
        EXPECT_EQ(rowsAfter, c.rowsAfter);
        // Whether the file changed decides whether one reload is expected.
        EXPECT_EQ(loadsAfter, loadsBefore + (c.after != kThree ? 1u : 0u))
            << "reloaded only when the list changed";
    }
}

// Page titles are any text: in the page they stay text, and the buttons still find their entry.
TEST(BookmarkCommandsTest, NamesAndUrlsWithMarkupStayTextAndEditAndDeleteFindThem) {
    struct Case {
        const char* what;
        WString name, url;
    };
    const Case cases[] = {
        {"a title with markup and script", WIDE("<img src=x onerror=alert(1)>"), WIDE("https://a.example/")},
        {"quotes", WIDE("Say \"hi\" & 'bye'"), WIDE("https://a.example/?q=\"x\"")},
        {"an ampersand that forms a reference", WIDE("Tom &amp; Jerry &#60;"), WIDE("https://a.example/?a=1&amp;b=2")},
        {"an attribute breakout in the url", WIDE("Link"), WIDE("https://a.example/\" onclick=\"alert(1)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Added through the dialog from a page with this title and address.
        for (bool remove : {true, false}) {
            SCOPED_TRACE(remove ? "Delete" : "Edit");
            MainWindowRun run;
            sim::Page page;
            page.title = c.name;
            // A simulated page with the case's title at the case's address becomes the start page,
            // so Add to bookmarks proposes exactly these texts.
            run.desktop.AddPage(c.url, page);
            // The pointer stays valid because cases lives for the whole test.
            run.window.startUrl = c.url.c_str();
            std::vector<Row> rows;
            std::vector<platform::ElementData> elements;
            std::string rowsAfter;
            run.Then([&] { run.desktop.ChooseMenu(run.window.m_hWnd, kAddToBookmarks); });
            run.Then([&] { run.Click(run.Dialog(), IDOK); });
            run.Then([&] { run.desktop.ChooseMenu(run.window.m_hWnd, kShowBookmarks); });
            run.Then([&] {
                rows = Rows(run.Engine());
                // The elements are kept from before the click, so the structure checks inspect the
                // page as first shown.
                elements = run.Engine().BodyElements();
                ASSERT_EQ(rows.size(), 1u);
                if (remove) {
                    run.Engine().ClickElement(rows[0].deleteIndex);
                } else {
                    run.Engine().ClickElement(rows[0].editIndex);
                }
            });
            // Edit opens the dialog, so renaming is a further step; Delete needs none.
            if (!remove)
                run.Then([&] {
                    run.Type(run.Dialog(), kNameEdit, WIDE("Edited"));
                    run.Click(run.Dialog(), IDOK);
                });
            run.Then([&] { rowsAfter = Describe(Rows(run.Engine())); });
            run.Run();
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_EQ(U8(rows[0].linkText), U8(c.name)) << "the name is the link's text";
            EXPECT_EQ(U8(rows[0].href), U8(c.url));
            EXPECT_EQ(Describe(rows), "(" + U8(c.name) + " | " + U8(c.url) + ")") << "the buttons carry the entry";
            std::vector<WString> tags;
            for (const auto& e : elements) tags.push_back(e.tagName);
            // Exactly these six tags are allowed. A title or url turned into elements would add
            // tags here.
            const std::vector<WString> expected = {WIDE("TABLE"), WIDE("TR"), WIDE("TD"), WIDE("A"), WIDE("BUTTON"), WIDE("BUTTON")};
            EXPECT_EQ(tags, expected) << "no element of the title's own";
            // No attribute name may begin with on, so neither text adds an event handler to the
            // page.
            for (const auto& e : elements)
                for (const auto& [attribute, value] : e.attributes)
                    EXPECT_NE(U8(attribute).rfind("on", 0), 0u) << "an event attribute: " << U8(attribute);
            if (remove) {
                EXPECT_EQ(rowsAfter, "");
                // No answer is set for the confirmation here, and the entry is still expected to
                // be gone.
                EXPECT_EQ(run.SettingsBytes(), File("")) << "the entry is gone";
            } else {
                EXPECT_EQ(rowsAfter, "(Edited | " + U8(c.url) + ")");
            }
            // Only the Delete run may show a message box, its confirmation.
            EXPECT_TRUE(run.desktop.messageBoxes.empty() || remove);
        }
    }
}

// Adding while the bookmarks page is shown proposes that page's own title and address. The new
// entry makes the page reload and fill a second time.
TEST(BookmarkCommandsTest, AddingWhileTheBookmarksPageIsShownReloadsIt) {
    MainWindowRun run;
    WString proposedName, proposedUrl;
    std::string rowsAfter;
    run.Then([&] { run.desktop.ChooseMenu(run.window.m_hWnd, kShowBookmarks); });
    run.Then([&] { run.desktop.ChooseMenu(run.window.m_hWnd, kAddToBookmarks); });
    run.Then([&] {
        proposedName = run.Text(run.Dialog(), kNameEdit);
        proposedUrl = run.Text(run.Dialog(), kUrlEdit);
        run.Click(run.Dialog(), IDOK);
    });
    std::size_t fills = 0;
    run.Then([&] {
        rowsAfter = Describe(Rows(run.Engine()));
        fills = run.Engine().inserted.size();
    });
    run.Run();
    EXPECT_EQ(U8(proposedName), "Bookmarks");
    EXPECT_EQ(U8(proposedUrl), U8(BookmarksPageAddress()));
    EXPECT_EQ(rowsAfter, "(Bookmarks | " + U8(BookmarksPageAddress()) + ")");
    EXPECT_EQ(fills, 2u) << "filled again after the reload";
}

// In the first test, adding leaves the web page in place. Here a page titled Bookmarks ends with
// the window at the bookmarks page, listing the new entry.
TEST(BookmarkCommandsTest, AWebPageTitledBookmarksIsReplacedByTheBookmarksPage) {
    MainWindowRun run;
    sim::Page page;
    page.title = WIDE("Bookmarks");
    run.desktop.AddPage(WIDE("https://named.example/"), page);
    run.window.startUrl = WIDE("https://named.example/");
    WString address;
    std::string rows;
    run.Then([&] { run.desktop.ChooseMenu(run.window.m_hWnd, kAddToBookmarks); });
    run.Then([&] { run.Click(run.Dialog(), IDOK); });
    run.Then([&] {
        address = run.Engine().Url();
        rows = Describe(Rows(run.Engine()));
    });
    run.Run();
    EXPECT_EQ(U8(address), U8(BookmarksPageAddress()));
    EXPECT_EQ(rows, "(Bookmarks | https://named.example/)");
}

TEST(BookmarkCommandsTest, TheBookmarksPageLinkOpensItsBookmarkAndRefreshDoesNotFillAgain) {
    const std::string settings = File("Start \\-\\ https://start.example/ \\-\\ ");
    MainWindowRun run(&settings);
    WString afterLink;
    std::size_t insertedAfterRefresh = 0;
    run.Then([&] { run.desktop.ChooseMenu(run.window.m_hWnd, kShowBookmarks); });
    run.Then([&] {
        // The page's own markup arrives once; Refresh shows the page without its table.
        run.Engine().Refresh();
    });
    // inserted is read after the Refresh and must still count one fragment. Then every link in the
    // page as it now stands is clicked.
    run.Then([&] {
        insertedAfterRefresh = run.Engine().inserted.size();
        auto elements = run.Engine().BodyElements();
        for (std::size_t i = 0; i < elements.size(); ++i)
            if (elements[i].tagName == WIDE("A")) run.Engine().ClickElement(i);
    });
    run.Then([&] { afterLink = run.Engine().Url(); });
    run.Run();
    EXPECT_EQ(insertedAfterRefresh, 1u);
    EXPECT_EQ(U8(afterLink), U8(kStartUrl));
    EXPECT_TRUE(run.desktop.messageBoxes.empty()) << "a res: page and its https link ask nothing";
}

TEST(BookmarkCommandsTest, OnlyTheExactElementIdsReachTheHandlers) {
    struct Case {
        const char* what;
        WString body;
        bool editDialog;
        bool deleteQuestion;
    };
    // Ids are matched exactly: another case or a trailing blank reaches no handler, while the
    // Delete id works even on a span, so the tag is not checked.
    const Case cases[] = {
        {"ids in another case", WIDE("<button id=\"ccvd_edit\" name=\"a\" url=\"b\">x</button>"), false, false},
        {"an id with a blank", WIDE("<button id=\"CCVD_Edit \" name=\"a\" url=\"b\">x</button>"), false, false},
        {"the Edit id", WIDE("<button id=\"CCVD_Edit\" name=\"a\" url=\"b\">x</button>"), true, false},
        {"the Delete id on a span", WIDE("<span id=\"CCVD_Delete\" name=\"a\" url=\"b\">x</span>"), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MainWindowRun run;
        sim::Page page;
        page.title = WIDE("Buttons");
        page.body = c.body;
        run.desktop.AddPage(WIDE("https://buttons.example/"), page);
        run.window.startUrl = WIDE("https://buttons.example/");
        bool dialogShown = false;
        // The Delete question is answered Cancel in advance, and ClickElement(0) presses the
        // page's single element.
        run.Then([&] {
            run.desktop.AnswerMessageBox(IDCANCEL);
            run.Engine().ClickElement(0);
        });
        run.Then([&] {
            if (HWND dialog = run.Dialog()) {
                dialogShown = true;
                run.Click(dialog, IDCANCEL);
            }
        });
        run.Run();
        EXPECT_EQ(dialogShown, c.editDialog);
        EXPECT_EQ(run.desktop.messageBoxes.size(), c.deleteQuestion ? 1u : 0u);
    }
}

}  // namespace
