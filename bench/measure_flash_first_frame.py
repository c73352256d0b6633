#!/usr/bin/python3
"""Flash pages, Pelmarin against a bare WebKitGTK window that loads the same player itself.

Rounds alternate the two programs under one Xvfb, each start with fresh HOME and XDG folders:
- page 1 (the demo movie) is opened at launch; its onload reports to the bench's server, and
  one screen pixel where the movie's red rectangle will be is read every few milliseconds
  until it turns red: "first page" is onload to that first frame;
- the page then follows a link to page 2 of the same site (a movie with an orange rectangle
  at the same place): "next page" is page 2's onload to its first frame;
- five seconds later the resident memory of the program's web process is read;
- a second start opens the demanding movie (bench/make_bench_movies.py): after a warm-up the
  cyan mark on its bottom row is read for a while; its position tells which of the movie's
  60 frames is shown. "fps" counts the different frames seen a second, "timeline" the frames
  the movie advanced a second;
- a third start compiles the player's WebAssembly alone (WebAssembly.compileStreaming) on a
  page and again on the next page of the same site: what every page pays before the player
  runs, whatever the player does.

The bare window gets the pages from the same server, with the player's script in the page
and the player's settings as Pelmarin gives them; the server names the WebAssembly's type."""
import argparse
import ctypes
import functools
import http.server
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import make_bench_movies as movies  # noqa: E402
import measure_flash as common  # noqa: E402

SETTLE = 5.0  # seconds between page 2's first frame and the memory reading
FPS_WARM_UP = 8.0
FPS_SPAN = 10.0
# The player's settings, as Pelmarin's loader gives them.
PLAYER_CONFIG = ("{publicPath: '/player/', autoplay: 'on', unmuteOverlay: 'hidden', splashScreen: false, "
                 "warnOnUnsupportedContent: false}")

PAGE = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>{title}</title>{player}
<style>body {{margin: 0; font: 14px sans-serif}} embed {{display: block}}</style></head>
<body onload="{onload}">
<embed src="/movies/{movie}" type="application/x-shockwave-flash" width="400" height="300">
<p>{title}. <a id="next" href="page2.html">Next page</a></p>
</body></html>
"""
ONLOAD = {
    "page1": "fetch('/report?page1', {cache: 'no-store'}).then(function () { "
             "return fetch('/wait-next', {cache: 'no-store'}); }).then(function () { "
             "document.getElementById('next').click(); })",
    "page2": "fetch('/report?page2', {cache: 'no-store'})",
    "stress": "fetch('/report?stress', {cache: 'no-store'})",
}
MOVIE_OF = {"page1": "demo.swf", "page2": "next.swf", "stress": "stress.swf"}
# The player's WebAssembly compiled alone, on two pages of the site one after the other:
# what each page pays before the player runs at all.
COMPILE_PAGE = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Compile</title></head><body><script>
var start = performance.now();
WebAssembly.compileStreaming(fetch('{wasm}')).then(function () {{
  return fetch('/report?{name}=' + Math.round(performance.now() - start), {{cache: 'no-store'}});
}}).then(function () {{ {then} }});
</script></body></html>
"""


class Site:
    """/p/ pages for Pelmarin (which brings the player), /b/ pages that load the player
    themselves from /player/, /movies/, and the bench's /report and /wait-next."""

    def __init__(self, build, work):
        self.folder = Path(work) / "site"
        (self.folder / "movies").mkdir(parents=True)
        shutil.copy2(Path(build) / "demo-site/flash/demo.swf", self.folder / "movies")
        movies_main = [sys.executable, str(HERE / "make_bench_movies.py"), str(self.folder / "movies")]
        subprocess.run(movies_main, check=True)
        shutil.copytree(Path(build) / "flash-player", self.folder / "player")
        bare_player = (f"<script>window.RufflePlayer = {{config: {PLAYER_CONFIG}}};</script>"
                       "<script src=\"/player/ruffle.js\"></script>")
        for side, player in (("p", ""), ("b", bare_player)):
            (self.folder / side).mkdir()
            for page in ("page1", "page2", "stress"):
                (self.folder / side / f"{page}.html").write_text(
                    PAGE.format(title=f"Bench {page}", player=player, onload=ONLOAD[page], movie=MOVIE_OF[page]))
        wasm = next(name for name in (self.folder / "player/player-files.txt").read_text().split()
                    if name.endswith(".wasm"))
        for side, prefix in (("p", "pelmarin-player://flash/"), ("b", "/player/")):
            for name, then in (("compile1", "location.href = 'compile2.html';"), ("compile2", "")):
                (self.folder / side / f"{name}.html").write_text(
                    COMPILE_PAGE.format(wasm=prefix + wasm, name=name, then=then))
        self.reports = {}
        self.reported = threading.Condition()
        self.next = threading.Event()
        site = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                              ".wasm": "application/wasm", ".js": "text/javascript",
                              ".swf": "application/x-shockwave-flash"}

            def do_GET(self):  # noqa: N802 - named by the base class
                if self.path.startswith("/report?"):
                    with site.reported:
                        site.reports.setdefault(self.path[len("/report?"):], time.monotonic())
                        site.reported.notify_all()
                    return self.empty()
                if self.path.startswith("/wait-next"):
                    site.next.wait(180)
                    return self.empty()
                super().do_GET()

            def empty(self):
                self.send_response(204)
                self.end_headers()

            def end_headers(self):
                if not self.path.startswith("/player/"):
                    self.send_header("Cache-Control", "no-store")
                super().end_headers()

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(
            ("127.0.0.1", 0), functools.partial(Handler, directory=str(self.folder)))
        self.server.daemon_threads = True
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.base = f"http://127.0.0.1:{self.server.server_address[1]}"

    def reset(self):
        with self.reported:
            self.reports.clear()
        self.next.clear()

    def wait_report(self, name, timeout):
        with self.reported:
            if not self.reported.wait_for(lambda: name in self.reports, timeout):
                raise RuntimeError(f"no report of {name}")
            return self.reports[name]

    def wait_value(self, name, timeout):
        """The number a page reported as name=number."""
        with self.reported:
            if not self.reported.wait_for(lambda: any(k.startswith(name + "=") for k in self.reports), timeout):
                raise RuntimeError(f"no report of {name}")
            return next(float(k.split("=", 1)[1]) for k in self.reports if k.startswith(name + "="))


class Row(common.Pixels):
    """A row of screen pixels at once."""

    def row(self, x, y, width):
        image = self.x.XGetImage(self.display, self.root, x, y, width, 1, 0xFFFFFFFF, 2)
        if not image:
            return []
        header = common._XImage.from_address(image)
        data = ctypes.string_at(header.data, width * 4)
        destroy = ctypes.cast(ctypes.c_void_p.from_address(image + common.XIMAGE_DESTROY_OFFSET).value,
                              ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p))
        destroy(image)
        return [(data[i + 2], data[i + 1], data[i]) for i in range(0, len(data), 4)]


def screenshot_bounds(display, colour):
    data = subprocess.run(["import", "-display", display, "-window", "root", "-depth", "8", "rgb:-"],
                          capture_output=True, check=True).stdout
    width = 1280
    xs, ys = [], []
    for y in range(len(data) // (width * 3)):
        row = data[y * width * 3:(y + 1) * width * 3]
        for x in range(width):
            if common.close_to(row[x * 3:x * 3 + 3], colour, 2):
                xs.append(x)
                ys.append(y)
    return (min(xs), min(ys), max(xs), max(ys)) if xs else None


class Program:
    def __init__(self, name, command, env, side):
        self.name, self.command, self.env, self.side = name, command, env, side
        self.probe = None  # the middle of the red rectangle of page 1
        self.stage = None  # the top left corner of the demanding movie


class Bench:
    def __init__(self, options, work, display):
        self.work = Path(work)
        self.display = display
        self.site = Site(options.build, work)
        self.pixels = Row(display)
        self.fps_warm_up = options.fps_warm_up

    def start(self, program, page):
        home = Path(tempfile.mkdtemp(dir=self.work))
        env = {k: v for k, v in os.environ.items() if k not in ("NO_AT_BRIDGE", "GTK_A11Y", "WAYLAND_DISPLAY")}
        env.update(DISPLAY=self.display, HOME=str(home), XDG_CONFIG_HOME=f"{home}/config",
                   XDG_CACHE_HOME=f"{home}/cache", XDG_DATA_HOME=f"{home}/data",
                   PELMARIN_MACHINE_REGISTRY=f"{home}/machine", **program.env)
        (home / "machine").mkdir()
        (home / "machine/HKEY_CLASSES_ROOT.reg").write_text(common.FLASH_REGISTRATION)
        self.site.reset()
        address = f"{self.site.base}/{program.side}/{page}.html"
        process = subprocess.Popen([*program.command, address], env=env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        return process, home

    def stop(self, process, home):
        self.site.next.set()  # a page still waiting for its link lets go
        common.Bench.stop(process, home)

    def wait_for_colour(self, point, colour, since, timeout=120):
        while not common.close_to(self.pixels.at(*point), colour):
            if time.monotonic() > since + timeout:
                raise RuntimeError(f"no {colour} at {point}")
            time.sleep(0.004)
        return (time.monotonic() - since) * 1000

    def calibrate(self, program):
        """Where the movies show in this program's window; also its warm-up start."""
        for page, colour in (("page1", movies.demo.RED_RECTANGLE[1]), ("stress", movies.STRESS_BACKGROUND)):
            process, home = self.start(program, page)
            try:
                deadline = time.monotonic() + 120
                bounds = None
                while not bounds and time.monotonic() < deadline:
                    time.sleep(0.5)
                    bounds = screenshot_bounds(self.display, colour)
                if not bounds:
                    raise RuntimeError(f"{program.name}: {page}'s movie never showed")
                if page == "page1":
                    program.probe = ((bounds[0] + bounds[2]) // 2, (bounds[1] + bounds[3]) // 2)
                else:
                    program.stage = (bounds[0], bounds[1])
            finally:
                self.stop(process, home)

    def pages(self, program):
        """(first page ms, next page ms, web process MiB)"""
        process, home = self.start(program, "page1")
        try:
            loaded = self.site.wait_report("page1", 120)
            first = self.wait_for_colour(program.probe, movies.demo.RED_RECTANGLE[1], loaded)
            self.site.next.set()
            loaded = self.site.wait_report("page2", 120)
            following = self.wait_for_colour(program.probe, movies.NEXT_RECTANGLE[1], loaded)
            time.sleep(SETTLE)
            return first, following, common.web_process_rss_mib(process.pid)
        finally:
            self.stop(process, home)

    def compile_times(self, program):
        """(ms, ms): the player's WebAssembly compiled alone on a first page and on the next."""
        process, home = self.start(program, "compile1")
        try:
            return self.site.wait_value("compile1", 120), self.site.wait_value("compile2", 120)
        finally:
            self.stop(process, home)

    def frame_of(self, program, row):
        (mark_x, _, _, _), colour = movies.MARK
        for x, pixel in enumerate(row):
            if common.close_to(pixel, colour, 12):
                return round((x - mark_x) / movies.MARK_STEP) % movies.STRESS_FRAMES
        return None

    def frame_rate(self, program):
        """(frames seen a second, movie frames a second, movie frames a CPU second of the web
        process) of the demanding movie: the last one is what the player gets done with the
        time it had, whatever else the machine ran."""
        process, home = self.start(program, "stress")
        try:
            loaded = self.site.wait_report("stress", 120)
            left, top = program.stage
            y = top + movies.MARK[0][1] + movies.MARK[0][3] // 2
            while self.frame_of(program, self.pixels.row(left, y, movies.WIDTH)) is None:
                if time.monotonic() > loaded + 120:
                    raise RuntimeError("the demanding movie never showed")
                time.sleep(0.01)
            time.sleep(self.fps_warm_up)
            seen = advanced = 0
            last = None
            cpu_before = web_process_cpu_seconds(process.pid)
            end = time.monotonic() + FPS_SPAN
            while time.monotonic() < end:
                frame = self.frame_of(program, self.pixels.row(left, y, movies.WIDTH))
                if frame is not None and frame != last:
                    if last is not None:
                        seen += 1
                        advanced += (frame - last) % movies.STRESS_FRAMES
                    last = frame
                time.sleep(0.002)
            cpu = web_process_cpu_seconds(process.pid) - cpu_before
            if seen == 0:
                # Keep what the screen showed, to tell a stalled movie from a lost mark.
                shot = Path(tempfile.gettempdir()) / f"flash-bench-no-frames-{program.name}-{int(time.time())}.png"
                subprocess.run(["import", "-display", self.display, "-window", "root", str(shot)], check=False)
                print(f"{program.name}: no frame change in {FPS_SPAN:.0f} s (last frame {last}, the program "
                      f"{'running' if process.poll() is None else 'ended'}); the screen: {shot}", file=sys.stderr)
            return seen / FPS_SPAN, advanced / FPS_SPAN, advanced / cpu if cpu > 0 else 0.0
        finally:
            self.stop(process, home)


def web_process_cpu_seconds(root_pid):
    """User and system time of the web processes below the program."""
    table = common.processes()
    children = {}
    for pid, (parent, _) in table.items():
        children.setdefault(parent, []).append(pid)
    total, stack = 0, list(children.get(root_pid, []))
    while stack:
        pid = stack.pop()
        stack.extend(children.get(pid, []))
        if table[pid][1] == "WebKitWebProces":
            try:
                fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
                total += int(fields[11]) + int(fields[12])
            except (OSError, IndexError, ValueError):
                pass
    return total / os.sysconf("SC_CLK_TCK")


def load_average():
    return float(Path("/proc/loadavg").read_text().split()[0])


def environment(pairs):
    env = {}
    for pair in pairs or []:
        key, _, value = pair.partition("=")
        env[key] = value
    return env


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", required=True)
    parser.add_argument("--bare", required=True, help="the bare window program")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--env", action="append", help="KEY=VALUE for both programs")
    parser.add_argument("--pelmarin-env", action="append", help="KEY=VALUE for Pelmarin only")
    parser.add_argument("--bare-env", action="append", help="KEY=VALUE for the bare window only")
    parser.add_argument("--variant", action="append", default=[],
                        help="PROGRAM:LABEL:KEY=VALUE,... one more program in the rotation: Pelmarin or "
                             "bare with those settings, e.g. bare:noomg:JSC_useOMGJIT=0")
    parser.add_argument("--no-fps", action="store_true", help="leave the demanding movie out")
    parser.add_argument("--fps-warm-up", type=float, default=FPS_WARM_UP,
                        help=f"seconds the demanding movie plays before it is counted (default {FPS_WARM_UP:.0f})")
    parser.add_argument("--only", choices=("Pelmarin", "bare"), help="measure one program alone (and variants)")
    options = parser.parse_args()
    shared = environment(options.env)
    pelmarin = [str(Path(options.build) / "Pelmarin"), "/URL"]
    programs = [Program("Pelmarin", pelmarin, {**shared, **environment(options.pelmarin_env)}, "p"),
                Program("bare", [options.bare], {**shared, **environment(options.bare_env)}, "b")]
    if options.only:
        programs = [program for program in programs if program.name == options.only]
    for variant in options.variant:
        base, label, pairs = variant.split(":", 2)
        command, side = (pelmarin, "p") if base == "Pelmarin" else ([options.bare], "b")
        programs.append(Program(f"{base} {label}", command, {**shared, **environment(pairs.split(","))}, side))
    work = tempfile.mkdtemp(prefix="pelmarin-flash-first-frame-")
    xvfb, display = common.start_xvfb()
    figures = {program.name: {"first": [], "next": [], "rss": [], "fps": [], "timeline": [], "per_cpu": [], "compile1": [],
                              "compile2": []} for program in programs}
    loads = []
    try:
        bench = Bench(options, work, display)
        for program in programs:
            bench.calibrate(program)
        for index in range(options.runs):
            # Alternating, and the order reversed every other round.
            for program in programs if index % 2 == 0 else reversed(programs):
                loads.append(load_average())
                first, following, rss = bench.pages(program)
                fps, timeline, per_cpu = (0.0, 0.0, 0.0) if options.no_fps else bench.frame_rate(program)
                compile1, compile2 = bench.compile_times(program)
                got = figures[program.name]
                for key, value in (("first", first), ("next", following), ("rss", rss), ("fps", fps),
                                   ("timeline", timeline), ("per_cpu", per_cpu), ("compile1", compile1), ("compile2", compile2)):
                    got[key].append(value)
                print(f"run {index + 1} {program.name:8}: first page {first:6.0f} ms, next page {following:6.0f} ms, "
                      f"web process {rss:4.0f} MiB, demanding movie {fps:5.1f} fps ({timeline:5.1f} movie frames/s, "
                      f"{per_cpu:5.1f} a CPU second), "
                      f"player compiled alone {compile1:5.0f} ms, on the next page {compile2:5.0f} ms, "
                      f"load {loads[-1]:.2f}", flush=True)
        print()
        print(f"load average during the runs: median {statistics.median(loads):.2f} "
              f"(min {min(loads):.2f}, max {max(loads):.2f}); medians of {options.runs} runs")
        names = list(figures)
        print("| | " + " | ".join(names) + " | ratio to bare |")
        print("|---" * (len(names) + 2) + "|")
        for key, label, unit in (("first", "first page: onload to first frame", "ms"),
                                 ("next", "next page: onload to first frame", "ms"),
                                 ("fps", "demanding movie: frames shown a second", "fps"),
                                 ("timeline", "demanding movie: movie frames a second", "fps"),
                                 ("per_cpu", "demanding movie: movie frames a CPU second of the web process", "fps"),
                                 ("rss", "web process memory", "MiB"),
                                 ("compile1", "player's WebAssembly compiled alone, first page", "ms"),
                                 ("compile2", "the same on the next page", "ms")):
            medians = {name: statistics.median(figures[name][key]) for name in names}
            bare = medians.get("bare")
            ratios = ", ".join(f"{name} {medians[name] / bare:.2f}x" for name in names if name != "bare" and bare)
            digits = 1 if unit == "fps" else 0
            print(f"| {label} | " + " | ".join(f"{medians[name]:.{digits}f} {unit}" for name in names) +
                  f" | {ratios or '-'} |")
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
