"""A GNOME session on Wayland (mutter headless with a virtual monitor, Xwayland on): the
program takes the X11 side that such a session offers, since pages place their popups,
shows its window and menus, loads a page, goes full screen and back, and opens a popup at
the place and size the page asks."""
import os
import re
import tempfile

from harness import timeouts
from harness.case import EndToEndTest
from harness.waiting import wait_until
from harness.window_manager import HeadlessGnomeSession
from harness.x11 import X11
from popup_windows import popup_window_id, wait_for_popup


class GnomeWaylandTest(EndToEndTest):
    def setUp(self):
        super().setUp()
        runtime = tempfile.mkdtemp(prefix="pelmarin-wayland-", dir=self.work)
        os.chmod(runtime, 0o700)
        self.session = HeadlessGnomeSession(self.sandbox.environment(self.display.name), runtime,
                                            self.work / "mutter-wayland.log").start()
        self.addCleanup(self.session.stop)
        self.program_environment = self.session.client_environment
        self.x11 = X11(self.session.client_environment(self.sandbox.environment(self.display.name)))
        self.x11.framed = True

    def frame_extents(self, window_id):
        found = re.search(r"= (\d+), (\d+), (\d+), (\d+)", self.x11.property(window_id, "_NET_FRAME_EXTENTS"))
        return tuple(int(n) for n in found.groups()) if found else (0, 0, 0, 0)

    def test_starts_shows_menus_loads_goes_full_screen_and_places_a_popup(self):
        program = self.start_pelmarin("/URL", self.server.url("solid-opener.html?left=200,top=150,width=400,height=300"))
        window = program.wait_for_main_window()
        self.server.wait_for_beacon("opener-loaded")
        self.assertEqual(window.menu_titles(), ["File", "View", "Refresh", "Compatibility", "Help"])
        # The window is an X11 window of Xwayland's: the program took the X11 side.
        main = window.window_id
        self.assertIn('"Pelmarin", "Pelmarin"', self.x11.property(main, "WM_CLASS"))

        before = window.settled_geometry()
        window.press("F11")
        wait_until(lambda: "_NET_WM_STATE_FULLSCREEN" in self.x11.property(main, "_NET_WM_STATE"),
                   timeouts.WIDGET_CHANGE, "the full-screen state")
        window.wait_for_geometry(type(before)(0, 0, self.session.width, self.session.height))
        window.press("F11")
        window.wait_for_geometry(before)
        self.assertNotIn("_NET_WM_STATE_FULLSCREEN", self.x11.property(main, "_NET_WM_STATE"))

        window.click_in_page()
        wait_for_popup(program, "Popup child")
        popup = popup_window_id(program, "Popup child")
        wait_until(lambda: "child-size-400x300" in self.server.beacons(), timeouts.PAGE_LOAD,
                   f"a page area of 400x300 (beacons: {self.server.beacons()})")
        def placed():
            box = self.x11.geometry(popup)
            left, _, top, _ = self.frame_extents(popup)
            return (box.x - left, box.y - top) == (200, 150)
        wait_until(placed, timeouts.WIDGET_CHANGE, "the popup's frame at 200,150")
