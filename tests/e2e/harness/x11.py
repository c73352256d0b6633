"""What the X server shows and what a user does with keyboard and mouse.

Geometry comes from xwininfo, input goes through xdotool (XTEST), and closing a
window sends WM_DELETE_WINDOW the way a window manager's close button does."""
import ctypes
import ctypes.util
import re
import subprocess
from dataclasses import dataclass


@dataclass(frozen=True)
class Rect:
    x: int
    y: int
    width: int
    height: int

    @property
    def centre(self):
        return (self.x + self.width // 2, self.y + self.height // 2)


class X11:
    def __init__(self, env):
        self._env = env
        self._root = None
        # Under a window manager each top-level window sits in the frame it drew.
        self.framed = False

    def _run(self, *command, check=True):
        return subprocess.run(command, env=self._env, check=check, capture_output=True,
                              text=True, timeout=30)

    def visible_windows(self, pid, name_pattern=None):
        """Ids of the mapped toplevel windows that belong to process pid."""
        depth = "2" if self.framed else "1"
        command = ["xdotool", "search", "--maxdepth", depth, "--onlyvisible", "--pid", str(pid)]
        if name_pattern is not None:
            command += ["--name", name_pattern]
        else:
            command += ["--name", ""]
        result = self._run(*command, check=False)
        return [int(token) for token in result.stdout.split() if int(token) != self.root_window()]

    def root_window(self):
        # xdotool's search at depth 0 reports the root window as well.
        if self._root is None:
            out = self._run("xwininfo", "-root").stdout
            self._root = int(re.search(r"Window id: (0x[0-9a-f]+)", out).group(1), 16)
        return self._root

    def window_at(self, pid, x, y):
        """The smallest visible toplevel of process pid that contains the point."""
        best = None
        for window_id in self.visible_windows(pid):
            box = self.geometry(window_id)
            if box.x <= x < box.x + box.width and box.y <= y < box.y + box.height:
                if best is None or box.width * box.height < best[1]:
                    best = (window_id, box.width * box.height)
        return best and best[0]

    def window_name(self, window_id):
        return self._run("xdotool", "getwindowname", str(window_id), check=False).stdout.rstrip("\n")

    def geometry(self, window_id):
        out = self._run("xwininfo", "-id", str(window_id)).stdout

        def field(label):
            return int(re.search(rf"{label}:\s+(-?\d+)", out).group(1))
        return Rect(field("Absolute upper-left X"), field("Absolute upper-left Y"),
                    field("Width"), field("Height"))

    def is_viewable(self, window_id):
        out = self._run("xwininfo", "-id", str(window_id), check=False).stdout
        return "Map State: IsViewable" in out

    def focus(self, window_id):
        if self.framed:
            # A window manager decides which window is active: ask it, as a click on the
            # window would.
            self._run("xdotool", "windowactivate", "--sync", str(window_id))
        self._run("xdotool", "windowfocus", "--sync", str(window_id))

    def key(self, window_id, *keys):
        """Focuses the window (there is no window manager to do it) and presses keys."""
        self.focus(window_id)
        self._run("xdotool", "key", "--clearmodifiers", *keys)

    def type_text(self, window_id, text):
        self.focus(window_id)
        self._run("xdotool", "type", "--delay", "20", text)

    def click(self, x, y, button=1):
        # No --sync: it waits for a motion event that never comes when the pointer is
        # already there. The server handles the move before the click in any case.
        self._run("xdotool", "mousemove", str(x), str(y), "click", str(button))

    def pixels(self, rect, window_id=None):
        """The pixels inside rect (screen coordinates) as (width, height, bytes of RGB
        triples): what the screen shows, or, given a window, what that window shows there
        (under a compositing window manager the window's own picture, whatever is above it)."""
        origin = self.geometry(window_id) if window_id else Rect(0, 0, 0, 0)
        crop = f"{rect.width}x{rect.height}+{rect.x - origin.x}+{rect.y - origin.y}"
        target = str(window_id) if window_id else "root"
        out = subprocess.run(["import", "-window", target, "-crop", crop, "-depth", "8", "ppm:-"], env=self._env,
                             check=True, capture_output=True, timeout=30).stdout
        magic, size, maxval, data = out.split(b"\n", 3)
        width, height = (int(n) for n in size.split())
        if magic != b"P6" or maxval != b"255" or len(data) < width * height * 3:
            raise RuntimeError("unexpected screenshot format")
        return width, height, data

    def property(self, window_id, name):
        """What xprop says of a window property (its text after '=' or ':')."""
        return self._run("xprop", "-id", str(window_id), name, check=False).stdout

    def screenshot(self, path):
        self._run("import", "-window", "root", str(path), check=False)

    def close_window(self, window_id):
        """Asks the window to close (WM_DELETE_WINDOW), as a window manager would."""
        _send_delete_window(self._env["DISPLAY"], window_id)

    def restore_from_maximised(self, window_id):
        """Asks the window manager to take the window out of its maximised state, as the
        user's Restore does (a _NET_WM_STATE request to the root window)."""
        _send_state_removal(self._env["DISPLAY"], window_id,
                            (b"_NET_WM_STATE_MAXIMIZED_VERT", b"_NET_WM_STATE_MAXIMIZED_HORZ"))


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


def _xlib():
    lib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    lib.XOpenDisplay.restype = ctypes.c_void_p
    lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    lib.XInternAtom.restype = ctypes.c_ulong
    lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    lib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(_Event)]
    lib.XFlush.argtypes = [ctypes.c_void_p]
    lib.XDefaultRootWindow.restype = ctypes.c_ulong
    lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return lib


def _send_client_message(display_name, window_id, message_type, data, to_root=False):
    """Sends a 32-bit client message about the window: to the window itself, or to the root
    window as a request to the window manager. data holds atom names (bytes) or numbers."""
    xlib = _xlib()
    display = xlib.XOpenDisplay(display_name.encode())
    if not display:
        raise RuntimeError(f"cannot open display {display_name}")
    try:
        event = _Event()
        event.xclient.type = 33  # ClientMessage
        event.xclient.send_event = 1
        event.xclient.display = display
        event.xclient.window = window_id
        event.xclient.message_type = xlib.XInternAtom(display, message_type, 0)
        event.xclient.format = 32
        for i, value in enumerate(data):
            event.xclient.data[i] = xlib.XInternAtom(display, value, 0) if isinstance(value, bytes) else value
        if to_root:
            substructure = (1 << 19) | (1 << 20)  # SubstructureNotifyMask | SubstructureRedirectMask
            xlib.XSendEvent(display, xlib.XDefaultRootWindow(display), 0, substructure, ctypes.byref(event))
        else:
            xlib.XSendEvent(display, window_id, 0, 0, ctypes.byref(event))
        xlib.XFlush(display)
    finally:
        xlib.XCloseDisplay(display)


def _send_state_removal(display_name, window_id, states):
    # _NET_WM_STATE_REMOVE (0), two states, a request on the user's behalf (2).
    first, second = states
    _send_client_message(display_name, window_id, b"_NET_WM_STATE", (0, first, second, 2), to_root=True)


def _send_delete_window(display_name, window_id):
    _send_client_message(display_name, window_id, b"WM_PROTOCOLS", (b"WM_DELETE_WINDOW", 0))  # 0: CurrentTime
