// The core's windows on the desktop: where they land, what they hold, and what the user's
// actions on them report back.
#include <gtest/gtest.h>

#include "crt/crt.h"
#include "desktop_fixture.h"
#include "win32/templates.h"

namespace platform::desktop::testing {
namespace {

// Resource ID of the test menu and the command IDs its items post as WM_COMMAND.
constexpr WORD kTestMenu = 9101;
constexpr UINT kLoggingCommand = 501, kExitCommand = 502, kRefreshCommand = 503;

// The function-local static makes the template register only once per process, however many tests
// call this. Each call still loads a fresh menu handle, which the caller must destroy. The menu is
// a File popup (Logging, a separator-like empty entry, Exit) plus Refresh sitting directly on the
// bar.
HMENU LoadTestMenu() {
    static bool registered = [] {
        RegisterMenuTemplate(kTestMenu, {{WIDE("File"), 0, false,
                                          {{WIDE("Logging"), kLoggingCommand, false, {}},
                                           {WIDE(""), 0, true, {}},
                                           {WIDE("Exit"), kExitCommand, false, {}}}},
                                         {WIDE("Refresh"), kRefreshCommand, false, {}}});
        return true;
    }();
    (void)registered;
    return LoadMenuW(nullptr, MAKEINTRESOURCEW(kTestMenu));
}

// Returns the current allocation by value, so it can be used inline inside WaitUntil predicates
// and comparisons.
GtkAllocation AllocationOf(GtkWidget* widget) {
    GtkAllocation allocation{};
    gtk_widget_get_allocation(widget, &allocation);
    return allocation;
}

// The GtkCheckMenuItem of a command, found through the bar's popups.
GtkWidget* FindMenuItem(GtkWidget* shell, const char* label) {
    GList* items = gtk_container_get_children(GTK_CONTAINER(shell));
    GtkWidget* found = nullptr;
    for (GList* i = items; i && !found; i = i->next) {
        GtkWidget* item = GTK_WIDGET(i->data);
        if (!GTK_IS_MENU_ITEM(item) || GTK_IS_SEPARATOR_MENU_ITEM(item)) continue;
        const char* text = gtk_menu_item_get_label(GTK_MENU_ITEM(item));
        if (text && std::string(text) == label) found = item;
        else if (GtkWidget* popup = gtk_menu_item_get_submenu(GTK_MENU_ITEM(item))) found = FindMenuItem(popup, label);
    }
    // gtk_container_get_children returns a new list that the caller frees. The widgets in it are
    // not referenced, so only the list is released.
    g_list_free(items);
    return found;
}

// DesktopTest supplies the helpers used below: MakeTopLevel, WaitUntil, NativeOf, WidgetOf and the
// backend.
class GtkWindowTest : public DesktopTest {};

// RECT holds edges, not sizes. SetWindowPos with x 20, y 30, width 500 and height 400 gives {20,
// 30, 520, 430}. Both the desktop's screen rectangle and the core's window->rect must report it.
TEST_F(GtkWindowTest, TopLevelWindowLandsExactlyWhereTheProgramPutsIt) {
    HWND window = MakeTopLevel(RECT{100, 80, 740, 560});
    // The coordinates are streamed only when the wait fails, to show where the window landed
    // instead.
    ASSERT_TRUE(WaitUntil([&] { return ScreenRect(window) == RECT{100, 80, 740, 560}; }))
        << ScreenRect(window).left << "," << ScreenRect(window).top;
    SetWindowPos(window, nullptr, 20, 30, 500, 400, SWP_NOZORDER);
    EXPECT_TRUE(WaitUntil([&] { return ScreenRect(window) == RECT{20, 30, 520, 430}; }));
    EXPECT_EQ(window->rect, (RECT{20, 30, 520, 430}));
}

// On a server without decorations the frame insets are zero with no menu. With a menu, only the
// top inset is non-zero, and it equals the menu bar's height.
TEST_F(GtkWindowTest, MenuBarIsTheWholeNonClientAreaOnABareServer) {
    HWND window = MakeTopLevel(RECT{50, 50, 650, 450});
    HMENU menu = LoadTestMenu();
    ASSERT_TRUE(SetMenu(window, menu));
    NativeWindow* native = NativeOf(window);
    ASSERT_TRUE(native && native->menuBar);
    GtkWidget* bar = native->menuBar->widget();
    // Both widgets must be laid out before their heights mean anything. Before the first layout
    // their allocation is still the placeholder size of 1.
    ASSERT_TRUE(WaitUntil([&] { return AllocationOf(bar).height > 1 && AllocationOf(native->clientArea.get()).height > 1; }));
    RECT withMenu = backend().FrameInsets(window->style, 0, true);
    RECT without = backend().FrameInsets(window->style, 0, false);
    EXPECT_EQ(without, RECT{});
    EXPECT_EQ(withMenu.left, 0);
    EXPECT_EQ(withMenu.right, 0);
    EXPECT_EQ(withMenu.bottom, 0);
    EXPECT_EQ(withMenu.top, AllocationOf(bar).height);
    // The client area the core computes is the one the window shows.
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(AllocationOf(native->clientArea.get()).height, client.bottom);
    EXPECT_EQ(AllocationOf(native->clientArea.get()).width, client.right);
    // Without the menu the client area is the whole window.
    SetMenu(window, nullptr);
    EXPECT_FALSE(native->menuBar);
    // The window is 400 high (450 - 50), so once the bar is gone the client widget fills it.
    EXPECT_TRUE(WaitUntil([&] { return AllocationOf(native->clientArea.get()).height == 400; }));
    DestroyMenu(menu);
}

// A program's own SetWindowPos must not come back later from the desktop as a second position
// change. A move and resize done on the GTK side must still update window->rect and be reported.
TEST_F(GtkWindowTest, ProgramPlacementIsNotEchoedWhileTheUsersMoveIsReported) {
    // A sizing frame: the user may resize this window.
    HWND window = MakeTopLevel(RECT{100, 100, 500, 400}, WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_VISIBLE);
    KeyRecorder recorder;
    recorder.Attach(window);
    ASSERT_TRUE(WaitUntil([&] { return ScreenRect(window) == RECT{100, 100, 500, 400}; }));
    Pump(std::chrono::milliseconds(900));  // past the grace period of the first placement
    recorder.positionChanges = 0;
    // x 150, y 120, width 420, height 320 gives the rectangle {150, 120, 570, 440} checked below.
    SetWindowPos(window, nullptr, 150, 120, 420, 320, SWP_NOZORDER);
    // Changes reported during the call itself are allowed. Only reports arriving in the later pump
    // would be echoes.
    int changesByTheCall = recorder.positionChanges;
    Pump(std::chrono::milliseconds(900));
    EXPECT_EQ(recorder.positionChanges, changesByTheCall) << "the desktop echoed the program's own placement";
    EXPECT_EQ(window->rect, (RECT{150, 120, 570, 440}));

    // The window manager (or the user) moves and sizes the window itself.
    gtk_window_move(GtkWindowOf(window), 300, 200);
    gtk_window_resize(GtkWindowOf(window), 350, 250);
    // A move to 300,200 with a size of 350 by 250 gives {300, 200, 650, 450}.
    EXPECT_TRUE(WaitUntil([&] { return window->rect == RECT{300, 200, 650, 450}; }))
        << window->rect.left << "," << window->rect.top << "," << window->rect.right << "," << window->rect.bottom;
    EXPECT_GT(recorder.positionChanges, changesByTheCall);
    recorder.Detach();
}

// Each window class must become its GTK widget type. A visible control is placed at its rectangle
// inside the parent. ES_PASSWORD hides the entry's text. A control created without WS_VISIBLE
// still exists, text included, but is not shown.
TEST_F(GtkWindowTest, ControlsAreTheirWidgetsAtTheirRectangles) {
    HWND window = MakeTopLevel(RECT{0, 0, 600, 400});
    struct Case {
        WindowClass cls;
        DWORD style;
        WString text;
        RECT rect;
        GType type;
    };
    const Case cases[] = {
        {WindowClass::Edit, WS_VISIBLE, WIDE("typed"), RECT{10, 10, 210, 34}, GTK_TYPE_ENTRY},
        {WindowClass::Edit, WS_VISIBLE | ES_PASSWORD, WIDE("secret"), RECT{10, 40, 210, 64}, GTK_TYPE_ENTRY},
        {WindowClass::Button, WS_VISIBLE, WIDE("OK"), RECT{220, 10, 300, 40}, GTK_TYPE_BUTTON},
        {WindowClass::Static, WS_VISIBLE, WIDE("Username : "), RECT{10, 80, 200, 100}, GTK_TYPE_LABEL},
        {WindowClass::Static, 0, WIDE("hidden"), RECT{10, 110, 200, 130}, GTK_TYPE_LABEL},
    };
    std::vector<HWND> children;
    for (const Case& c : cases) children.push_back(MakeChild(window, c.cls, c.rect, c.style, c.text));
    // The first edit reaching width 200 (210 - 10) shows that layout has run. Only after that are
    // the other allocations compared.
    ASSERT_TRUE(WaitUntil([&] { return AllocationOf(WidgetOf(children[0])).width == 200; }));
    for (std::size_t i = 0; i < children.size(); ++i) {
        const Case& c = cases[i];
        GtkWidget* widget = WidgetOf(children[i]);
        ASSERT_TRUE(G_TYPE_CHECK_INSTANCE_TYPE(widget, c.type)) << i;
        bool visible = (c.style & WS_VISIBLE) != 0;
        EXPECT_EQ(static_cast<bool>(gtk_widget_get_visible(widget)), visible) << i;
        if (visible) {
            GtkAllocation a = AllocationOf(widget);
            EXPECT_EQ(a.x, c.rect.left) << i;
            EXPECT_EQ(a.y, c.rect.top) << i;
            // Height is not compared, only position and width.
            EXPECT_EQ(a.width, c.rect.right - c.rect.left) << i;
        }
        // Widget text is UTF-8, so the expected wide text is converted before comparing.
        std::string text = text::ToUtf8(c.text);
        if (c.type == GTK_TYPE_ENTRY) {
            EXPECT_EQ(std::string(gtk_entry_get_text(GTK_ENTRY(widget))), text);
            EXPECT_EQ(static_cast<bool>(gtk_entry_get_visibility(GTK_ENTRY(widget))), !(c.style & ES_PASSWORD));
        } else if (c.type == GTK_TYPE_BUTTON) {
            EXPECT_EQ(std::string(gtk_button_get_label(GTK_BUTTON(widget))), text);
        } else {
            EXPECT_EQ(std::string(gtk_label_get_text(GTK_LABEL(widget))), text);
        }
    }
    // Later changes of text, place and visibility follow.
    SetWindowTextW(children[2], WIDE("Cancel"));
    // MoveWindow takes a position and a size, so the button should end at x 300 with width 90.
    MoveWindow(children[2], 300, 50, 90, 30, TRUE);
    ShowWindow(children[4], SW_SHOW);
    ShowWindow(children[0], SW_HIDE);
    // Text and visibility apply at once. Only the new position waits for layout, which is why just
    // the x check uses WaitUntil.
    EXPECT_EQ(std::string(gtk_button_get_label(GTK_BUTTON(WidgetOf(children[2])))), "Cancel");
    EXPECT_TRUE(gtk_widget_get_visible(WidgetOf(children[4])));
    EXPECT_FALSE(gtk_widget_get_visible(WidgetOf(children[0])));
    EXPECT_TRUE(WaitUntil([&] { return AllocationOf(WidgetOf(children[2])).x == 300; }));
    EXPECT_EQ(AllocationOf(WidgetOf(children[2])).width, 90);
}

// The core's fields are set directly and then reported through WindowChanged, the way the core
// notifies the backend. The items must be announced before the combo is placed in the bar band.
TEST_F(GtkWindowTest, TypingAndChoosingInTheAddressBoxReachTheProgram) {
    HWND window = MakeTopLevel(RECT{0, 0, 600, 400});
    HWND bar = MakeChild(window, WindowClass::ReBar, RECT{0, 0, 600, 27});
    HWND combo = MakeChild(window, WindowClass::ComboBoxEx, RECT{0, 0, 100, 150});
    HWND edit = MakeChild(combo, WindowClass::Edit, RECT{0, 0, 100, 20});
    combo->edit = edit;
    combo->items = {WIDE("https://one.example/"), WIDE("https://two.example/")};
    CurrentBackend().WindowChanged(combo, kChangeItems);
    bar->bands.push_back(ReBarBand{WIDE("Address:"), combo, RBBS_NOGRIPPER});
    CurrentBackend().WindowChanged(bar, kChangeBands);

    NativeWindow* comboNative = NativeOf(combo);
    ASSERT_TRUE(comboNative && comboNative->entry);
    // The edit child does not get a widget of its own: it is bound to the combo box's built-in
    // entry.
    EXPECT_EQ(WidgetOf(edit), comboNative->entry.get());
    // Adding the band moves the combo widget into the bar widget.
    EXPECT_EQ(gtk_widget_get_parent(WidgetOf(combo)), WidgetOf(bar));

    // The user types: the edit field's text follows.
    gtk_entry_set_text(GTK_ENTRY(WidgetOf(edit)), "example.org");
    EXPECT_EQ(edit->text, WIDE("example.org"));
    // The user chooses from the list: the item's text goes into the edit field.
    gtk_combo_box_set_active(GTK_COMBO_BOX(WidgetOf(combo)), 1);
    EXPECT_EQ(edit->text, WIDE("https://two.example/"));
    EXPECT_EQ(std::string(gtk_entry_get_text(GTK_ENTRY(WidgetOf(edit)))), "https://two.example/");
    // The program sets the text.
    SetWindowTextW(edit, WIDE("https://three.example/"));
    EXPECT_EQ(std::string(gtk_entry_get_text(GTK_ENTRY(WidgetOf(edit)))), "https://three.example/");
    // A list rebuilt by the program is not the user's choice.
    combo->items = {WIDE("https://four.example/")};
    CurrentBackend().WindowChanged(combo, kChangeItems);
    EXPECT_EQ(edit->text, WIDE("https://three.example/"));
}

// Activating an item posts its command but does not flip its check mark. The mark follows only
// CheckMenuItem, both before and after it has been set.
TEST_F(GtkWindowTest, MenuCommandsArePostedAndCheckMarksAreTheProgramsToSet) {
    HWND window = MakeTopLevel(RECT{0, 0, 600, 400});
    KeyRecorder recorder;
    recorder.Attach(window);
    HMENU menu = LoadTestMenu();
    SetMenu(window, menu);
    GtkWidget* bar = NativeOf(window)->menuBar->widget();
    GtkWidget* logging = FindMenuItem(bar, "Logging");
    GtkWidget* refresh = FindMenuItem(bar, "Refresh");
    ASSERT_TRUE(logging && refresh);
    ASSERT_TRUE(GTK_IS_CHECK_MENU_ITEM(logging));
    // Refresh lives on the bar itself and is a plain item, while Logging in the popup is a check
    // item.
    EXPECT_FALSE(GTK_IS_CHECK_MENU_ITEM(refresh));  // a command on the bar itself

    gtk_menu_item_activate(GTK_MENU_ITEM(logging));
    EXPECT_FALSE(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(logging)));
    gtk_menu_item_activate(GTK_MENU_ITEM(refresh));
    // The commands are posted, so messages must be run before the recorder sees them.
    RunMessages(std::chrono::milliseconds(100));
    EXPECT_EQ(recorder.commands, (std::vector<UINT>{kLoggingCommand, kRefreshCommand}));

    CheckMenuItem(menu, kLoggingCommand, MF_BYCOMMAND | MF_CHECKED);
    EXPECT_TRUE(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(logging)));
    gtk_menu_item_activate(GTK_MENU_ITEM(logging));
    EXPECT_TRUE(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(logging)));
    CheckMenuItem(menu, kLoggingCommand, MF_BYCOMMAND | MF_UNCHECKED);
    EXPECT_FALSE(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(logging)));
    recorder.Detach();
    SetMenu(window, nullptr);
    DestroyMenu(menu);
}

// SetWaitCursor(true) sets a cursor on existing GDK windows and on ones created while it is on.
// Turning it off clears the cursor back to nullptr.
TEST_F(GtkWindowTest, WaitCursorCoversTheWindowsWhileOn) {
    HWND window = MakeTopLevel(RECT{0, 0, 300, 200});
    // A GdkWindow exists only once the widget is realized, so the test waits for it before reading
    // the cursor.
    ASSERT_TRUE(WaitUntil([&] { return gtk_widget_get_window(WidgetOf(window)) != nullptr; }));
    GdkWindow* gdkWindow = gtk_widget_get_window(WidgetOf(window));
    CurrentBackend().SetWaitCursor(true);
    EXPECT_TRUE(gdk_window_get_cursor(gdkWindow));
    // A window made while waiting shows it too.
    HWND later = MakeTopLevel(RECT{0, 0, 200, 100});
    ASSERT_TRUE(WaitUntil([&] { return gtk_widget_get_window(WidgetOf(later)) != nullptr; }));
    EXPECT_TRUE(gdk_window_get_cursor(gtk_widget_get_window(WidgetOf(later))));
    CurrentBackend().SetWaitCursor(false);
    EXPECT_EQ(gdk_window_get_cursor(gdkWindow), nullptr);
}

// The monitor rectangle must contain the whole window and be no wider than the root window.
TEST_F(GtkWindowTest, MonitorOfAWindowHoldsIt) {
    HWND window = MakeTopLevel(RECT{100, 100, 400, 300});
    ASSERT_TRUE(WaitUntil([&] { return ScreenRect(window) == RECT{100, 100, 400, 300}; }));
    RECT monitor = CurrentBackend().MonitorRect(window);
    EXPECT_LE(monitor.left, 100);
    EXPECT_LE(monitor.top, 100);
    EXPECT_GE(monitor.right, 400);
    EXPECT_GE(monitor.bottom, 300);
    EXPECT_LE(monitor.right - monitor.left, gdk_window_get_width(gdk_get_default_root_window()));
}

// gtk_window_close only asks to close. The backend turns the request into the program's handling
// instead of destroying the widget, so the window stays open and visible.
TEST_F(GtkWindowTest, CloseButtonAsksTheProgramInsteadOfClosing) {
    HWND window = MakeTopLevel(RECT{0, 0, 300, 200});
    KeyRecorder recorder;
    recorder.Attach(window);
    gtk_window_close(GtkWindowOf(window));
    RunMessages(std::chrono::milliseconds(100));
    // WM_CLOSE on a dialog becomes its Cancel command; the window is still there.
    EXPECT_EQ(recorder.commands, (std::vector<UINT>{IDCANCEL}));
    EXPECT_TRUE(IsWindow(window));
    EXPECT_TRUE(gtk_widget_get_visible(WidgetOf(window)));
    recorder.Detach();
}

}  // namespace
}  // namespace platform::desktop::testing
