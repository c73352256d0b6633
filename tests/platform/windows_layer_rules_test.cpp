// The layer's own rules where Windows documents nothing or something else: calls given no
// place for their result refuse it, the extended combo box's item -1 is whatever its edit
// field shows.
#include <gtest/gtest.h>


#include "windows_test_support.h"

namespace {

using windows_test::kFramedStyle;
using windows_test::TopLevel;


TEST(WindowsLayerRulesTest, NoPlaceForTheResultIsRefused) {
    windows_test::Session session;
    HWND top = TopLevel(kFramedStyle, {0, 0, 300, 200});
    HWND box = windows_test::ComboBoxEx(top, WS_VISIBLE | CBS_DROPDOWN, {0, 0, 100, 150}, 1004);
    EXPECT_FALSE(GetWindowRect(top, nullptr));
    EXPECT_FALSE(AdjustWindowRect(nullptr, kFramedStyle, FALSE));
    EXPECT_EQ(SendMessageW(box, CBEM_GETITEMW, 0, 0), FALSE);
    EXPECT_EQ(VariantClear(nullptr), E_INVALIDARG);
    DestroyWindow(top);
}

TEST(WindowsLayerRulesTest, ComboBoxItemMinusOneIsTheEditFieldsText) {
    windows_test::Session session;
    HWND top = TopLevel(kFramedStyle, {0, 0, 300, 200});
    HWND box = windows_test::ComboBoxEx(top, WS_VISIBLE | CBS_DROPDOWN, {0, 0, 100, 150}, 1004);
    HWND edit = reinterpret_cast<HWND>(SendMessageW(box, CBEM_GETEDITCONTROL, 0, 0));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(GetParent(edit), box) << "the layer's box has no inner combo box";
    SetWindowTextW(edit, WIDE("typed text"));
    EXPECT_EQ(windows_test::ComboBoxItemText(box, -1, 64), WIDE("typed text"));
    EXPECT_EQ(windows_test::ComboBoxItemText(box, -1, 6), WIDE("typed"));
    DestroyWindow(top);
}

}  // namespace
