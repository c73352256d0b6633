// The address box: Enter navigates and keeps the seven newest typed addresses; the box
// follows the browser's top-level address.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crt/crt.h"
#include "mainwindow/main_window_harness.h"

namespace {

using mainwindow_test::kStartUrl;
using mainwindow_test::MainWindowHarness;
using Texts = std::vector<WString>;

std::string Join(const Texts& texts) {
    std::string out;
    for (const auto& t : texts) {
        out += '[';
        out += text::ToUtf8(t);
        out += ']';
    }
    return out;
}

TEST(AddressBoxTest, EnterKeepsTheTypedAddressesNewestFirst) {
    struct Case {
        const char* what;
        Texts typed;
        Texts list;        // the box's items afterwards
        Texts navigated;   // what the browser was asked to load after the start address
    };
    // The cases pin down these rules: an entered address goes to the top, and one already listed
    // moves there instead of repeating. The list holds seven and drops the oldest, comparison is
    // case-sensitive, empty text neither navigates nor is listed, and every non-empty Enter
    // navigates even when it repeats. In the full-list case, entering 1 to 7 gives 7,6,5,4,3,2,1;
    // entering 1 again moves it up, leaving seven items with none dropped.
    const Case cases[] = {
        {"eight distinct addresses keep the newest seven",
         {WIDE("http://1/"), WIDE("http://2/"), WIDE("http://3/"), WIDE("http://4/"), WIDE("http://5/"), WIDE("http://6/"), WIDE("http://7/"), WIDE("http://8/")},
         {WIDE("http://8/"), WIDE("http://7/"), WIDE("http://6/"), WIDE("http://5/"), WIDE("http://4/"), WIDE("http://3/"), WIDE("http://2/")},
         {WIDE("http://1/"), WIDE("http://2/"), WIDE("http://3/"), WIDE("http://4/"), WIDE("http://5/"), WIDE("http://6/"), WIDE("http://7/"), WIDE("http://8/")}},
        {"an address further down moves to the top",
         {WIDE("http://a/"), WIDE("http://b/"), WIDE("http://c/"), WIDE("http://a/")},
         {WIDE("http://a/"), WIDE("http://c/"), WIDE("http://b/")},
         {WIDE("http://a/"), WIDE("http://b/"), WIDE("http://c/"), WIDE("http://a/")}},
        {"the first address again leaves the list and still navigates",
         {WIDE("http://a/"), WIDE("http://b/"), WIDE("http://b/")},
         {WIDE("http://b/"), WIDE("http://a/")},
         {WIDE("http://a/"), WIDE("http://b/"), WIDE("http://b/")}},
        {"a full list with an address already in it loses nothing",
         {WIDE("http://1/"), WIDE("http://2/"), WIDE("http://3/"), WIDE("http://4/"), WIDE("http://5/"), WIDE("http://6/"), WIDE("http://7/"), WIDE("http://1/")},
         {WIDE("http://1/"), WIDE("http://7/"), WIDE("http://6/"), WIDE("http://5/"), WIDE("http://4/"), WIDE("http://3/"), WIDE("http://2/")},
         {WIDE("http://1/"), WIDE("http://2/"), WIDE("http://3/"), WIDE("http://4/"), WIDE("http://5/"), WIDE("http://6/"), WIDE("http://7/"), WIDE("http://1/")}},
        {"addresses that differ in case are different",
         {WIDE("http://example.com/a"), WIDE("http://example.com/A")},
         {WIDE("http://example.com/A"), WIDE("http://example.com/a")},
         {WIDE("http://example.com/a"), WIDE("http://example.com/A")}},
        {"empty text does nothing", {WIDE("")}, {}, {}},
        {"empty text after an address", {WIDE("http://a/"), WIDE("")}, {WIDE("http://a/")}, {WIDE("http://a/")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MainWindowHarness harness;
        // Each Enter is its own step, so the loop handles one address before the next is typed.
        for (const auto& address : c.typed) harness.Then([&harness, address] { harness.EnterAddress(address); });
        Texts list, navigated;
        harness.Then([&] {
            list = harness.TypedAddresses();
            navigated = harness.Engine().navigations;
        });
        harness.Run();
        EXPECT_EQ(list, c.list) << Join(list);
        // The first navigation is always the start address. The ASSERT keeps front and erase off
        // an empty vector, and erasing the start address leaves only what was typed to compare.
        ASSERT_FALSE(navigated.empty());
        EXPECT_EQ(navigated.front(), kStartUrl);
        navigated.erase(navigated.begin());
        EXPECT_EQ(navigated, c.navigated) << Join(navigated);
    }
}

// Enter pressed in the edit is taken by the window, since PressKey returns true, and no key is
// synthesized on to anything else.
TEST(AddressBoxTest, EnterInTheAddressBoxIsNotPassedOn) {
    MainWindowHarness harness;
    bool taken = false;
    harness.Then([&] {
        harness.SetFocusToEdit();
        harness.desktop.Type(harness.Edit(), WIDE("http://typed/"));
        taken = harness.desktop.PressKey(VK_RETURN);
    });
    harness.Run();
    EXPECT_TRUE(taken);
    EXPECT_TRUE(harness.desktop.synthesizedKeys.empty());
}

// Three steps read the box at start, after a plain link and after a page with a frame. The text
// typed in the first step is replaced by the link's address, so a navigation overwrites whatever
// the user left in the box.
TEST(AddressBoxTest, TheBoxShowsTheTopLevelAddressAfterEveryNavigation) {
    MainWindowHarness harness;
    sim::Page withFrame;
    withFrame.title = WIDE("Frames");
    withFrame.frames = {WIDE("https://frames.example/inner.html")};
    harness.desktop.AddPage(WIDE("https://frames.example/"), withFrame);
    WString atStart, afterLink, afterFrames;
    harness.Then([&] {
        atStart = harness.EditText();
        harness.desktop.Type(harness.Edit(), WIDE("half typed"));  // overwritten by the next navigation
        harness.Engine().ClickLink(WIDE("https://link.example/next"));
    });
    harness.Then([&] {
        afterLink = harness.EditText();
        harness.Engine().ClickLink(WIDE("https://frames.example/"));
    });
    harness.Then([&] { afterFrames = harness.EditText(); });
    harness.Run();
    EXPECT_EQ(atStart, kStartUrl);
    EXPECT_EQ(afterLink, WIDE("https://link.example/next"));
    EXPECT_EQ(afterFrames, WIDE("https://frames.example/")) << "a frame's navigation shows the top-level address";
}

}  // namespace
