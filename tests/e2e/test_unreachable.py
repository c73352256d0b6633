"""Pages that cannot be reached (a closed port, an unknown name, a redirection loop) end on
the program's own page: the address, the reason in plain words and how to try again; F5 or
Refresh loads the page once the server is up. A custom proxy text that cannot be used sends nothing (not directly, not through the proxy in
force before) and every page then names it."""
import functools
import http.server
import socket
import threading

from engine_faults import page_text
from harness import timeouts
from harness.case import PAGES, EndToEndTest
from harness.proxies import HttpProxy
from harness.waiting import wait_until
from popup_windows import choose
from program_dialogs import fill, press, wait_for_dialog, wait_for_dialog_gone

TITLE = "Page not reached"
TRY_AGAIN = "Press F5, or choose Refresh on the menu bar"


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class _QuietPages(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):  # noqa: N802 - name fixed by the base class
        if self.path.startswith("/loop"):  # a redirection to itself, for ever
            self.send_response(302)
            self.send_header("Location", "/loop")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        super().do_GET()

    def log_message(self, format, *args):  # noqa: A002 - signature fixed by the base class
        pass


class UnreachableTest(EndToEndTest):
    def log_text(self):
        if not self.sandbox.logs_dir.is_dir():
            return ""
        return "".join(p.read_bytes().decode("utf-8", "replace") for p in sorted(self.sandbox.logs_dir.iterdir()))

    def serve_pages_on(self, port):
        handler = functools.partial(_QuietPages, directory=str(PAGES))
        server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
        server.daemon_threads = True
        threading.Thread(target=server.serve_forever, daemon=True).start()
        self.addCleanup(server.server_close)
        self.addCleanup(server.shutdown)

    def test_a_closed_port_and_an_unknown_name_show_why_and_refresh_tries_again(self):
        port = free_port()
        address = f"http://127.0.0.1:{port}/second.html?a=1&b=2"
        program = self.start_pelmarin("/URL", address, "/logs")
        window = program.wait_for_main_window()
        window.wait_for_page_title(TITLE)
        text = page_text(window)
        self.assertIn(address, text, "the page names the address")
        self.assertIn("The server refused the connection", text)
        self.assertIn(TRY_AGAIN, text)
        self.assertEqual(window.address_text(), address)
        wait_until(lambda: "Failed to load " + address in self.log_text(), timeouts.WIDGET_CHANGE,
                   "the engine's word on the failure in the log")

        self.serve_pages_on(port)
        window.click_in_page()
        window.press("F5")
        window.wait_for_page_title("Second page")

        window.type_address("http://pelmarin-nowhere.invalid/page")
        window.wait_for_page_title(TITLE)
        self.assertIn("The name of the site could not be found", page_text(window))
        window.type_address(f"http://127.0.0.1:{port}/loop")
        wait_until(lambda: "too many redirections" in page_text(window), timeouts.PAGE_LOAD, "the redirect loop page")
        window.type_address(self.server.url("typed.html"))
        window.wait_for_page_title("Typed address")
        self.assert_no_dialog(program)

    def test_a_proxy_text_that_cannot_be_used_sends_nothing(self):
        earlier = HttpProxy("via earlier proxy").start()
        self.addCleanup(earlier.stop)
        self.sandbox.app_config_dir.mkdir(parents=True, exist_ok=True)
        self.sandbox.settings_file.write_bytes(
            f"[Features]\r\nProxyMode=1\r\nProxy=127.0.0.1:{earlier.port}\r\n".encode())
        program = self.start_pelmarin("/URL", "http://site.test/first", "/logs")
        window = program.wait_for_main_window()
        window.wait_for_page_title("via earlier proxy site.test/first")
        texts = {"https://p:443": "is not supported", "user:pw@h:3128": "user name or password",
                 "h:80a": "the port must be a number", "2001:db8::1": "must be written in brackets",
                 "   ": "no proxy server is named"}
        for number, (proxy, reason) in enumerate(texts.items()):
            with self.subTest(proxy=proxy):
                choose(window, "Proxy settings...")
                dialog = wait_for_dialog(program, "Proxy settings")
                fill(dialog, 0, proxy)
                press(dialog, "OK")
                wait_for_dialog_gone(program, "Proxy settings")
                before = list(earlier.requests())
                for target in (self.server.url(f"second.html?{number}"), f"http://site.test/{number}"):
                    window.type_address(target)
                    wait_until(lambda: target in page_text(window) and "was not requested" in page_text(window),
                               timeouts.PAGE_LOAD, f"our page for {target}")
                    text = page_text(window)
                    self.assertIn(proxy.strip() or "cannot be used", text)
                    self.assertIn(reason, text)
                    self.assertIn(TRY_AGAIN, text)
                self.assertEqual(self.server.requests_for("second.html"), [], "nothing went direct")
                self.assertEqual(earlier.requests(), before, "nothing went through the earlier proxy")
                wait_until(lambda: "cannot be used (" in self.log_text(), timeouts.WIDGET_CHANGE, "the log line")

        # A usable choice brings the pages back.
        choose(window, "Proxy settings...")
        dialog = wait_for_dialog(program, "Proxy settings")
        fill(dialog, 0, f"127.0.0.1:{earlier.port}")
        press(dialog, "OK")
        wait_for_dialog_gone(program, "Proxy settings")
        window.type_address("http://site.test/again")
        window.wait_for_page_title("via earlier proxy site.test/again")
        self.assert_no_dialog(program)
