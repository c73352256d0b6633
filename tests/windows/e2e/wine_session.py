"""One run of the Windows program under Wine: a prefix of its own (copied from the template
prefix that tests/windows/wine/run.sh boots once per architecture), an Xvfb display of its
own, the program in C:\\Pelmarin with the Flash module double the test chooses, and the
window inspector to read and drive its windows from outside."""
import json
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
from pathlib import Path


class Config:
    """Filled in by the driver from its command line."""
    arch = None          # "i686" or "x86_64"
    program = None       # the built Pelmarin.exe
    tools = None         # build folder of the test tools (inspector, module doubles)
    run_sh = None        # tests/windows/wine/run.sh
    templates = None     # where run.sh keeps its template prefixes
    output = None        # evidence of failed tests


EXE = "Pelmarin.exe"
FLASH_CLASS_KEY = r"HKCR\CLSID\{D27CDB6E-AE6D-11cf-96B8-444553540000}\InprocServer32"


class WineError(AssertionError):
    pass


def wait_for(what, probe, timeout=30.0, interval=0.3):
    """Calls probe until it gives something true and returns that; fails after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise WineError(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


class WineSession:
    def __init__(self, name):
        self.name = re.sub(r"[^A-Za-z0-9_.-]", "_", name)
        self.folder = Path(tempfile.mkdtemp(prefix=f"wine-{Config.arch}-", dir=Config.templates))
        self.prefix = self.folder / "prefix"
        self.xvfb = None
        self.process = None
        self.env = None
        self.program_folder = self.drive_c("Pelmarin")
        self._make_prefix()
        self._start_display()

    # --- set-up and tear-down ----------------------------------------------------------

    def _make_prefix(self):
        env = dict(os.environ, WINE_RUN_TEMPLATES=str(Config.templates))
        subprocess.run(["bash", str(Config.run_sh), "--template-only", Config.arch], env=env, check=True,
                       stdout=subprocess.DEVNULL)
        template = Path(Config.templates) / f"prefix-{Config.arch}"
        # As run.sh does: hard links for the runtime's binaries, real copies of the rest.
        subprocess.run(["cp", "-a", "--link", str(template), str(self.prefix)], check=True)
        owned = (Path(Config.templates) / f"prefix-{Config.arch}.owned").read_bytes()
        subprocess.run(["xargs", "-0", "cp", "-a", "--parents", "--remove-destination", "-t", str(self.prefix)],
                       input=owned, cwd=template, check=True)
        loader = "/usr/lib/wine/wine" if Config.arch == "i686" else "/usr/lib/wine/wine64"
        self.loader = loader
        self.env = dict(os.environ, WINEPREFIX=str(self.prefix), WINELOADER=loader,
                        WINESERVER="/usr/lib/wine/wineserver", WINEDEBUG="-all")
        self.env.pop("WINEARCH", None)
        self.env.pop("WINEDLLOVERRIDES", None)
        # One server for the whole session: otherwise it ends with each short program (reg,
        # the inspector) and the next one waits for it and the prefix's services to start again.
        subprocess.run([self.env["WINESERVER"], "-p"], env=self.env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def _start_display(self):
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                                      "-nolisten", "tcp"], pass_fds=(write_end,),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise WineError("Xvfb did not start")
        self.display = f":{number}"
        self.env["DISPLAY"] = self.display

    def close(self):
        subprocess.run([self.env["WINESERVER"], "-k"], env=self.env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        if self.process and self.process.poll() is None:
            self.process.kill()
        if self.process:
            self.process.wait(timeout=10)
        subprocess.run(["timeout", "10", self.env["WINESERVER"], "-w"], env=self.env)
        if self.xvfb:
            self.xvfb.send_signal(signal.SIGTERM)
            self.xvfb.wait(timeout=10)
        shutil.rmtree(self.folder, ignore_errors=True)

    def screenshot(self, label):
        if not Config.output:
            return None
        Path(Config.output).mkdir(parents=True, exist_ok=True)
        path = Path(Config.output) / f"{Config.arch}-{self.name}-{label}.png"
        subprocess.run(["import", "-display", self.display, "-window", "root", str(path)],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return path

    # --- the program's folder and files ---------------------------------------------------

    def drive_c(self, *parts):
        return self.prefix.joinpath("drive_c", *parts)

    def install(self, module, folder="Pelmarin"):
        """Puts the program into C:\\<folder> with the Flash module double of that kind
        ("working", "failing"), a text file of the module's name ("not-a-library") or none."""
        self.program_folder = self.drive_c(*folder.split("\\"))
        self.program_folder.mkdir(parents=True, exist_ok=True)
        shutil.copy2(Config.program, self.program_folder / EXE)
        target = self.program_folder / "MOXVE32_24.ocx"
        if module in ("working", "failing"):
            shutil.copy2(Path(Config.tools) / "flash_module" / module / "MOXVE32_24.ocx", target)
        elif module == "not-a-library":
            target.write_text("Only the Flash module's name.\n")
        else:
            assert module is None, module

    def module_calls(self):
        calls = self.program_folder / "MOXVE32_24.ocx.calls"
        return calls.read_text().splitlines() if calls.exists() else []

    def roaming(self, *parts):
        """A path under the user's roaming application-data folder."""
        users = self.drive_c("users")
        profile = next((p for p in users.iterdir() if p.name not in ("Public",) and not p.is_symlink()
                        and (p / "AppData").exists()), None) if users.exists() else None
        if profile is None:
            raise WineError("the prefix has no user profile")
        return profile.joinpath("AppData", "Roaming", *parts)

    # --- programs ------------------------------------------------------------------------

    def wine(self, *args, timeout=60, check=True):
        # The output goes to files and the wait is for the process alone: the first Wine
        # program of a prefix starts the prefix's services, which inherit its output and
        # would hold a pipe open long after the program itself has ended.
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            process = subprocess.Popen([self.loader, *map(str, args)], env=self.env, stdout=out, stderr=err)
            try:
                returncode = process.wait(timeout=timeout)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
                raise
            out.seek(0)
            err.seek(0)
            result = subprocess.CompletedProcess(process.args, returncode,
                                                 out.read().decode(errors="replace"),
                                                 err.read().decode(errors="replace"))
        if check and result.returncode != 0:
            raise WineError(f"wine {' '.join(map(str, args))} exited {result.returncode}: {result.stderr}")
        return result

    def reg_query(self, key, value_name=None):
        """The registry key's values as {name: data} ("" for the default value), or None when
        the key is missing."""
        args = ["reg", "query", key] + (["/v", value_name] if value_name else [])
        result = self.wine(*args, check=False)
        if result.returncode != 0:
            return None
        values = {}
        for line in result.stdout.splitlines():
            match = re.match(r"^\s{4}(.*?)\s{4}(REG_\w+)\s{4}?(.*)$", line)
            if match:
                name = "" if match.group(1) in ("(Default)", "(default)") else match.group(1)
                values[name] = match.group(3)
        return values

    def register_flash_class(self):
        """What an installed Flash Player leaves in the registry: the class key."""
        self.wine("reg", "add", FLASH_CLASS_KEY, "/ve", "/d", r"C:\windows\system32\Macromed\Flash\Flash.ocx", "/f")

    def start(self, *args):
        assert self.process is None
        log = open(self.folder / "program.out", "w")
        self.process = subprocess.Popen([self.loader, str(self.program_folder / EXE), *args], env=self.env,
                                        cwd=self.program_folder, stdout=log, stderr=subprocess.STDOUT)
        return self.process

    def wait_exit(self, timeout=30):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise WineError(f"{EXE} did not end within {timeout} s")

    def program_running(self):
        return self.process is not None and self.process.poll() is None

    def inspect(self, *args, check=True):
        """Runs the window inspector in this session; its JSON lines as a list of dicts."""
        try:
            result = self.wine(Path(Config.tools) / "window_inspector.exe", *args, check=False, timeout=20)
        except subprocess.TimeoutExpired:
            if check:
                raise WineError(f"window_inspector {' '.join(map(str, args))} did not answer")
            return []
        lines = [json.loads(line) for line in result.stdout.splitlines() if line.startswith("{")]
        if check and result.returncode != 0:
            raise WineError(f"window_inspector {' '.join(map(str, args))} failed ({result.returncode}): "
                            f"{result.stdout}{result.stderr}")
        return lines

    def windows(self):
        """The program's top-level windows, each a dict with its "menu" items and "children"."""
        found = []
        for line in self.inspect("windows", EXE, check=False):
            if line["kind"] == "window":
                line["menu_items"], line["children"] = [], []
                found.append(line)
            elif line["kind"] == "menu":
                found[-1]["menu_items"].append(line)
            elif line["kind"] == "child":
                found[-1]["children"].append(line)
        return found

    def visible_window(self, caption, window_class=None):
        for window in self.windows():
            if window["visible"] and window["caption"] == caption and \
                    (window_class is None or window["class"] == window_class):
                return window
        return None

    def wait_window(self, caption, timeout=40, window_class=None):
        def probe():
            if not self.program_running():
                raise WineError(f"{EXE} ended (exit code {self.process.returncode}) before showing \"{caption}\"")
            return self.visible_window(caption, window_class)
        return wait_for(f'the window "{caption}"', probe, timeout)

    @staticmethod
    def message_text(window):
        """A message box's text: its static control that holds text."""
        texts = [c["text"] for c in window["children"] if c["class"].lower() == "static" and c["text"]]
        return "\n".join(texts)

    @staticmethod
    def buttons(window):
        return {c["id"]: c["text"] for c in window["children"] if c["class"].lower() == "button"}

    def click(self, caption, button_id):
        self.inspect("click", EXE, caption, button_id)

    def command(self, caption, command_id):
        self.inspect("command", EXE, caption, command_id)

    def type_address(self, text):
        self.inspect("type", EXE, 1004, text)
