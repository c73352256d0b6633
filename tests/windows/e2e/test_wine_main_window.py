"""The Windows program's main window under Wine, started once with /logs: its menu, address
bar and browser control, the log file, the settings file, and the navigation policy. Wine
has no HTML engine of its own here: the browser control never loads a document, so nothing
that needs a page is tested."""
import re
import threading
import time
import unittest
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

from wine_case import WineCase
from wine_session import Config, WineSession, wait_for

QUESTION = "Do you want to allow this website to open an application on your computer?"
REBAR_ID = 0xE804
ADDRESS_BOX_ID = 1004
BROWSER_ID = 102
ADDRESS_BAR_HEIGHT = 27
MENU_BAR = ["File", "View", "Refresh", "Compatibility", "Help"]
LOGGING_COMMAND = 32776
PROXY_COMMAND = 32775


class RecordingServer:
    """A local web server that records the paths asked of it."""

    def __init__(self):
        paths = self.paths = []

        class Handler(BaseHTTPRequestHandler):
            def do_GET(self):  # noqa: N802 - the library's name
                paths.append(self.path)
                body = b"<html><body>page</body></html>"
                self.send_response(200)
                self.send_header("Content-Type", "text/html")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.port = self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class MainWindowTest(WineCase):
    wine = None

    @classmethod
    def setUpClass(cls):
        cls.server = RecordingServer()
        cls.wine = WineSession("main_window")
        try:
            cls.wine.install("working")
            cls.wine.register_flash_class()
            cls.start_url = f"http://127.0.0.1:{cls.server.port}/start.html"
            cls.wine.start("/logs", "/URL", cls.start_url)
            cls.main = cls.wine.wait_window("Pelmarin", timeout=60)
        except BaseException:
            cls.wine.screenshot("start")
            cls.wine.close()
            cls.server.close()
            raise

    @classmethod
    def tearDownClass(cls):
        try:
            cls.wine.inspect("close", "Pelmarin.exe", "Pelmarin", check=False)
            cls.wine.wait_exit(timeout=30)
        finally:
            cls.wine.close()
            cls.server.close()

    def tearDown(self):
        if self.failed():
            self.wine.screenshot(self._testMethodName)

    def current_main(self):
        window = self.wine.visible_window("Pelmarin")
        self.assertIsNotNone(window, "the main window is still open")
        self.assertTrue(window["menu"])
        return window

    def child(self, window, window_class, control_id):
        found = [c for c in window["children"] if c["class"] == window_class and c["id"] == control_id]
        self.assertEqual(len(found), 1, f"one {window_class} {control_id} in {window['children']}")
        return found[0]

    def test_window_has_its_menu_and_address_bar(self):
        window = self.current_main()
        self.assertEqual(window["class"], "#32770")
        top_level = [item["text"] for item in window["menu_items"] if len(item["path"]) == 1]
        self.assertEqual(top_level, MENU_BAR)
        logging = [item for item in window["menu_items"] if item["id"] == LOGGING_COMMAND]
        self.assertEqual([(item["text"], item["checked"]) for item in logging], [("Logging", True)])
        rebar = self.child(window, "ReBarWindow32", REBAR_ID)
        box = self.child(window, "ComboBoxEx32", ADDRESS_BOX_ID)
        self.assertTrue(rebar["visible"] and box["visible"])
        self.assertEqual(box["parent"], rebar["hwnd"], "the address box lies in the bar's band")

    def test_browser_control_is_created_in_its_site_below_the_address_bar(self):
        window = self.current_main()
        browser = self.child(window, "Shell Embedding", BROWSER_ID)
        self.assertTrue(browser["visible"])
        self.assertEqual(browser["parent"], window["hwnd"])
        # The browser fills the client area below the bar.
        left, top, right, bottom = window["client"]
        self.assertEqual(browser["rect"], [left, top + ADDRESS_BAR_HEIGHT, right, bottom])

    def test_logs_switch_writes_a_dated_log_file_with_its_header(self):
        folder = self.wine.roaming("Quendris", "Pelmarin", "Logs")
        files = wait_for("a log file", lambda: sorted(folder.glob("*-Browser.log")) if folder.is_dir() else [])
        self.assertEqual(len(files), 1, files)
        self.assertRegex(files[0].name, r"^\d{4}-\d\d-\d\d_\d{6}-Browser\.log$")
        data = files[0].read_bytes()
        digits = 8 if Config.arch == "i686" else 16
        # The time as the user's locale writes it (24-hour where the locale allows).
        prefix = rb"Browser: [^\t\r\n]+: \t%s:\t[0-9A-F]{%d}\t" % (b"Info", digits)
        header = (prefix + rb"\r\n\r\nCompanyName : Quendris\r\nExeName : Pelmarin\r\nFileVersion : 1\.1\.1\r\n"
                  rb"ProductVersion : 1\.1\.1\r\nAuxInfo : \r\n\r\n")
        starting = rb"Browser: [^\t\r\n]+: \tInfo:\t0{%d}\tStarting\.\.\.\r\n" % digits
        self.assertRegex(data, re.compile(rb"^" + header + starting), data[:400])

    def test_settings_file_is_written_by_the_proxy_dialog(self):
        ini = self.wine.roaming("Quendris", "Pelmarin", "AppSettings.ini")
        self.wine.command("Pelmarin", PROXY_COMMAND)
        dialog = self.wine.wait_window("Proxy settings")
        self.assertEqual(self.wine.buttons(dialog).get(1), "OK")
        self.wine.click("Proxy settings", 1)
        def text():
            data = ini.read_bytes() if ini.exists() else b""
            return data.decode("utf-16" if data[:2] in (b"\xff\xfe", b"\xfe\xff") else "latin-1")
        text = wait_for("the proxy mode in the settings file", lambda: "ProxyMode" in text() and text())
        self.assertIn("[Features]", text)
        self.assertRegex(text, r"ProxyMode=0\r?\n")
        wait_for("the dialog to close", lambda: self.wine.visible_window("Proxy settings") is None)

    def test_navigation_policy_asks_before_a_foreign_scheme_and_lets_http_through(self):
        wait_for("the start address to be asked for", lambda: "/start.html" in self.server.paths, timeout=30)
        self.wine.type_address("mailto:someone@example.com")
        box = self.wine.wait_window("Message", window_class="#32770")
        self.assertEqual(self.wine.message_text(box), QUESTION)
        self.assertEqual(sorted(self.wine.buttons(box)), [1, 2])
        self.wine.click("Message", 2)  # Cancel: nothing is opened
        wait_for("the question to close", lambda: self.wine.visible_window("Message") is None)

        self.wine.type_address(f"http://127.0.0.1:{self.server.port}/typed.html")
        wait_for("the typed address to be asked for", lambda: "/typed.html" in self.server.paths, timeout=30)
        time.sleep(1)
        self.assertIsNone(self.wine.visible_window("Message"), "http passes to the control without a question")


if __name__ == "__main__":
    unittest.main()
