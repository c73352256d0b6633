#!/usr/bin/env python3
"""The package test's part inside a fresh Debian 12 root, run there as root.

/srv/test holds the package (pelmarin_<version>_amd64.deb), the next version of it
(next/pelmarin_<next>_amd64.deb), the demo site (demo-site/) and the movie's description
(make_demo_movie.py). Installs the package with apt as an administrator would, starts it as
an ordinary user on a virtual display, damages its player, reinstalls and upgrades it, and
purges it. Exits non-zero at the first check that fails, saying which."""
import functools
import glob
import hashlib
import http.server
import os
import pwd
import signal
import subprocess
import sys
import threading
import time
from pathlib import Path

TEST = Path("/srv/test")
OUTPUT = TEST / "output"
USER = "tester"
HOME = Path(pwd.getpwnam(USER).pw_dir)
DISPLAY = ":37"
PRIVATE = Path("/usr/lib/pelmarin")
HIVE = Path("/var/lib/pelmarin-platform/HKEY_CLASSES_ROOT.reg")
FLASH_KEY = "[HKEY_CLASSES_ROOT\\CLSID\\{D27CDB6E-AE6D-11cf-96B8-444553540000}\\InprocServer32]"
SETTINGS = HOME / ".config/Quendris/Pelmarin/AppSettings.ini"
MOVIE_TIMEOUT = 120  # the player's WebAssembly compiles slowly on a busy 2-core machine

sys.path.insert(0, str(TEST))
import make_demo_movie as MOVIE  # noqa: E402

STARTED = time.monotonic()


def step(text):
    print(f"[{time.monotonic() - STARTED:6.1f}s] {text}", flush=True)


def fail(text):
    print(f"FAILED: {text}", flush=True)
    sys.exit(1)


def check(condition, text):
    if not condition:
        fail(text)


def run(*command, **options):
    return subprocess.run(command, check=True, text=True, **options)


def apt(*arguments):
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    result = subprocess.run(["apt-get", "-y", "-q", *arguments], env=env, text=True, capture_output=True)
    if result.returncode != 0:
        print(result.stdout[-4000:], result.stderr[-4000:])
        fail(f"apt-get {' '.join(arguments)} ended with {result.returncode}")
    return result.stdout + result.stderr


def digest(path):
    return hashlib.sha256(Path(path).read_bytes()).hexdigest()


def user_environment():
    return {"HOME": str(HOME), "USER": USER, "LOGNAME": USER, "LANG": "C.UTF-8", "DISPLAY": DISPLAY,
            "PATH": "/usr/local/bin:/usr/bin:/bin"}


def as_user(command, **options):
    return subprocess.Popen(["setpriv", f"--reuid={USER}", f"--regid={USER}", "--init-groups", *command],
                            env=user_environment(), **options)


def wait_until(condition, timeout, what):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.25)
    fail(f"waited {timeout} s for {what}")


# ---- The display ------------------------------------------------------------------------

def windows_named(name):
    result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{name}$"],
                            env=user_environment(), capture_output=True, text=True)
    return [w for w in result.stdout.split()]


def window_type(window):
    result = subprocess.run(["xprop", "-id", window, "_NET_WM_WINDOW_TYPE"], env=user_environment(),
                            capture_output=True, text=True)
    return result.stdout.strip().rsplit(" ", 1)[-1]


class Screen:
    """One screenshot of the whole display, as RGB rows."""

    def __init__(self):
        data = subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"], env=user_environment(),
                              capture_output=True, check=True).stdout
        self.width, self.height = 1280, 1024
        self.pixels = data

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.pixels[i:i + 3])

    def bounds_of(self, colour, tolerance=6):
        xs, ys = [], []
        for y in range(0, self.height, 2):
            row = self.pixels[y * self.width * 3:(y + 1) * self.width * 3]
            for x in range(0, self.width, 2):
                if all(abs(row[x * 3 + c] - colour[c]) <= tolerance for c in range(3)):
                    xs.append(x)
                    ys.append(y)
        return (min(xs), min(ys), max(xs), max(ys)) if xs else None

    def save(self, name):
        OUTPUT.mkdir(exist_ok=True)
        (OUTPUT / f"{name}.rgb").write_bytes(self.pixels)


def close_to(actual, expected, tolerance=8):
    return all(abs(a - e) <= tolerance for a, e in zip(actual, expected))


def start_display():
    xvfb = as_user(["Xvfb", DISPLAY, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_until(lambda: subprocess.run(["xdpyinfo"], env=user_environment(), capture_output=True).returncode == 0,
               30, "the virtual display")
    return xvfb


def start_program(*arguments):
    """Pelmarin as the user would start it, in a D-Bus session of its own as on a desktop."""
    log = open(OUTPUT / "program.log", "ab")
    return as_user(["dbus-run-session", "--", "pelmarin", *arguments], stdout=log, stderr=log,
                   start_new_session=True)


def stop(process):
    if process.poll() is None:
        os.killpg(process.pid, signal.SIGTERM)
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()


def serve_site():
    handler = functools.partial(type("Quiet", (http.server.SimpleHTTPRequestHandler,),
                                     {"log_message": lambda *args: None}), directory=str(TEST / "demo-site"))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server.server_address[1]


# ---- The checks -------------------------------------------------------------------------

def check_installed_files(version):
    status = run("dpkg-query", "-W", "-f=${Status} ${Version}", "pelmarin", capture_output=True).stdout
    check(status == f"install ok installed {version}", f"dpkg says: {status}")
    link = Path("/usr/bin/pelmarin")
    check(link.is_symlink() and os.readlink(link) == "../lib/pelmarin/Pelmarin",
          f"/usr/bin/pelmarin: {os.readlink(link) if link.is_symlink() else 'not a link'}")
    for path in [PRIVATE / "Pelmarin", PRIVATE / "MOXVE32_24.ocx", PRIVATE / "flash-player/player-files.txt",
                 Path("/usr/share/applications/example.quendris.Pelmarin.desktop"),
                 Path("/usr/share/metainfo/example.quendris.Pelmarin.metainfo.xml"),
                 Path("/usr/share/man/man1/pelmarin.1.gz"), Path("/usr/share/doc/pelmarin/copyright"),
                 Path("/usr/share/doc/pelmarin/flash-player/LICENSE_MIT")] + \
            [Path(f"/usr/share/icons/hicolor/{s}x{s}/apps/pelmarin.png") for s in (16, 24, 32, 48, 64, 128, 256)]:
        check(path.is_file(), f"{path} is not installed")
    check(HIVE.is_file() and FLASH_KEY in HIVE.read_text(), f"no Flash registration in {HIVE}")
    check("Z:\\\\usr\\\\lib\\\\pelmarin\\\\MOXVE32_24.ocx" in HIVE.read_text(),
          f"the registration does not name the installed module:\n{HIVE.read_text()}")
    check(oct(HIVE.stat().st_mode & 0o777) == "0o644", f"{HIVE} mode {oct(HIVE.stat().st_mode)}")
    leftovers = [p for p in (Path("/root/.config"), Path("/root/.cache"), Path("/root/.local")) if p.exists()]
    check(not leftovers, f"the registration run left {leftovers} in root's home")


def check_program_plays_movie(port):
    """The main window opens with no warning before it, the page loads and its movie plays;
    the user's settings folder and the log are in the user's ~/.config."""
    program = start_program("/logs", "/URL", f"http://127.0.0.1:{port}/flash/index.html")
    try:
        windows = wait_until(lambda: windows_named("Pelmarin") or windows_named("FATAL ERROR"), 60,
                             "a window of the program")
        check(not windows_named("FATAL ERROR"), "the fatal Flash message came instead of the window")
        types = [window_type(w) for w in windows]
        check(types == ["_NET_WM_WINDOW_TYPE_NORMAL"],
              f"expected the main window alone, found windows of types {types} (a Flash warning?)")
        # The desktop entry's StartupWMClass must match the window's class.
        wm_class = subprocess.run(["xprop", "-id", windows[0], "WM_CLASS"], env=user_environment(),
                                  capture_output=True, text=True).stdout
        check(wm_class.rstrip().endswith('"Pelmarin"'), f"the main window's class: {wm_class.strip()}")

        def stage():
            bounds = Screen().bounds_of(MOVIE.BACKGROUND)
            return bounds if bounds and bounds[2] - bounds[0] >= 200 and bounds[3] - bounds[1] >= 150 else None
        left, top, right, bottom = wait_until(stage, MOVIE_TIMEOUT, "the movie's stage on the screen")
        step(f"the movie's stage is on the screen at {left},{top}-{right},{bottom}")
        width, height = right - left + 1, bottom - top + 1
        scale = min(width / MOVIE.WIDTH, height / MOVIE.HEIGHT)
        x0, y0 = left + (width - MOVIE.WIDTH * scale) / 2, top + (height - MOVIE.HEIGHT * scale) / 2
        (_, bar_y, _, bar_height), bar_colour = MOVIE.YELLOW_BAR
        row = round(y0 + (bar_y + bar_height / 2) * scale)
        seen = set()
        deadline = time.monotonic() + 20
        while len(seen) < 3 and time.monotonic() < deadline:
            screen = Screen()
            for x in range(round(x0), round(x0 + MOVIE.WIDTH * scale)):
                if close_to(screen.at(x, row), bar_colour):
                    seen.add(x)
                    break
            time.sleep(0.2)
        if len(seen) < 3:
            Screen().save("movie")
        check(len(seen) >= 3, f"the movie does not play: its bar stood at {sorted(seen)}")
        step(f"the movie plays: its bar passed {sorted(seen)}")
        check(program.poll() is None, "the program ended while its movie played")
    finally:
        stop(program)
    folder = SETTINGS.parent
    check(folder.is_dir() and folder.stat().st_uid == pwd.getpwnam(USER).pw_uid,
          f"the user's settings folder {folder} is missing or not the user's")
    logs = glob.glob(str(folder / "Logs/*-Browser.log"))
    check(logs, f"no log in {folder}/Logs")


def check_fatal_message(damage):
    """A damaged or missing player: the program's fatal message and an orderly end."""
    # The window of the program run before must be gone, or it would be taken for this one's.
    wait_until(lambda: not windows_named("Pelmarin"), 30, "the earlier program's window gone")
    program = start_program("/URL", "about:blank")
    try:
        wait_until(lambda: windows_named("FATAL ERROR") or program.poll() is not None, 60, "the fatal Flash message")
        check(windows_named("FATAL ERROR") and not windows_named("Pelmarin"),
              f"{damage}: no fatal Flash message (program ended: {program.poll()})")
        # The user answers it: OK with the keyboard (no window manager runs, so the message is
        # given the focus directly).
        def answered():
            subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^FATAL ERROR$", "windowfocus", "key",
                            "Return"], env=user_environment(), capture_output=True)
            try:
                return program.wait(2) is not None
            except subprocess.TimeoutExpired:
                return False
        wait_until(answered, 30, f"{damage}: the program's end once its fatal message was answered")
        code = program.returncode
        check(code == 0, f"{damage}: the program ended with {code} after the fatal message")
    finally:
        stop(program)


def files_of_package():
    listed = run("dpkg-query", "-L", "pelmarin", capture_output=True).stdout.split("\n")
    return [Path(p) for p in listed if p and not Path(p).is_dir()]


def main():
    OUTPUT.mkdir(exist_ok=True)
    package = next(TEST.glob("pelmarin_*_amd64.deb"))
    next_package = next((TEST / "next").glob("pelmarin_*_amd64.deb"))
    version = package.name.split("_")[1]
    next_version = next_package.name.split("_")[1]

    step("apt-get update")
    apt("update")
    step(f"apt-get install ./{package.name}")
    apt("install", "--no-install-recommends", str(package))
    check_installed_files(version)
    registration = digest(HIVE)

    xvfb = start_display()
    try:
        port = serve_site()
        step("pelmarin /URL <the demo page> as an ordinary user")
        check_program_plays_movie(port)

        # The user's settings, as the program keeps them: they must outlive reinstalls and upgrades.
        SETTINGS.write_bytes(b"[Features]\r\nBookmarks=Demo\\-\\http://127.0.0.1/\r\nProxyMode=0\r\n")
        settings = digest(SETTINGS)

        player = PRIVATE / "flash-player"
        wasm = sorted(player.glob("*.wasm"))[0]
        step(f"damaged player ({wasm.name} emptied)")
        wasm.write_bytes(b"")
        check_fatal_message("an emptied player file")
        step("missing player folder")
        run("rm", "-rf", str(player))
        check_fatal_message("no player folder")

        step("apt-get install --reinstall: the player back, the registration unchanged")
        apt("install", "--reinstall", "--no-install-recommends", str(package))
        check(wasm.stat().st_size > 0, "the reinstall did not restore the player")
        check(digest(HIVE) == registration, "the reinstall changed the registration")
        run("pelmarin", "/commit", env={"PATH": "/usr/bin:/bin", "HOME": "/tmp"})
        check(digest(HIVE) == registration, "a second /commit changed the registration")

        step(f"upgrade to {next_version}")
        apt("install", "--no-install-recommends", str(next_package))
        check_installed_files(next_version)
        check(digest(HIVE) == registration, "the upgrade changed the registration")
        check(digest(SETTINGS) == settings, "the upgrade changed the user's settings")
    finally:
        stop(xvfb)

    step("apt-get purge pelmarin")
    installed = files_of_package()
    apt("purge", "pelmarin")
    left = [str(p) for p in installed if p.exists() or p.is_symlink()]
    check(not left, f"purge left files of the package: {left}")
    for folder in (PRIVATE, Path("/usr/share/doc/pelmarin"), HIVE.parent):
        check(not folder.exists(), f"purge left {folder}")
    check(digest(SETTINGS) == settings, "purge touched the user's settings")
    step("all checks passed")


if __name__ == "__main__":
    main()
