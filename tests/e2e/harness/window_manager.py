"""A window manager on the test's display: mutter in its X11 mode, as the GNOME desktop
runs it, so the same cases run with and without one."""
import re
import subprocess
import time
from pathlib import Path

from .processes import end_process
from .waiting import wait_until


class Mutter:
    def __init__(self, env, log_path):
        self._env = dict(env)
        self._log_path = log_path
        self._process = None

    def start(self, timeout=30):
        with open(self._log_path, "ab") as log:
            self._process = subprocess.Popen(["mutter", "--x11", "--replace", "--sm-disable"], env=self._env,
                                             stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        wait_until(self._managing, timeout, "mutter managing the display")
        time.sleep(0.5)  # its compositor and work area settle right after it claims the screen
        return self

    def _managing(self):
        if self._process.poll() is not None:
            raise AssertionError(f"mutter ended with status {self._process.returncode}")
        out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self._env, capture_output=True,
                             text=True, timeout=10).stdout
        return "window id" in out

    def stop(self):
        end_process(self._process)
        self._process = None


class HeadlessGnomeSession:
    """GNOME's compositor on Wayland with a virtual 1280x1024 monitor and no screen, and
    the Xwayland server it runs for X11 clients, as a user's GNOME session offers both."""

    def __init__(self, env, runtime_dir, log_path, wayland_name="pelmarin-wayland", width=1280, height=1024):
        self._env = dict(env)
        self._env["XDG_RUNTIME_DIR"] = str(runtime_dir)
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY"):
            self._env.pop(name, None)
        self._runtime_dir = Path(runtime_dir)
        self._log_path = Path(log_path)
        self._process = None
        self.wayland_display = wayland_name
        self.width, self.height = width, height
        self.x_display = None
        self.xauthority = None

    def start(self, timeout=60):
        with open(self._log_path, "ab") as log:
            self._process = subprocess.Popen(
                ["mutter", "--headless", "--wayland", "--virtual-monitor", f"{self.width}x{self.height}",
                 f"--wayland-display={self.wayland_display}"],
                env=self._env, stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        self.x_display = wait_until(self._public_x_display, timeout, "Xwayland's display in mutter's log")
        self.xauthority = str(wait_until(
            lambda: next(iter(self._runtime_dir.glob(".mutter-Xwaylandauth.*")), None), timeout,
            "Xwayland's authority file"))
        return self

    def _public_x_display(self):
        if self._process.poll() is not None:
            raise AssertionError(f"mutter ended with status {self._process.returncode}")
        found = re.search(r"Using public X11 display (:\d+)", self._log_path.read_text(errors="replace"))
        return found and found.group(1)

    def client_environment(self, env):
        """What a program started in the session sees: both the Wayland and the X11 display."""
        env = dict(env)
        env.update({"WAYLAND_DISPLAY": self.wayland_display, "DISPLAY": self.x_display,
                    "XAUTHORITY": self.xauthority, "XDG_SESSION_TYPE": "wayland"})
        # The Wayland socket lives in the session's runtime folder.
        env["XDG_RUNTIME_DIR"] = str(self._runtime_dir)
        return env

    def stop(self):
        end_process(self._process)
        self._process = None
