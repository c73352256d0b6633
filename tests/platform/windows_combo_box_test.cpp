// Messages of the extended combo box, as documented.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "windows_test_support.h"

namespace {

// Sends CBEM_INSERTITEMW with only the text filled in; because the mask is CBEIF_TEXT, the item's
// other fields are not read. The result is the new item's index, and an index of -1 appends.
LRESULT Insert(HWND box, LONG_PTR at, const WCHAR* text) {
    COMBOBOXEXITEMW item;
    item.mask = CBEIF_TEXT;
    item.iItem = at;
    item.pszText = const_cast<WCHAR*>(text);
    return SendMessageW(box, CBEM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
}


// The count is read once, and then each item's text is collected in index order. An item whose
// text cannot be read shows as "?", so it makes the vector comparison fail instead of being left
// out.
std::vector<WString> Items(HWND box) {
    std::vector<WString> items;
    const auto count = SendMessageW(box, CB_GETCOUNT, 0, 0);
    for (LONG_PTR i = 0; i < count; ++i) items.push_back(windows_test::ComboBoxItemText(box, i).value_or(WIDE("?")));
    return items;
}

// Members are built in declaration order, so the session exists before the parent and the box are
// made. The box is a child of the parent, so destroying the parent also takes the box. The
// destructor body runs before the members are destroyed, so the session is still alive when the
// parent goes.
class WindowsComboBoxTest : public ::testing::Test {
protected:
    windows_test::Session session;
    HWND parent = windows_test::TopLevel(windows_test::kFramedStyle, {0, 0, 300, 200});
    HWND box = windows_test::ComboBoxEx(parent, WS_VISIBLE | CBS_DROPDOWN, {0, 0, 100, 150}, 1004);
    ~WindowsComboBoxTest() override { DestroyWindow(parent); }
};

TEST_F(WindowsComboBoxTest, InsertAtTheFrontOrAtTheEnd) {
    EXPECT_EQ(SendMessageW(box, CB_GETCOUNT, 0, 0), 0);
    // Trace: "b" at 0 gives [b], "a" at 0 gives [a, b], "d" at -1 gives [a, b, d] at index 2, and
    // "c" at 2 gives [a, b, c, d].
    EXPECT_EQ(Insert(box, 0, WIDE("b")), 0);
    EXPECT_EQ(Insert(box, 0, WIDE("a")), 0);
    EXPECT_EQ(Insert(box, -1, WIDE("d")), 2) << "-1 appends and returns the new index";
    EXPECT_EQ(Insert(box, 2, WIDE("c")), 2);
    EXPECT_EQ(Items(box), (std::vector<WString>{WIDE("a"), WIDE("b"), WIDE("c"), WIDE("d")}));
    EXPECT_EQ(SendMessageW(box, CB_GETCOUNT, 0, 0), 4);
}

TEST_F(WindowsComboBoxTest, DeleteReturnsTheRemainingCountOrCbErr) {
    // Starts from [a, b, c]; every refused delete below leaves the list as it was.
    for (const WCHAR* t : {WIDE("a"), WIDE("b"), WIDE("c")}) Insert(box, -1, t);
    // Index 3 is one past the last item, so the delete fails with CB_ERR, which is -1.
    EXPECT_EQ(SendMessageW(box, CBEM_DELETEITEM, 3, 0), -1) << "out of range";
    EXPECT_EQ(SendMessageW(box, CBEM_DELETEITEM, static_cast<WPARAM>(-1), 0), -1);
    EXPECT_EQ(SendMessageW(box, CBEM_DELETEITEM, 1, 0), 2);
    EXPECT_EQ(Items(box), (std::vector<WString>{WIDE("a"), WIDE("c")}));
    // Deleting index 1 of [a, c] leaves [a], then deleting index 0 leaves an empty box, and
    // deleting from an empty box fails with -1.
    EXPECT_EQ(SendMessageW(box, CBEM_DELETEITEM, 1, 0), 1);
    EXPECT_EQ(SendMessageW(box, CBEM_DELETEITEM, 0, 0), 0);
    EXPECT_EQ(SendMessageW(box, CBEM_DELETEITEM, 0, 0), -1);
}

TEST_F(WindowsComboBoxTest, GetItemCutsTheTextToTheBuffer) {
    Insert(box, 0, WIDE("abcdef"));
    struct Case {
        int capacity;
        WString expected;
    };
    // The capacity includes the terminating null. So 7 holds all six letters, 6 keeps five, 4
    // keeps three, and 1 has room only for the null.
    for (const Case& c : {Case{64, WIDE("abcdef")}, Case{7, WIDE("abcdef")}, Case{6, WIDE("abcde")}, Case{4, WIDE("abc")}, Case{1, WIDE("")}})
        EXPECT_EQ(windows_test::ComboBoxItemText(box, 0, c.capacity), c.expected) << c.capacity;
    EXPECT_EQ(windows_test::ComboBoxItemText(box, 1), std::nullopt) << "no such item";
}

// Windows puts the edit field in the box's inner combo box: it is a descendant of the box,
// not necessarily its child.
TEST_F(WindowsComboBoxTest, TheEditFieldIsInsideTheBoxAndItsTextIsNoItem) {
    HWND edit = reinterpret_cast<HWND>(SendMessageW(box, CBEM_GETEDITCONTROL, 0, 0));
    ASSERT_NE(edit, nullptr);
    // Walks up the parent chain until it reaches the box or runs out of parents. up ends equal to
    // box only if the box is an ancestor at some depth.
    HWND up = GetParent(edit);
    while (up && up != box) up = GetParent(up);
    EXPECT_EQ(up, box);
    SetWindowTextW(edit, WIDE("typed text"));
    EXPECT_EQ(SendMessageW(box, CB_GETCOUNT, 0, 0), 0) << "the edit field's text is not an item";
}

}  // namespace
