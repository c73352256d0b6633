// The settings object over a real settings file (and the registry fallback).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "afx/app.h"
#include "crt/crt.h"
#include "settings/app_config.h"
#include "support/file_identity.h"
#include "support/scoped_registry.h"
#include "support/scoped_test_folder.h"
#include "support/settings_file_text.h"
#include "support/windows_path.h"
#include "support/wine.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::ScopedTestFolder;
using testing_support::Windows;
using testing_support::WriteBytes;

// Renders each bookmark as "(name | url)" in UTF-8 with nothing between entries, so two lists
// compare as one string and a failed expectation prints both readably; an empty list gives an
// empty string.
std::string Describe(const BookmarkList& list) {
    std::string out;
    // Appended piece by piece: GCC 12 at -O3 takes `"(" + temporary` for an overlapping copy
    // (-Wrestrict, GCC bug 105651).
    for (const Bookmark& b : list) {
        out += '(';
        out += text::ToUtf8(b.name);
        out += " | ";
        out += text::ToUtf8(b.url);
        out += ')';
    }
    return out;
}

// Each test gets a fresh folder and registry scope. Members are built in declaration order, so the
// folder and registry scope exist before the application object and outlive it, and config_ is
// built from the address of an app_ already constructed.
class AppConfigTest : public ::testing::Test {
protected:
    // The profile name is set in the constructor body, after config_ already holds &app_, so every
    // test starts out pointed at a settings file inside its own folder.
    AppConfigTest() { app_.SetProfileName(Windows(iniFile()).c_str()); }

    fs::path iniFile() const { return folder_.path() / "AppSettings.ini"; }
    std::string FileBytes() const { return ReadBytes(iniFile()); }
    std::string FileText() const { return testing_support::SettingsFileText(iniFile()); }
    // A changed identity means the file was replaced even if its bytes match, which lets the
    // refusal tests prove that no write happened at all.
    std::uint64_t FileIdentity() const { return testing_support::FileIdentity(iniFile()); }

    ScopedTestFolder folder_;
    testing_support::ScopedRegistry registry_;
    CWinApp app_{WIDE("Pelmarin")};
    CCorvaleAppConfig config_{&app_};
};

// With nothing stored, the text and proxy read back empty, the list is empty, and ProxyMode gives
// back the 0 passed as its default.
TEST_F(AppConfigTest, AbsentValuesGiveTheirDefaults) {
    EXPECT_EQ(config_.GetBookmarksText(), WIDE(""));
    EXPECT_TRUE(config_.GetBookmarks().empty());
    EXPECT_EQ(config_.GetProxy(), WIDE(""));
    EXPECT_EQ(config_.app->GetProfileIntW(kFeaturesSection, kProxyModeKey, 0), 0u);
}

// The first add writes the entry text with a blank on each side; reading it back strips both, so
// GetBookmarksText lacks them.
TEST_F(AppConfigTest, TheWorkedExample) {
    ASSERT_TRUE(config_.AddBookmark(WIDE("N1"), WIDE("U1")));
    if (testing_support::RunningUnderWine()) {
        // Wine's profile writer drops a value's leading blanks, which Windows keeps.
        EXPECT_EQ(FileText(), "[Features]\r\nBookmarks=N1 \\-\\ U1 \\-\\ \r\n") << "Wine: the leading blank is not kept";
    } else {
        EXPECT_EQ(FileText(), "[Features]\r\nBookmarks= N1 \\-\\ U1 \\-\\ \r\n") << "exactly the entry text";
    }
    EXPECT_EQ(config_.GetBookmarksText(), WIDE("N1 \\-\\ U1 \\-\\"));

    // The second add starts from the text as read, so the first entry's leading blank is gone for
    // good and only the new entry's final blank ends the line.
    ASSERT_TRUE(config_.AddBookmark(WIDE("N2"), WIDE("U2")));
    EXPECT_EQ(FileText(), "[Features]\r\nBookmarks=N1 \\-\\ U1 \\-\\ N2 \\-\\ U2 \\-\\ \r\n");
    EXPECT_EQ(config_.GetBookmarksText(), WIDE("N1 \\-\\ U1 \\-\\ N2 \\-\\ U2 \\-\\"));
    EXPECT_EQ(Describe(config_.GetBookmarks()), "(N1 | U1)(N2 | U2)");
}

TEST_F(AppConfigTest, AnEntryAlreadyPresentIsRefusedAndNothingIsWritten) {
    ASSERT_TRUE(config_.AddBookmark(WIDE("A B"), WIDE("U")));
    // Taken after the first add, so the checks below see only what the refused adds did.
    const std::string before = FileBytes();
    const std::uint64_t identity = FileIdentity();
    EXPECT_FALSE(config_.AddBookmark(WIDE("A B"), WIDE("U"))) << "the same entry";
    EXPECT_FALSE(config_.AddBookmark(WIDE("B"), WIDE("U"))) << "the tail of an existing name with the same url";
    EXPECT_EQ(FileBytes(), before);
    EXPECT_EQ(FileIdentity(), identity) << "the file was not even replaced";

    // The key holds both fields, so changing either one gives a key not yet in the text.
    EXPECT_TRUE(config_.AddBookmark(WIDE("A B"), WIDE("V"))) << "same name, other url";
    EXPECT_TRUE(config_.AddBookmark(WIDE("C"), WIDE("U"))) << "same url, other name";
    EXPECT_EQ(Describe(config_.GetBookmarks()), "(A B | U)(A B | V)(C | U)");
}

TEST_F(AppConfigTest, RemovingFirstMiddleOrLastLeavesTheOthersInOrder) {
    const BookmarkList all = {{WIDE("N1"), WIDE("U1")}, {WIDE("N2"), WIDE("U2")}, {WIDE("N3"), WIDE("U3")}};
    // Clearing the file on each pass lets every position start from the same three entries; on the
    // first pass there is no file, which fs::remove reports by returning false rather than
    // throwing.
    for (std::size_t removed = 0; removed < all.size(); ++removed) {
        fs::remove(iniFile());
        for (const Bookmark& b : all) ASSERT_TRUE(config_.AddBookmark(b.name, b.url));
        ASSERT_TRUE(config_.RemoveBookmark(all[removed].name, all[removed].url)) << removed;
        BookmarkList expected = all;
        expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(removed));
        EXPECT_EQ(Describe(config_.GetBookmarks()), Describe(expected)) << "removed #" << removed;
        // The list stays usable: the removed entry can be added again, at the end.
        ASSERT_TRUE(config_.AddBookmark(all[removed].name, all[removed].url));
        expected.push_back(all[removed]);
        EXPECT_EQ(Describe(config_.GetBookmarks()), Describe(expected)) << "re-added #" << removed;
    }
}

// N1 with U2 shares a name with the stored entry, but its key differs, so it is refused too and
// the file is left alone.
TEST_F(AppConfigTest, RemovingAnEntryNotPresentReturnsFalseAndWritesNothing) {
    ASSERT_TRUE(config_.AddBookmark(WIDE("N1"), WIDE("U1")));
    const std::string before = FileBytes();
    const std::uint64_t identity = FileIdentity();
    EXPECT_FALSE(config_.RemoveBookmark(WIDE("N2"), WIDE("U2")));
    EXPECT_FALSE(config_.RemoveBookmark(WIDE("N1"), WIDE("U2")));
    EXPECT_EQ(FileBytes(), before);
    EXPECT_EQ(FileIdentity(), identity);
}

// The padded entry is not the first, so its blanks sit inside the line and survive; only the first
// value's leading blanks are exposed to stripping.
TEST_F(AppConfigTest, BlanksQuotesAndBracketsInsideFieldsComeBackUnchanged) {
    const BookmarkList stored = {
        {WIDE("first"), WIDE("u")},
        {WIDE("My \"big\" <page> & [more]"), WIDE("https://a.test/?q=\"x y\"&r=<1>")},
        {WIDE("  padded name  "), WIDE("  padded url  ")},
        {WIDE("\u00C9t\u00E9 \u4E2D\u6587"), WIDE("https://b\u00FC.test/\U0001F600")},
    };
    for (const Bookmark& b : stored) ASSERT_TRUE(config_.AddBookmark(b.name, b.url));
    EXPECT_EQ(Describe(config_.GetBookmarks()), Describe(stored));
}

// Adding into an empty list puts "  lead" at the start of the value, where reading strips it, so
// the name comes back as "lead".
TEST_F(AppConfigTest, LeadingBlanksOfTheFirstNameAreLostInTheFileButTheEntryStaysRemovable) {
    ASSERT_TRUE(config_.AddBookmark(WIDE("  lead"), WIDE("u")));
    EXPECT_EQ(Describe(config_.GetBookmarks()), "(lead | u)");
    ASSERT_TRUE(config_.RemoveBookmark(WIDE("lead"), WIDE("u"))) << "the key is built from the name as read";
    EXPECT_TRUE(config_.GetBookmarks().empty());
}

// With a registry key set, strings are stored as given, so both outer blanks of the whole text
// survive and each name, the first included, keeps its leading blank.
TEST_F(AppConfigTest, InTheRegistryFallbackEveryNameKeepsItsLeadingBlank) {
    app_.SetRegistryKey(WIDE("Local AppWizard-Generated Applications"));
    ASSERT_TRUE(config_.AddBookmark(WIDE("N1"), WIDE("U1")));
    ASSERT_TRUE(config_.AddBookmark(WIDE("N2"), WIDE("U2")));
    EXPECT_EQ(config_.GetBookmarksText(), WIDE(" N1 \\-\\ U1 \\-\\  N2 \\-\\ U2 \\-\\ "));
    const BookmarkList read = config_.GetBookmarks();
    EXPECT_EQ(Describe(read), "( N1 | U1)( N2 | U2)");
    // Removing with the name as read, " N1", matches the stored key, and so does the hand-written
    // " N2" below.
    ASSERT_TRUE(config_.RemoveBookmark(read[0].name, read[0].url));
    EXPECT_EQ(Describe(config_.GetBookmarks()), "( N2 | U2)");
    ASSERT_TRUE(config_.RemoveBookmark(WIDE(" N2"), WIDE("U2")));
    EXPECT_TRUE(config_.GetBookmarks().empty());
    // Registry mode never creates the settings file, even after writes and removals.
    EXPECT_FALSE(fs::exists(iniFile()));
}

// Two hundred entries push the text past 10000 characters, which the assert below checks, so the
// list is well beyond 4095 and must still read back whole.
TEST_F(AppConfigTest, ListsLongerThan4095CharactersAreNeitherCutNorShortened) {
    BookmarkList added;
    for (int i = 0; i < 200; ++i) {
        const std::string n = std::to_string(i);
        added.push_back({WIDE("Bookmark number ") + WString(n.begin(), n.end()),
                         WIDE("https://example.test/a/fairly/long/path/") + WString(n.begin(), n.end())});
        ASSERT_TRUE(config_.AddBookmark(added.back().name, added.back().url));
    }
    ASSERT_GT(config_.GetBookmarksText().size(), 10000u);
    EXPECT_EQ(Describe(config_.GetBookmarks()), Describe(added));

    // An edit far beyond the 4095th character writes the whole list back.
    ASSERT_TRUE(config_.RemoveBookmark(added[150].name, added[150].url));
    // The expected list gets the same edits, so its order is the one the stored text should now
    // have.
    added.erase(added.begin() + 150);
    ASSERT_TRUE(config_.AddBookmark(WIDE("last"), WIDE("https://example.test/last")));
    added.push_back({WIDE("last"), WIDE("https://example.test/last")});
    EXPECT_EQ(Describe(config_.GetBookmarks()), Describe(added));
}

TEST_F(AppConfigTest, AFailedWriteMakesAddAndRemoveReturnFalse) {
    ASSERT_TRUE(config_.AddBookmark(WIDE("N1"), WIDE("U1")));
    // The settings file's folder disappears: the write cannot be made.
    CWinApp elsewhere{WIDE("Pelmarin")};
    // The profile path sits in a subfolder that was never made.
    elsewhere.SetProfileName(Windows(folder_.path() / "gone" / "AppSettings.ini").c_str());
    CCorvaleAppConfig broken(&elsewhere);
    EXPECT_FALSE(broken.AddBookmark(WIDE("N2"), WIDE("U2")));
    // The failed add must not create the missing folder.
    EXPECT_FALSE(fs::exists(folder_.path() / "gone"));

    // A settings file that cannot be read is never replaced, so nothing in it is lost.
    fs::remove(iniFile());
    // A folder under the settings file's name makes the read fail; both edits must then return
    // false and leave the folder in place.
    fs::create_directory(iniFile());
    EXPECT_FALSE(config_.AddBookmark(WIDE("N2"), WIDE("U2")));
    EXPECT_FALSE(config_.RemoveBookmark(WIDE("N1"), WIDE("U1")));
    EXPECT_TRUE(fs::is_directory(iniFile()));
}

TEST_F(AppConfigTest, NothingIsCachedBetweenCalls) {
    ASSERT_TRUE(config_.AddBookmark(WIDE("N1"), WIDE("U1")));
    // The file is rewritten behind config_'s back; the reads that follow must see the new
    // bookmarks and proxy.
    WriteBytes(iniFile(), "[Features]\r\nBookmarks=X \\-\\ Y \\-\\\r\nProxy=10.1.1.1:3128\r\n");
    EXPECT_EQ(Describe(config_.GetBookmarks()), "(X | Y)");
    EXPECT_EQ(config_.GetProxy(), WIDE("10.1.1.1:3128"));
    // N1 is accepted again because the rewrite dropped it, which only a fresh read of the file
    // would notice.
    ASSERT_TRUE(config_.AddBookmark(WIDE("N1"), WIDE("U1")));
    EXPECT_EQ(Describe(config_.GetBookmarks()), "(X | Y)(N1 | U1)");
}

TEST_F(AppConfigTest, ProxyValuesGoThroughTheApplicationObject) {
    // Proxy and ProxyMode are written straight through the application object and read back
    // through config_, and the file shows them in the order written.
    ASSERT_TRUE(config_.app->WriteProfileStringW(kFeaturesSection, kProxyKey, WIDE("192.168.0.1:8080")));
    ASSERT_TRUE(config_.app->WriteProfileInt(kFeaturesSection, kProxyModeKey, 2));
    EXPECT_EQ(config_.GetProxy(), WIDE("192.168.0.1:8080"));
    EXPECT_EQ(config_.app->GetProfileIntW(kFeaturesSection, kProxyModeKey, 0), 2u);
    EXPECT_EQ(FileText(), "[Features]\r\nProxy=192.168.0.1:8080\r\nProxyMode=2\r\n");
}

// Four threads ask for the instance at once; all of them, and a later call on this thread, must
// get the same address, bound to the application that AfxGetApp returns.
TEST(AppConfigInstanceTest, IsOneObjectBoundToTheRunningApplication) {
    CWinApp app{WIDE("Pelmarin")};
    ASSERT_EQ(AfxGetApp(), &app);
    std::vector<CCorvaleAppConfig*> seen(4, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&seen, i] { seen[i] = &CCorvaleAppConfig::Instance(); });
    }
    for (std::thread& t : threads) t.join();
    for (CCorvaleAppConfig* instance : seen) EXPECT_EQ(instance, seen[0]);
    EXPECT_EQ(&CCorvaleAppConfig::Instance(), seen[0]);
    EXPECT_EQ(seen[0]->app, &app);
}

}  // namespace
