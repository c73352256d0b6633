"""Downloads in the real window: every download asks where to save it (the desktop's file
chooser in the user's download folder, the server's name proposed and made safe, an existing
file asked about), shows its progress in a window of ours with a Cancel button, and ends
finished (the folder opens through the desktop) or failed (the reason shown). Nothing is
left behind by a cancelled or failed download, and a file marked as an attachment closes
the empty popup that started it whatever its type."""
from downloads import (CHOOSER, CONTENT, CSV, FAILED, FINISHED, PROGRESS, DownloadServer, answer_replace_question,
                       chooser_texts, labels, wait_for_window, window_gone)
from harness import timeouts
from harness.case import EndToEndTest
from harness.waiting import stays_true, wait_until
from popup_windows import wait_for_popup_gone
from program_dialogs import fill, press

DISPID_FILEDOWNLOAD_LINE = "CDerivedHtmlDialog::OnFileDownload()"


class DownloadsTest(EndToEndTest):
    def setUp(self):
        super().setUp()
        self.files = DownloadServer().start()
        self.addCleanup(self.files.stop)
        self.folder = self.sandbox.home / "Fetched"
        self.folder.mkdir()
        (self.sandbox.config_home / "user-dirs.dirs").write_text('XDG_DOWNLOAD_DIR="$HOME/Fetched"\n')

    def saved(self):
        return sorted(p.name for p in self.folder.iterdir())

    def log_text(self):
        if not self.sandbox.logs_dir.is_dir():
            return ""
        return "".join(p.read_bytes().decode("utf-8", "replace") for p in sorted(self.sandbox.logs_dir.iterdir()))

    def start_download(self, window, path):
        window.type_address(self.files.url(path))
        return wait_for_window(self.program, CHOOSER)

    def test_saved_replaced_and_cancelled_in_the_chooser(self):
        self.program, window = self.open_page("second.html", "/logs")
        window.wait_for_page_title("Second page")

        # Saved: the server's name proposed in the download folder, the bytes as sent.
        chooser = self.start_download(window, "file.bin?name=data.bin")
        self.assertIn("data.bin", chooser_texts(chooser))
        press(chooser, "Save")
        done = wait_for_window(self.program, FINISHED)
        self.assertEqual((self.folder / "data.bin").read_bytes(), CONTENT)
        self.assertEqual(self.saved(), ["data.bin"], "no temporary file is left")
        self.assertTrue(any("102,400 bytes" in text for text in labels(done)), labels(done))
        press(done, "Open Folder")
        wait_until(lambda: [str(self.folder)] in self.desktop.calls(), timeouts.WIDGET_CHANGE,
                   "the folder handed to the desktop")
        press(done, "Close")
        wait_until(lambda: window_gone(self.program, FINISHED), timeouts.WIDGET_CHANGE, "the window closing")
        log = self.log_text()
        self.assertIn("Download started: " + self.files.url("file.bin?name=data.bin"), log)
        self.assertIn("Download finished: " + self.files.url("file.bin?name=data.bin") + ", 102400 bytes", log)

        # The same name again: asked about; Cancel there keeps the chooser, Replace replaces.
        (self.folder / "data.bin").write_bytes(b"old")
        chooser = self.start_download(window, "file.bin?name=data.bin")
        press(chooser, "Save")
        answer_replace_question(self.program, "Replace")
        done = wait_for_window(self.program, FINISHED)
        self.assertEqual((self.folder / "data.bin").read_bytes(), CONTENT)
        press(done, "Close")

        # Cancel in the chooser: nothing is written, nothing is fetched on.
        chooser = self.start_download(window, "file.bin?name=never.bin")
        press(chooser, "Cancel")
        wait_until(lambda: window_gone(self.program, CHOOSER), timeouts.WIDGET_CHANGE, "the chooser closing")
        self.assertTrue(stays_true(lambda: window_gone(self.program, PROGRESS), timeouts.QUIET_PERIOD))
        self.assertEqual(self.saved(), ["data.bin"])
        self.assert_no_dialog(self.program)

    def test_server_names_are_made_safe(self):
        self.program, window = self.open_page("second.html")
        window.wait_for_page_title("Second page")
        # The engine cleans some names on its own; what the chooser proposes must be one
        # plain name whatever the server sent.
        cases = {"../../escape.txt": "escape.txt", "a/b\\c.txt": None, "tab\there\x01.txt": None,
                 ".hidden": "hidden", "x" * 500 + ".csv": None}
        proposed = []
        for given, expected in cases.items():
            chooser = self.start_download(window, "file.bin?name=" + given)
            name = [t for t in chooser_texts(chooser) if t][0]
            proposed.append(name)
            press(chooser, "Save")
            done = wait_for_window(self.program, FINISHED)
            press(done, "Close")
            wait_until(lambda: window_gone(self.program, FINISHED), timeouts.WIDGET_CHANGE, "closed")
            with self.subTest(name=given[:20]):
                if expected is not None:
                    self.assertEqual(name, expected)
                self.assertFalse(set(name) & set("/\\\t\x01"), name)
                self.assertFalse(name.startswith("."), name)
                self.assertLessEqual(len(name.encode()), 200, name)
        self.assertTrue(proposed[-1].endswith(".csv"), proposed[-1])
        self.assertEqual(sorted(self.saved()), sorted(proposed), "every file in the chosen folder, no other")
        self.assertFalse((self.sandbox.home / "escape.txt").exists(), "nothing outside")
        for name in proposed:
            self.assertEqual((self.folder / name).read_bytes(), CONTENT)

    def test_cancel_half_way_stops_at_once_and_a_broken_download_fails(self):
        self.program, window = self.open_page("second.html", "/logs")
        window.wait_for_page_title("Second page")

        # An endless file that claims 10 GB: progress shows, Cancel ends it and its file.
        press(self.start_download(window, "endless.bin"), "Save")
        progress = wait_for_window(self.program, PROGRESS)
        wait_until(lambda: any(" of 10,737,418,240 bytes" in t for t in labels(progress)), timeouts.WIDGET_CHANGE,
                   "the progress with the total")
        # Memory stays flat while the file streams in: the program does not hold it.
        before = self.resident_kb()
        wait_until(lambda: any(self.received(t) > 30_000_000 for t in labels(progress)), timeouts.PAGE_LOAD,
                   "30 MB received")
        self.assertLess(self.resident_kb() - before, 40_000, "memory grows with the download")
        self.assertTrue(any(n.startswith(".endless.bin.") for n in self.saved()), "the temporary file")
        press(progress, "Cancel")
        wait_until(lambda: "/endless-closed" in self.files.paths(), 5, "the server seeing the reader go")
        wait_until(lambda: self.saved() == [], 5, "the partial file removed")
        self.assertTrue(window_gone(self.program, PROGRESS))

        # A connection dropped half way: the failure is shown, no file under either name.
        press(self.start_download(window, "broken.bin"), "Save")
        failed = wait_for_window(self.program, FAILED)
        self.assertTrue(any(t.startswith("Failed: ") for t in labels(failed)), labels(failed))
        self.assertEqual(self.saved(), [])
        press(failed, "Close")
        log = self.log_text()
        self.assertIn("Download cancelled: " + self.files.url("endless.bin"), log)
        self.assertIn("Download failed: " + self.files.url("broken.bin"), log)

        # A folder that cannot be written (even by root): the failure is shown, the window
        # goes on working.
        chooser = self.start_download(window, "file.bin?name=locked.bin")
        fill(chooser, chooser_texts(chooser).index("locked.bin"), "/proc/locked.bin")
        press(chooser, "Save")
        failed = wait_for_window(self.program, FAILED)
        self.assertTrue(any("cannot be written" in t for t in labels(failed)), labels(failed))
        press(failed, "Close")
        window.type_address(self.server.url("typed.html"))
        window.wait_for_page_title("Typed address")

        # The program ending while a download runs takes the temporary file with it.
        press(self.start_download(window, "endless.bin"), "Save")
        progress = wait_for_window(self.program, PROGRESS)
        wait_until(lambda: any(self.received(t) > 0 for t in labels(progress)), timeouts.WIDGET_CHANGE, "bytes")
        self.close_and_expect_clean_exit(self.program, window)
        self.assertEqual(self.saved(), [])

    def resident_kb(self):
        with open(f"/proc/{self.program.pid}/status") as status:
            rss = [line for line in status if line.startswith("VmRSS:")][0]
        return int(rss.split()[1])

    @staticmethod
    def received(text):
        first = text.split(" ")[0].replace(",", "")
        return int(first) if first.isdigit() else 0

    def test_an_attachment_of_a_shown_type_closes_its_empty_popup(self):
        self.program = self.start_pelmarin("/URL", self.files.url("popup-csv.html"), "/logs")
        self.program.wait_for_main_window()
        chooser = wait_for_window(self.program, CHOOSER)
        wait_for_popup_gone(self.program, "Empty csv popup")
        self.assertIn(DISPID_FILEDOWNLOAD_LINE, self.log_text())
        self.assertIn("report.csv", chooser_texts(chooser))
        press(chooser, "Save")
        done = wait_for_window(self.program, FINISHED)
        self.assertEqual((self.folder / "report.csv").read_bytes(), CSV)
        press(done, "Close")
