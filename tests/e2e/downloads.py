"""A server of files to download on 127.0.0.1, and the program's download windows as the
user sees them: the desktop's "Save File" chooser and our own progress window."""
import http.server
import threading
import time
import urllib.parse

from harness import accessibility, timeouts
from harness.waiting import wait_until
from program_dialogs import dialog_windows, fields, press

CHOOSER = "Save File"
PROGRESS = "Download"
FINISHED = "Download finished"
FAILED = "Download failed"

CONTENT = bytes(range(256)) * 400  # 102,400 bytes of every byte value
CSV = b"name,amount\r\nalpha,1\r\nbeta,2\r\n"
HUGE = 10 * 1024 ** 3  # what the endless file claims to be


class _Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_GET(self):  # noqa: N802 - name fixed by the base class
        parts = urllib.parse.urlsplit(self.path)
        query = dict(urllib.parse.parse_qsl(parts.query))
        self.server.owner.record(parts.path)
        handler = getattr(self, "serve_" + parts.path.strip("/").replace("-", "_").replace(".", "_"), None)
        if handler is None:
            self.send_error(404)
            return
        handler(query)

    def head(self, length, content_type="application/octet-stream", name=None, disposition="attachment"):
        self.send_response(200)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(length))
        self.send_header("Cache-Control", "no-store")
        if name is not None:
            quoted = urllib.parse.quote(name, safe="")
            self.send_header("Content-Disposition", f"{disposition}; filename*=UTF-8''{quoted}")
        self.end_headers()

    def serve_file_bin(self, query):
        self.head(len(CONTENT), name=query.get("name", "file.bin"))
        self.wfile.write(CONTENT)

    def serve_report_csv(self, query):
        self.head(len(CSV), "text/csv", name="report.csv")
        self.wfile.write(CSV)

    def serve_endless_bin(self, query):
        """Claims 10 GB and sends 64 KB every 50 ms until the reader goes away."""
        self.head(HUGE, name="endless.bin")
        chunk = b"\0" * 65536
        try:
            while not self.server.owner.stopping.is_set():
                self.wfile.write(chunk)
                self.wfile.flush()
                time.sleep(0.05)
        except OSError:
            self.server.owner.record("/endless-closed")
        self.close_connection = True

    def serve_broken_bin(self, query):
        """Promises 1,000,000 bytes and drops the connection after 100,000."""
        self.head(1000000, name="broken.bin")
        self.wfile.write(b"x" * 100000)
        self.wfile.flush()
        self.close_connection = True
        self.connection.shutdown(2)

    def serve_popup_csv_html(self, query):
        body = (b"<!DOCTYPE html><html><head><title>Opens a file</title></head><body>"
                b"<script>window.open('empty-csv.html', 'csv', 'width=300,height=200');</script></body></html>")
        self.head(len(body), "text/html; charset=utf-8", disposition=None)
        self.wfile.write(body)

    def serve_empty_csv_html(self, query):
        body = (b"<!DOCTYPE html><html><head><title>Empty csv popup</title>"
                b"<script>setTimeout(function () { location.href = 'report.csv'; }, 300);</script>"
                b"</head><body></body></html>")
        self.head(len(body), "text/html; charset=utf-8", disposition=None)
        self.wfile.write(body)

    def log_message(self, format, *args):  # noqa: A002
        pass


class DownloadServer:
    def __init__(self):
        self._paths = []
        self._lock = threading.Lock()
        self.stopping = threading.Event()
        self._server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), _Handler)
        self._server.daemon_threads = True
        self._server.owner = self
        self.port = self._server.server_address[1]
        self._thread = None

    def start(self):
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)
        self._thread.start()
        return self

    def stop(self):
        self.stopping.set()
        self._server.shutdown()
        self._server.server_close()

    def url(self, path):
        return f"http://127.0.0.1:{self.port}/{path}"

    def record(self, path):
        with self._lock:
            self._paths.append(path)

    def paths(self):
        with self._lock:
            return list(self._paths)


# -- the windows -------------------------------------------------------------------------

def wait_for_window(program, caption, timeout=timeouts.PAGE_LOAD):
    def shown():
        program.check_running()
        return dialog_windows(program, caption)
    return wait_until(shown, timeout, f"a window captioned {caption!r}")[0]


def window_gone(program, caption):
    return not dialog_windows(program, caption)


def chooser_texts(chooser):
    """The texts of the chooser's fields (the Name field among them)."""
    return [accessibility.text_of(f) for f in fields(chooser)]


def labels(window):
    window.clearCache()
    return [a.name for a in accessibility.by_role(window, "label")]


def answer_replace_question(program, button):
    """Presses Replace or Cancel in the chooser's question about an existing file."""
    def question():
        program.check_running()
        for window in program.windows():
            if accessibility.by_role(window, "push button", "Replace") and accessibility.is_showing(window):
                return window
        return None
    press(wait_until(question, timeouts.WIDGET_CHANGE, "the question about replacing the file"), button)
