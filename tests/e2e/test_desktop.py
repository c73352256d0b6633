"""What a desktop shows of the program, with and without a window manager: every page
drawn (checked pixel by pixel, also after a menu, a message box and the full-screen view
covered it), popups placed and sized as their page asks and kept on the work area, the
layout following the window's real size, and the program's icon and class on every
window. Run bare and under mutter (run_e2e.py --window-manager mutter)."""
import re

from harness import accessibility, timeouts
from harness.case import EndToEndTest
from harness.waiting import wait_until
from harness.x11 import Rect
from popup_windows import choose, wait_for_popup, wait_for_popup_gone, windows_named

STARTS = 20
COVERED_EVERY = 5  # covered by a menu, a message box and the full-screen view on every 5th start
YELLOW = (255, 255, 0)


def is_yellow(data, index):
    return data[index] > 240 and data[index + 1] > 240 and data[index + 2] < 20


class DesktopTest(EndToEndTest):
    # -- reading the screen ---------------------------------------------------------

    def page_rect(self, frame):
        document = accessibility.first_by_role(frame, "document web")
        x, y, width, height = accessibility.extents(document)
        return Rect(x, y, width, height)

    def unpainted(self, rect, window_id=None, step=4):
        """How many sampled pixels of the rectangle are not the page's yellow."""
        width, height, data = self.x11.pixels(rect, window_id)
        return sum(1 for y in range(0, height, step) for x in range(0, width, step)
                   if not is_yellow(data, (y * width + x) * 3))

    def wait_for_painted(self, frame, window_id, what, timeout=timeouts.PAGE_LOAD):
        def painted():
            rect = self.page_rect(frame)
            return rect.width > 100 and rect.height > 100 and self.unpainted(rect, window_id) == 0 and rect
        try:
            return wait_until(painted, timeout, f"the whole page area drawn {what}")
        except AssertionError:
            rect = self.page_rect(frame)
            raise AssertionError(f"{what}: {self.unpainted(rect, window_id)} sampled pixels of {rect} "
                                 "not drawn") from None

    def outer_frame(self, window_id):
        """The window as the user sees it: the client area plus the frame the window
        manager says it drew (none on a bare display)."""
        box = self.x11.geometry(window_id)
        found = re.search(r"= (\d+), (\d+), (\d+), (\d+)", self.x11.property(window_id, "_NET_FRAME_EXTENTS"))
        left, right, top, bottom = (int(n) for n in found.groups()) if found else (0, 0, 0, 0)
        return Rect(box.x - left, box.y - top, box.width + left + right, box.height + top + bottom)

    def wait_for_layout(self, window):
        """Until the program has laid the window out for the size it really got (a window
        manager may maximise it as it appears)."""
        def laid_out():
            client, page = window.geometry(), self.page_rect(window.frame)
            return page.width == client.width and page.y + page.height == client.y + client.height
        wait_until(laid_out, timeouts.WIDGET_CHANGE, "the page filling the window")

    def newest_window(self, program, caption):
        """The X window of the popup opened last (closed ones may linger a moment)."""
        return max(wait_until(lambda: windows_named(program, caption), timeouts.WIDGET_CHANGE,
                              f"an X window named {caption!r}"))

    def monitor(self):
        return Rect(0, 0, self.display.width, self.display.height)

    # -- every page drawn -----------------------------------------------------------

    def test_every_start_draws_the_whole_page_also_after_it_was_covered(self):
        for start in range(STARTS):
            with self.subTest(start=start):
                program = self.start_pelmarin("/URL", self.server.url("solid.html"))
                try:
                    window = program.wait_for_main_window()
                    self.wait_for_painted(window.frame, window.window_id, f"at start {start}")
                    if start % COVERED_EVERY == 0:
                        self.cover_with_menu_box_and_full_screen(program, window, start)
                finally:
                    program.stop()

    def cover_with_menu_box_and_full_screen(self, program, window, start):
        bar = window.menu_bar()
        x, y, width, height = accessibility.extents(bar.getChildAtIndex(0))
        window.click_at(x + width // 2, y + height // 2)  # opens File over the page
        wait_until(lambda: self.unpainted(self.page_rect(window.frame)) > 0, timeouts.WIDGET_CHANGE,
                   "the File menu open over the page")
        window.press("Escape")
        self.wait_for_painted(window.frame, window.window_id, f"after a menu, start {start}", timeouts.WIDGET_CHANGE)

        choose(window, "About")
        box = program.wait_for_message_box("Application Info")
        box.press("OK")
        wait_until(lambda: not box.is_open(), timeouts.WIDGET_CHANGE, "the message box closed")
        self.wait_for_painted(window.frame, window.window_id, f"after a message box, start {start}", timeouts.WIDGET_CHANGE)

        window.press("F11")
        window.wait_for_geometry(self.monitor())
        self.wait_for_painted(window.frame, window.window_id, f"full screen, start {start}", timeouts.WIDGET_CHANGE)
        window.press("F11")
        wait_until(lambda: window.geometry() != self.monitor(), timeouts.WIDGET_CHANGE, "the window back")
        self.wait_for_painted(window.frame, window.window_id, f"back from full screen, start {start}", timeouts.WIDGET_CHANGE)

    def test_every_popup_draws_its_whole_page(self):
        program, window = self.open_page("solid-opener.html?solid&left=200,top=150,width=400,height=300")
        self.server.wait_for_beacon("opener-loaded")
        for opened in range(STARTS):
            with self.subTest(popup=opened):
                window.click_in_page()
                frame = wait_for_popup(program, "Solid popup")
                popup = self.newest_window(program, "Solid popup")
                self.wait_for_painted(frame, popup, f"in popup {opened}")
                self.x11.close_window(popup)
                wait_for_popup_gone(program, "Solid popup")

    # -- popups placed and sized ----------------------------------------------------

    def open_popup(self, features, caption="Popup child"):
        program, window = self.open_page("solid-opener.html?" + features)
        self.server.wait_for_beacon("opener-loaded")
        window.click_in_page()
        wait_for_popup(program, caption)
        return program, window, self.newest_window(program, caption)

    def page_size(self):
        return wait_until(lambda: [b for b in self.server.beacons() if b.startswith("child-size-")],
                          timeouts.PAGE_LOAD, "the popup's page area")[-1][len("child-size-"):]

    def test_a_popup_has_the_place_and_page_size_asked_and_no_menu_bar(self):
        program, window, popup = self.open_popup("left=200,top=150,width=400,height=300")
        wait_until(lambda: self.page_size() == "400x300", timeouts.WIDGET_CHANGE,
                   f"a page area of 400x300 (now {self.page_size()})")
        outer = wait_until(lambda: (lambda r: (r.x, r.y) == (200, 150) and r)(self.outer_frame(popup)),
                           timeouts.WIDGET_CHANGE, "the popup's frame at 200,150")
        client = self.x11.geometry(popup)
        self.assertEqual((client.width, client.height), (400, 300), "the page fills the window's client area")
        self.assertLessEqual(outer.width - client.width, 40, "a frame, not a menu bar's room")
        self.assertIn(hex(window.window_id), self.x11.property(popup, "WM_TRANSIENT_FOR"))
        for window_id in (window.window_id, popup):
            self.assertIn("Icon (32 x 32)", self.x11.property(window_id, "_NET_WM_ICON"))
            self.assertIn('"Pelmarin", "Pelmarin"', self.x11.property(window_id, "WM_CLASS"))

    def test_a_popup_larger_than_the_screen_or_off_it_is_kept_on_the_work_area(self):
        for features in ("left=-3000,top=9000,width=5000,height=4000", "left=1200,top=1000,width=400,height=300"):
            with self.subTest(features=features):
                program, _, popup = self.open_popup(features)
                monitor = self.monitor()
                wait_until(lambda: (lambda r: r.x >= 0 and r.y >= 0 and r.x + r.width <= monitor.width and
                                    r.y + r.height <= monitor.height)(self.outer_frame(popup)),
                           timeouts.WIDGET_CHANGE, f"the popup on the screen (now {self.outer_frame(popup)})")
                program.stop()

    def test_a_popup_asked_not_to_be_resizable_is_not(self):
        _, _, popup = self.open_popup("width=400,height=300,resizable=no")
        hints = wait_until(lambda: (lambda h: "maximum size" in h and h)(self.x11.property(popup, "WM_NORMAL_HINTS")),
                           timeouts.WIDGET_CHANGE, "size hints with a maximum")
        minimum = re.search(r"minimum size: (\d+) by (\d+)", hints).groups()
        maximum = re.search(r"maximum size: (\d+) by (\d+)", hints).groups()
        self.assertEqual(minimum, maximum)
        if self.window_manager:
            self.assertNotIn("_NET_WM_ACTION_RESIZE", self.x11.property(popup, "_NET_WM_ALLOWED_ACTIONS"))

    # -- the main window ------------------------------------------------------------

    def test_the_layout_follows_the_size_the_window_gets(self):
        program, window = self.open_page("solid.html")
        self.wait_for_painted(window.frame, window.window_id, "at start")
        if self.window_manager:
            actions = self.x11.property(window.window_id, "_NET_WM_ALLOWED_ACTIONS")
            for action in ("RESIZE", "MAXIMIZE_HORZ", "MINIMIZE", "FULLSCREEN"):
                self.assertIn("_NET_WM_ACTION_" + action, actions)
        for width, height in ((700, 500), (1000, 700)):
            with self.subTest(size=f"{width}x{height}"):
                # Asked again while it is not there: a window manager still settling the window
                # (placing, maximising it on a busy machine) may pass over one request.
                # A window manager may also have maximised the window as it appeared (mutter
                # does so with a window nearly the size of the screen); the user restores it
                # before giving it a size, and so does the test.
                def resized():
                    geometry = window.geometry()
                    if (geometry.width, geometry.height) == (width, height):
                        return geometry
                    if self.window_manager and "MAXIMIZED" in self.x11.property(window.window_id, "_NET_WM_STATE"):
                        self.x11.restore_from_maximised(window.window_id)
                    self.x11._run("xdotool", "windowsize", str(window.window_id), str(width), str(height))
                    return None
                client = wait_until(resized, timeouts.WIDGET_CHANGE, f"the window at {width}x{height}", interval=1.0)
                page = wait_until(lambda: (lambda p: p.width == client.width and
                                           p.y + p.height == client.y + client.height and p)(self.page_rect(window.frame)),
                                  timeouts.WIDGET_CHANGE, f"the page filling the window (now {self.page_rect(window.frame)})")
                self.wait_for_painted(window.frame, window.window_id, f"at {width}x{height}", timeouts.WIDGET_CHANGE)
                self.assertGreater(page.height, height - 100)

    def test_full_screen_and_back_restores_frame_place_and_size(self):
        # (Under mutter the main window usually opens maximised: it then comes back so.)
        _, window = self.open_page("solid.html")
        self.wait_for_painted(window.frame, window.window_id, "at start")
        self.wait_for_layout(window)
        maximized = "MAXIMIZED_HORZ" in self.x11.property(window.window_id, "_NET_WM_STATE")
        before, frame_before = window.geometry(), self.outer_frame(window.window_id)
        window.press("F11")
        window.wait_for_geometry(self.monitor())
        if self.window_manager:
            wait_until(lambda: "_NET_WM_STATE_FULLSCREEN" in self.x11.property(window.window_id, "_NET_WM_STATE"),
                       timeouts.WIDGET_CHANGE, "the window manager's full-screen state")
        window.press("F11")
        window.wait_for_geometry(before)
        self.assertEqual(self.outer_frame(window.window_id), frame_before)
        self.assertNotIn("_NET_WM_STATE_FULLSCREEN", self.x11.property(window.window_id, "_NET_WM_STATE"))
        wait_until(window.menu_bar_showing, timeouts.WIDGET_CHANGE, "menu bar shown")
        self.wait_for_painted(window.frame, window.window_id, "back from full screen", timeouts.WIDGET_CHANGE)
        self.assertEqual("MAXIMIZED_HORZ" in self.x11.property(window.window_id, "_NET_WM_STATE"), maximized)

    def test_a_thousand_resizes_end_at_the_last_size_and_the_program_answers(self):
        program, window = self.open_page("resize-loop.html")
        self.server.wait_for_beacon("loop-loaded")
        window.click_in_page()
        self.server.wait_for_beacon("looped")
        wait_until(lambda: (lambda r: (r.width, r.height) == (700, 550))(self.outer_frame(window.window_id)),
                   timeouts.WIDGET_CHANGE, f"the window at 700x550 (now {self.outer_frame(window.window_id)})")
        window.type_address(self.server.url("solid.html"))
        self.wait_for_painted(window.frame, window.window_id, "after the loop")
