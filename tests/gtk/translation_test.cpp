// What the backend translates between the program's Windows terms and the desktop's:
// keys, menu texts, message box types, shell targets and typed addresses.
#include <gtest/gtest.h>

#include "desktop_launcher.h"
#include "key_event_deduplicator.h"
#include "menu_item_label.h"
#include "message_box_dialog.h"
#include "virtual_keys.h"
#include "web_address.h"
#include "window_open_features.h"
#include "win32/constants.h"

namespace platform::desktop {
namespace {

// One row of the key table: a GDK key value and the virtual-key code it must map to. Shifted
// symbols give the code of the physical key that types them, so exclam gives '1' and parenright
// gives '0'.
struct KeyCase {
    guint keyval;
    int virtualKey;
};

// Letters of either case give the upper-case letter code ('a' gives 'A'). Return and keypad Enter
// both give VK_RETURN. Left and right variants of a modifier give one shared code. Shift+Tab's
// ISO_Left_Tab still gives VK_TAB. The F-key run is checked at F1, F11 and F24.
TEST(GtkVirtualKeys, KeyValuesGiveThePhysicalKeysCode) {
    const KeyCase cases[] = {
        {GDK_KEY_a, 'A'},           {GDK_KEY_Z, 'Z'},           {GDK_KEY_0, '0'},
        {GDK_KEY_9, '9'},           {GDK_KEY_exclam, '1'},      {GDK_KEY_parenright, '0'},
        {GDK_KEY_Return, VK_RETURN}, {GDK_KEY_KP_Enter, VK_RETURN}, {GDK_KEY_Escape, VK_ESCAPE},
        {GDK_KEY_Tab, VK_TAB},      {GDK_KEY_ISO_Left_Tab, VK_TAB}, {GDK_KEY_BackSpace, VK_BACK},
        {GDK_KEY_F1, 0x70},         {GDK_KEY_F11, VK_F11},      {GDK_KEY_F24, 0x87},
        {GDK_KEY_equal, VK_OEM_PLUS}, {GDK_KEY_plus, VK_OEM_PLUS}, {GDK_KEY_minus, VK_OEM_MINUS},
        {GDK_KEY_underscore, VK_OEM_MINUS}, {GDK_KEY_Control_L, VK_CONTROL}, {GDK_KEY_Control_R, VK_CONTROL},
        {GDK_KEY_Shift_R, VK_SHIFT}, {GDK_KEY_Alt_L, VK_MENU},  {GDK_KEY_Left, vk::Left},
        {GDK_KEY_Up, vk::Up},       {GDK_KEY_Right, vk::Right}, {GDK_KEY_Down, vk::Down},
        {GDK_KEY_KP_5, vk::Numpad0 + 5}, {GDK_KEY_KP_Add, vk::Add}, {GDK_KEY_Delete, vk::Delete},
    };
    // Each failure is labelled with GDK's own name for the key value, so the failing row can be
    // found in the output.
    for (const KeyCase& c : cases)
        EXPECT_EQ(VirtualKeyFromKeyval(c.keyval), c.virtualKey) << gdk_keyval_name(c.keyval);
}

// Unmapped input gives 0 in both directions. eacute is a letter key with no code, and 0 and 0xFF
// are codes with no key value.
TEST(GtkVirtualKeys, KeysWithoutACodeGiveNone) {
    EXPECT_EQ(VirtualKeyFromKeyval(GDK_KEY_VoidSymbol), 0);
    EXPECT_EQ(VirtualKeyFromKeyval(GDK_KEY_eacute), 0);
    EXPECT_EQ(KeyvalFromVirtualKey(0), 0u);
    EXPECT_EQ(KeyvalFromVirtualKey(0xFF), 0u);
}

// The round trip covers every code from 1 to 0xFE. A code whose reverse mapping is 0 is skipped,
// because it cannot be synthesized.
TEST(GtkVirtualKeys, EverySynthesizableKeyTypesBackAsItself) {
    // Synthetic keys are made from these key values and routed through the same mapping,
    // so the program must see the code it sent.
    for (int code = 1; code < 0xFF; ++code) {
        guint keyval = KeyvalFromVirtualKey(code);
        if (keyval) {
            EXPECT_EQ(VirtualKeyFromKeyval(keyval), code) << "code " << code;
        }
    }
    // Where several key values share one code, the reverse mapping picks the unshifted one.
    // VK_OEM_PLUS gives equal, not plus, and 'N' gives lower-case n.
    EXPECT_EQ(KeyvalFromVirtualKey(VK_OEM_PLUS), static_cast<guint>(GDK_KEY_equal));
    EXPECT_EQ(KeyvalFromVirtualKey('N'), static_cast<guint>(GDK_KEY_n));
}

// The three identities differ only in the first field (press or release) or the second (time).
// Each of them counts as a separate event.
TEST(GtkKeyEventDeduplicator, TheSecondDeliveryOfAnEventIsRecognisedOnce) {
    KeyEventDeduplicator seen;
    KeyEventIdentity press{true, 1000, GDK_KEY_a, 38, 0};
    KeyEventIdentity release{false, 1000, GDK_KEY_a, 38, 0};
    KeyEventIdentity repeat{true, 1033, GDK_KEY_a, 38, 0};
    EXPECT_FALSE(seen.SeenBefore(press));
    EXPECT_FALSE(seen.SeenBefore(release));  // same time, but a release
    EXPECT_FALSE(seen.SeenBefore(repeat));   // auto-repeat: a new time
    // A match consumes the remembered entry. A second delivery is caught, but the same identity
    // arriving once more counts as fresh.
    EXPECT_TRUE(seen.SeenBefore(press));     // handed back by the web view
    EXPECT_FALSE(seen.SeenBefore(press));    // a third time is a new key again
}

// Forty presses differ only in time. The newest is still remembered, while the first has been
// dropped by then. A late copy of it is reported as new instead of being matched against a stale
// entry.
TEST(GtkKeyEventDeduplicator, OldEventsAreForgottenNotConfused) {
    KeyEventDeduplicator seen;
    for (guint32 t = 1; t <= 40; ++t) EXPECT_FALSE(seen.SeenBefore({true, t, GDK_KEY_b, 56, 0}));
    EXPECT_TRUE(seen.SeenBefore({true, 40, GDK_KEY_b, 56, 0}));
    EXPECT_FALSE(seen.SeenBefore({true, 1, GDK_KEY_b, 56, 0}));
}

// One row of the menu-text table: the Windows menu text, the expected mnemonic text in UTF-8, and
// the accelerator key and modifier mask. A key and mask of 0 mean no accelerator was parsed.
struct LabelCase {
    WString text;
    std::string mnemonic;
    guint key;
    unsigned modifiers;
};

// Rules being checked: '&' becomes the '_' mnemonic marker, '&&' is a literal '&', and a literal
// '_' is doubled. Text after a tab is parsed as the shortcut, and in "Ctrl++" the last '+' is the
// key itself. A letter key becomes lower case with Shift kept as a mask. An unknown modifier name
// drops the whole shortcut but keeps the label. A lone trailing '&' is removed, and é becomes its
// two UTF-8 bytes.
TEST(GtkMenuItemLabel, WindowsTextBecomesMnemonicAndShortcut) {
    const LabelCase cases[] = {
        {WIDE("Refresh"), "Refresh", 0, 0},
        {WIDE("&File"), "_File", 0, 0},
        {WIDE("Save && Quit"), "Save & Quit", 0, 0},
        {WIDE("snake_case"), "snake__case", 0, 0},
        {WIDE("Zoom In\tCtrl+="), "Zoom In", GDK_KEY_equal, GDK_CONTROL_MASK},
        {WIDE("Zoom Out\tCtrl+-"), "Zoom Out", GDK_KEY_minus, GDK_CONTROL_MASK},
        {WIDE("Actual Size\tCtrl+0"), "Actual Size", GDK_KEY_0, GDK_CONTROL_MASK},
        {WIDE("Full screen\tF11"), "Full screen", GDK_KEY_F11, 0},
        {WIDE("Bigger\tCtrl++"), "Bigger", GDK_KEY_plus, GDK_CONTROL_MASK},
        {WIDE("Reload\tCtrl+Shift+R"), "Reload", GDK_KEY_r, GDK_CONTROL_MASK | GDK_SHIFT_MASK},
        {WIDE("Odd\tHyper+Q"), "Odd", 0, 0},
        {WIDE("Trailing&"), "Trailing", 0, 0},
        {WIDE("Caf\u00e9"), "Caf\xc3\xa9", 0, 0},
    };
    // Key and modifier failures are labelled with the expected label, so the failing row can be
    // told apart.
    for (const LabelCase& c : cases) {
        MenuItemLabel label = MenuItemLabelFromText(c.text);
        EXPECT_EQ(label.mnemonicText, c.mnemonic);
        EXPECT_EQ(label.acceleratorKey, c.key) << c.mnemonic;
        EXPECT_EQ(static_cast<unsigned>(label.acceleratorModifiers), c.modifiers) << c.mnemonic;
    }
}

// One row of the message-box table: the type bits, the expected GTK icon, the button responses in
// order, and the result reported when the dialog is closed from its frame
// (GTK_RESPONSE_DELETE_EVENT).
struct MessageBoxCase {
    UINT type;
    GtkMessageType icon;
    std::vector<GtkResponseType> buttons;
    int closedResult;
};

// Plain MB_OK has no icon bit and so gets GTK_MESSAGE_OTHER. Closing it answers IDOK, its only
// button. Every other layout here answers IDCANCEL on close, including MB_YESNO, which has no
// Cancel button.
TEST(GtkMessageBoxLayout, TypeBitsChooseButtonsIconAndTheAnswerToClosing) {
    const MessageBoxCase cases[] = {
        {MB_OK, GTK_MESSAGE_OTHER, {GTK_RESPONSE_OK}, IDOK},
        {MB_OK | MB_ICONWARNING, GTK_MESSAGE_WARNING, {GTK_RESPONSE_OK}, IDOK},
        {MB_OKCANCEL | MB_ICONQUESTION, GTK_MESSAGE_QUESTION, {GTK_RESPONSE_OK, GTK_RESPONSE_CANCEL}, IDCANCEL},
        {MB_YESNO | MB_ICONERROR, GTK_MESSAGE_ERROR, {GTK_RESPONSE_YES, GTK_RESPONSE_NO}, IDCANCEL},
        {MB_YESNOCANCEL | MB_ICONINFORMATION, GTK_MESSAGE_INFO,
         {GTK_RESPONSE_YES, GTK_RESPONSE_NO, GTK_RESPONSE_CANCEL}, IDCANCEL},
    };
    for (const MessageBoxCase& c : cases) {
        MessageBoxLayout layout = MessageBoxLayoutFor(c.type);
        EXPECT_EQ(layout.icon, c.icon) << std::hex << c.type;
        std::vector<GtkResponseType> responses;
        // Only the response half of each button pair is compared. The button labels are not
        // checked here.
        for (const auto& button : layout.buttons) responses.push_back(button.second);
        EXPECT_EQ(responses, c.buttons) << std::hex << c.type;
        EXPECT_EQ(MessageBoxResultFor(c.type, GTK_RESPONSE_DELETE_EVENT), c.closedResult) << std::hex << c.type;
    }
}

TEST(GtkMessageBoxLayout, ButtonsAnswerWithTheirOwnResult) {
    EXPECT_EQ(MessageBoxResultFor(MB_OKCANCEL, GTK_RESPONSE_OK), IDOK);
    EXPECT_EQ(MessageBoxResultFor(MB_OKCANCEL, GTK_RESPONSE_CANCEL), IDCANCEL);
    EXPECT_EQ(MessageBoxResultFor(MB_YESNOCANCEL, GTK_RESPONSE_YES), IDYES);
    EXPECT_EQ(MessageBoxResultFor(MB_YESNOCANCEL, GTK_RESPONSE_NO), IDNO);
}

// Text with a scheme passes through unchanged, spaces included and without escaping. A Z: path
// becomes a host path: the drive is dropped, backslashes become slashes and the text is encoded in
// UTF-8.
TEST(GtkDesktopArgument, AddressesPassAndWindowsPathsBecomeHostPaths) {
    EXPECT_EQ(DesktopArgumentFor(WIDE("mailto:someone@example.org")), "mailto:someone@example.org");
    EXPECT_EQ(DesktopArgumentFor(WIDE("ms-settings:display")), "ms-settings:display");
    EXPECT_EQ(DesktopArgumentFor(WIDE("https://example.org/a b")), "https://example.org/a b");
    EXPECT_EQ(DesktopArgumentFor(WIDE("Z:\\home\\user\\Logs")), "/home/user/Logs");
    EXPECT_EQ(DesktopArgumentFor(WIDE("Z:\\tmp\\caf\u00e9 folder")), "/tmp/caf\xc3\xa9 folder");
}

// Empty text, other drive letters and UNC paths give nothing. The explicit length of 6 keeps the
// embedded NUL inside "Z:\a\0b", and such a path is refused rather than cut short at the NUL.
TEST(GtkDesktopArgument, NothingForWhatHasNoHostEquivalent) {
    EXPECT_EQ(DesktopArgumentFor(WIDE("")), std::nullopt);
    EXPECT_EQ(DesktopArgumentFor(WIDE("C:\\Windows")), std::nullopt);
    EXPECT_EQ(DesktopArgumentFor(WIDE("\\\\server\\share")), std::nullopt);
    EXPECT_EQ(DesktopArgumentFor(WString(WIDE("Z:\\a\0b"), 6)), std::nullopt);
}

// "-help" is made absolute, so the result starts with '/' and cannot be read as a command-line
// option by the launched program. The name survives as a path component.
TEST(GtkDesktopArgument, RelativePathsCannotPassForOptions) {
    std::optional<std::string> argument = DesktopArgumentFor(WIDE("-help"));
    ASSERT_TRUE(argument);
    EXPECT_EQ(argument->front(), '/');
    EXPECT_NE(argument->find("/-help"), std::string::npos);
}

TEST(GtkWebAddress, TypedTextBecomesAnAddressTheEngineLoads) {
    const std::pair<WString, std::string> cases[] = {
        {WIDE("https://example.org/x?q=1"), "https://example.org/x?q=1"},
        {WIDE("about:blank"), "about:blank"},
        {WIDE("mailto:a@b.c"), "mailto:a@b.c"},
        {WIDE("example.org"), "http://example.org"},
        {WIDE("  example.org/path  "), "http://example.org/path"},
        {WIDE(""), "about:blank"},
        {WIDE("Z:\\tmp\\a b.html"), "file:///tmp/a%20b.html"},
        {WIDE("/tmp/page.html"), "file:///tmp/page.html"},
        {WIDE("C:\\Windows\\x.html"), "C:\\Windows\\x.html"},
    };
    for (const auto& [typed, address] : cases) EXPECT_EQ(WebAddressFor(typed), address);
}

// Brace order, as the rows show: two flags for position, two for size, then anyFeatures, then
// menuBar. Separators may be commas, semicolons or blanks, with spaces allowed around '='. Names
// match without regard to case, and screenX/screenY and innerWidth/innerHeight count as aliases. A
// name without a value, or a longer name that merely starts with one ("leftish"), is not counted.
// Only the empty text leaves anyFeatures false.
TEST(GtkWindowOpenFeatures, OnlyTheGeometryNamedWithAValueCountsAsGiven) {
    const std::pair<const char*, GivenGeometry> cases[] = {
        {"", {}},
        {"left=100,top=50,width=400,height=300", {true, true, true, true, true, {}}},
        {"width=400, height=300", {false, false, true, true, true, {}}},
        {"screenX=5;screenY=6", {true, true, false, false, true, {}}},
        {"innerWidth = 640 innerHeight=480", {false, false, true, true, true, {}}},
        {"LEFT=1,Top=2", {true, true, false, false, true, {}}},
        {"menubar=no,toolbar=no,resizable", {false, false, false, false, true, false}},
        {"width,height", {false, false, false, false, true, {}}},
        {"leftish=1,widths=2", {false, false, false, false, true, {}}},
    };
    for (const auto& [features, given] : cases) EXPECT_EQ(GeometryGivenIn(features), given) << features;
}

// A feature text that names no menu bar asks for none; one named alone or with a true
// value is asked for.
TEST(GtkWindowOpenFeatures, MenuBarIsAskedForOnlyByName) {
    // "yes" and "1" in any case, or the bare name, ask for a menu bar. "no", "0" and any other
    // value such as "maybe" refuse it. A longer name like "menubars" does not count as naming it.
    const std::pair<const char*, std::optional<bool>> cases[] = {
        {"left=1,width=400", std::nullopt}, {"menubar", true},       {"MenuBar=YES", true},
        {"menubar=1,width=5", true},        {"menubar=no", false},   {"menubar=0", false},
        {"menubar=maybe", false},           {"menubars=yes", std::nullopt},
    };
    for (const auto& [features, menuBar] : cases) {
        GivenGeometry given = GeometryGivenIn(features);
        // Every row here has non-empty feature text, so anyFeatures is true even when no menu bar
        // is named.
        EXPECT_TRUE(given.anyFeatures) << features;
        EXPECT_EQ(given.menuBar, menuBar) << features;
    }
}

}  // namespace
}  // namespace platform::desktop
