"""Popup windows opened by pages: placed and sized as the page asks, owned by the main
window even when a popup opens them, captioned by the page title, closed by window.close()
and by a download from an empty popup, with one destructor line per popup in the log and
one tracer line per event of a popup's browser."""
import re

from downloads import CHOOSER, wait_for_window
from harness import timeouts
from harness.case import EndToEndTest
from harness.waiting import stays_true, wait_until
from popup_windows import (popup_geometry, popup_shown, popup_window_id, wait_for_popup, wait_for_popup_gone,
                           windows_named)
from program_dialogs import press

DESTRUCTOR = "CBrowserWindow::~CBrowserWindow()"
INVOKE = re.compile(r"INVOKE -> (\d+) \(0x([0-9A-F]{2,})\), riid = 0, lcid = 0x00000000, flags = 0x00000001\r\n")


class PopupsTest(EndToEndTest):
    def log_text(self):
        if not self.sandbox.logs_dir.is_dir():
            return ""
        return "".join(p.read_bytes().decode("latin-1") for p in sorted(self.sandbox.logs_dir.iterdir()))

    def transient_for(self, program, caption):
        """The X window that owns the popup (WM_TRANSIENT_FOR), or None."""
        out = program.x11._run("xprop", "-id", str(popup_window_id(program, caption)), "WM_TRANSIENT_FOR",
                               check=False).stdout
        found = re.search(r"window id # (0x[0-9a-f]+)", out)
        return int(found.group(1), 16) if found else None

    def test_window_open_places_and_sizes_the_popup_as_the_page_asks(self):
        program, window = self.open_page("popup-geometry.html", "/logs")
        self.server.wait_for_beacon("opened")
        wait_for_popup(program, "Popup child")
        box = wait_until(lambda: (lambda g: g.x == 100 and g.y == 50 and g)(popup_geometry(program, "Popup child")),
                         timeouts.WIDGET_CHANGE, "the popup at 100,50")
        # 400 by 300 is the page area, the window is larger by its frame. The engine reports
        # a menu bar for a feature string that does not mention one, so the window also
        # makes room for one, as ClientToWindow does for the flag, though it shows none.
        size = wait_until(lambda: [b for b in self.server.beacons() if b.startswith("child-size-")],
                          timeouts.PAGE_LOAD, "the popup's page area")[-1]
        width, height = (int(n) for n in size[len("child-size-"):].split("x"))
        self.assertEqual(width, 400)
        self.assertGreaterEqual(height, 300)
        self.assertEqual((box.width, box.height - height), (400, 0), "the page area fills the whole window here")
        self.assertEqual(self.transient_for(program, "Popup child"), window.window_id)
        self.assertTrue(program.main_window_shown())

        # Every event of the popup's browser gave one tracer line, after its handler's line.
        log = wait_until(lambda: (lambda t: "CDerivedHtmlDialog::OnDocumentComplete()" in t and t)(self.log_text()),
                         timeouts.WIDGET_CHANGE, "the popup's handler lines")
        dispids = [int(m.group(1)) for m in INVOKE.finditer(log)]
        for dispid in (250, 252, 113, 259):
            self.assertIn(dispid, dispids)
        self.assertEqual(dispids.count(259), log.count("CDerivedHtmlDialog::OnDocumentComplete()"))
        self.assertEqual(dispids.count(113), log.count("CDerivedHtmlDialog::OnTitleChange()"))
        self.assertIn("INVOKE -> 250 (0xFA), riid = 0, lcid = 0x00000000, flags = 0x00000001", log)

    def test_title_changes_become_the_caption(self):
        program, _ = self.open_page("popup-geometry.html?retitle")
        wait_for_popup(program, "Popup child")
        self.server.wait_for_beacon("retitled")
        wait_for_popup(program, "Second title")
        self.assertFalse(popup_shown(program, "Popup child"))

    def test_a_popup_opened_by_a_popup_belongs_to_the_main_window_and_outlives_it(self):
        program, window = self.open_page("popup-chain.html", "/logs")
        wait_for_popup(program, "First popup")
        wait_for_popup(program, "Second popup")
        self.assertEqual(self.transient_for(program, "Second popup"), window.window_id)
        self.assertEqual(self.transient_for(program, "First popup"), window.window_id)

        self.x11.close_window(popup_window_id(program, "First popup"))
        wait_for_popup_gone(program, "First popup")
        alive = len(self.server.requests_for("beacon", "second-alive"))
        self.server.wait_for_beacon("second-alive", count=alive + 2)
        self.assertTrue(popup_shown(program, "Second popup"))
        wait_until(lambda: self.log_text().count(DESTRUCTOR) == 1, timeouts.WIDGET_CHANGE, "one destructor line")
        self.assertTrue(stays_true(lambda: self.log_text().count(DESTRUCTOR) == 1, timeouts.QUIET_PERIOD))

        self.x11.close_window(popup_window_id(program, "Second popup"))
        wait_for_popup_gone(program, "Second popup")
        wait_until(lambda: self.log_text().count(DESTRUCTOR) == 2, timeouts.WIDGET_CHANGE, "two destructor lines")
        self.assertTrue(program.main_window_shown())

    def test_window_close_closes_the_popup_through_its_cancel(self):
        program, _ = self.open_page("popup-closer.html", "/logs")
        wait_for_popup(program, "Closing popup")
        self.server.wait_for_beacon("closing-loaded")
        wait_for_popup_gone(program, "Closing popup")
        wait_until(lambda: DESTRUCTOR in self.log_text(), timeouts.WIDGET_CHANGE, "the destructor line")
        log = self.log_text()
        self.assertEqual(log.count(DESTRUCTOR), 1)
        self.assertLess(log.index("CDerivedHtmlDialog::OnWindowClosing()"), log.index("CDerivedHtmlDialog::OnCancel()"))
        self.assertLess(log.index("CDerivedHtmlDialog::OnCancel()"), log.index(DESTRUCTOR))
        self.assertTrue(program.main_window_shown())

    def test_a_download_closes_an_empty_popup_and_keeps_one_with_content(self):
        program, _ = self.open_page("popup-download.html?empty", "/logs")
        self.server.wait_for_beacon("empty-popup-loaded")
        self.server.wait_for_request("download.bin")
        wait_for_popup_gone(program, "Empty download popup")
        wait_until(lambda: DESTRUCTOR in self.log_text(), timeouts.WIDGET_CHANGE, "the destructor line")
        self.assertIn("CDerivedHtmlDialog::OnFileDownload()", self.log_text())
        # Each download asks where to save it; the question outlives the popup.
        press(wait_for_window(program, CHOOSER), "Cancel")

        # A popup whose first page is the download shows nothing either (its caption is
        # still the template's, the main window's).
        window = program.wait_for_main_window()
        window.type_address(self.server.url("popup-download.html?direct"))
        self.server.wait_for_request("download.bin", "direct")
        wait_until(lambda: len(windows_named(program, "Pelmarin")) == 1, timeouts.WIDGET_CHANGE,
                   "only the main window captioned Pelmarin")
        wait_until(lambda: self.log_text().count(DESTRUCTOR) == 2, timeouts.WIDGET_CHANGE, "the second destructor line")
        press(wait_for_window(program, CHOOSER), "Cancel")

        window.type_address(self.server.url("popup-download.html?content"))
        wait_for_popup(program, "Download popup with content")
        self.server.wait_for_request("download.bin", "content")
        self.assertTrue(stays_true(lambda: popup_shown(program, "Download popup with content"),
                                   2 * timeouts.QUIET_PERIOD), "the popup with content closed")

    def test_control_n_reaches_the_page_of_a_popup(self):
        program, _ = self.open_page("popup-geometry.html")
        wait_for_popup(program, "Popup child")
        self.server.wait_for_beacon("child-loaded")
        box = popup_geometry(program, "Popup child")
        self.x11.focus(popup_window_id(program, "Popup child"))
        self.x11.click(box.x + box.width // 2, box.y + box.height // 2)
        self.x11.key(popup_window_id(program, "Popup child"), "ctrl+n")
        self.server.wait_for_beacon("child-key-ctrl-n")
        self.x11.key(popup_window_id(program, "Popup child"), "ctrl+o")
        self.server.wait_for_beacon("child-key-ctrl-o")
