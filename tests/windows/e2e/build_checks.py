#!/usr/bin/python3
"""Checks of the built Windows program, e.g.
  build_checks.py --arch i686 --build build/windows-i686 --tools build/windows-e2e/tools-i686
- the file's format: PE32 (i686) or PE32+ (x86_64), a GUI program;
- its imports: only DLLs that Windows itself carries (no C++ or threads runtime DLL);
- its version block, read back from the compiled resources with windres and from the
  program file itself with GetFileVersionInfoW/VerQueryValueW under Wine.
Exits 77 (skipped) where the cross tools are missing; the Wine check is skipped alone when
Wine is."""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent

# DLLs of Windows itself that a program may import. The C runtime MinGW-w64 links against
# (msvcrt.dll, or the universal runtime's api-ms-win-crt-* sets) is part of Windows.
SYSTEM_DLLS = {
    "advapi32.dll", "comctl32.dll", "comdlg32.dll", "crypt32.dll", "gdi32.dll", "imm32.dll",
    "kernel32.dll", "msvcrt.dll", "ntdll.dll", "ole32.dll", "oleacc.dll", "oleaut32.dll",
    "rpcrt4.dll", "secur32.dll", "shell32.dll", "shlwapi.dll", "urlmon.dll", "user32.dll",
    "uxtheme.dll", "version.dll", "winhttp.dll", "wininet.dll", "winmm.dll", "ws2_32.dll",
    "bcrypt.dll", "ucrtbase.dll",
}
SYSTEM_DLL_SETS = re.compile(r"^api-ms-win-(crt|core)-[a-z0-9-]+\.dll$")

FORMATS = {  # arch: (objdump's file format, what file(1) says)
    "i686": ("pei-i386", "PE32 executable (GUI) Intel 80386"),
    "x86_64": ("pei-x86-64", "PE32+ executable (GUI) x86-64"),
}

VERSION_STRINGS = {
    "CompanyName": "Quendris",
    "InternalName": "Pelmarin.exe",
    "ProductName": "Pelmarin",
    "ProductVersion": "1.1.1",
    "FileVersion": "1.1.1",
}


class Options:
    arch = None
    build = None
    tools = None
    templates = None


def tool(name):
    return f"{Options.arch}-w64-mingw32-{name}"


def run(*args, **kwargs):
    return subprocess.run(list(map(str, args)), capture_output=True, text=True, check=True, **kwargs).stdout


def imported_dlls(path):
    return re.findall(r"^\s*DLL Name: (\S+)", run(tool("objdump"), "-p", path), re.M)


class BuildChecks(unittest.TestCase):
    def setUp(self):
        self.program = Path(Options.build) / "Pelmarin.exe"
        self.assertTrue(self.program.exists(), f"no program at {self.program}")

    def test_file_format(self):
        objdump_format, file_says = FORMATS[Options.arch]
        self.assertRegex(run(tool("objdump"), "-f", self.program), rf"file format {objdump_format}\b")
        if shutil.which("file"):
            self.assertIn(file_says, run("file", "-b", self.program))

    def test_imports_only_system_dlls(self):
        dlls = imported_dlls(self.program)
        self.assertIn("KERNEL32.dll".lower(), [d.lower() for d in dlls])
        foreign = [d for d in dlls if d.lower() not in SYSTEM_DLLS and not SYSTEM_DLL_SETS.match(d.lower())]
        self.assertEqual(foreign, [], f"imports beyond Windows's own DLLs: {foreign}")

    def test_version_block_in_the_compiled_resources(self):
        objects = [Path(Options.build) / "Pelmarin.res.obj"]
        objects = [p for p in objects if p.exists()] or \
            [p for p in Path(Options.build).rglob("*") if p.is_file() and p.name.endswith((".res.obj", ".rc.obj", ".res"))]
        self.assertTrue(objects, f"no compiled resource file in {Options.build}")
        script = None
        for candidate in objects:
            kind = "res" if candidate.suffix == ".res" else "coff"
            text = subprocess.run([tool("windres"), "-J", kind, "-O", "rc", "-i", str(candidate)],
                                  capture_output=True, text=True, errors="replace").stdout
            if "VERSIONINFO" in text:
                script = text
                break
        self.assertIsNotNone(script, f"no version block in {objects}")
        header = script[script.index("VERSIONINFO"):script.index("BEGIN", script.index("VERSIONINFO"))]
        fixed = dict(re.findall(r"^\s*(FILEVERSION|PRODUCTVERSION|FILEFLAGSMASK|FILEFLAGS|FILEOS|FILETYPE)\s+(.+?)\s*$",
                                header, re.M))
        self.assertEqual(fixed["FILEVERSION"].replace(" ", ""), "1,1,1,0")
        self.assertEqual(fixed["PRODUCTVERSION"].replace(" ", ""), "1,1,1,0")
        self.assertEqual(int(fixed["FILEFLAGSMASK"], 0), 0x3F)
        self.assertEqual(int(fixed.get("FILEFLAGS", "0"), 0), 0, "windres leaves out flags of 0")
        self.assertEqual(int(fixed["FILEOS"], 0), 0x40004)
        self.assertEqual(int(fixed["FILETYPE"], 0), 1)
        blocks = re.findall(r'BLOCK "([0-9A-Fa-f]{8})"', script)
        self.assertEqual([b.upper() for b in blocks], ["040904B0"])
        values = dict(re.findall(r'VALUE "(\w+)", "((?:[^"\\]|\\.)*?)(?:\\0)?"', script))
        for name, value in VERSION_STRINGS.items():
            self.assertEqual(values.get(name), value, name)
        self.assertNotIn("AuxInfo", values)
        translation = re.search(r'VALUE "Translation",\s*(\S+),\s*(\S+)', script)
        self.assertEqual((int(translation.group(1), 0), int(translation.group(2), 0)), (0x409, 1200))

    def test_version_block_read_by_windows(self):
        loader = "/usr/lib/wine/wine" if Options.arch == "i686" else "/usr/lib/wine/wine64"
        if not os.path.exists(loader) or not shutil.which("Xvfb"):
            self.skipTest(f"the {Options.arch} Wine is not installed")
        inspector = Path(Options.tools) / "window_inspector.exe"
        windows_path = "Z:" + str(self.program.resolve()).replace("/", "\\")
        env = dict(os.environ, WINE_RUN_TEMPLATES=str(Options.templates))
        result = subprocess.run(["bash", str(HERE.parent / "wine" / "run.sh"), Options.arch, str(inspector),
                                 "version", windows_path], env=env, capture_output=True, text=True, timeout=300)
        lines = [json.loads(line) for line in result.stdout.splitlines() if line.startswith("{")]
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        fixed = [line for line in lines if line["kind"] == "fixed"]
        self.assertEqual(len(fixed), 1, lines)
        self.assertEqual(fixed[0]["signature"], 0xFEEF04BD)
        self.assertEqual((fixed[0]["file_version"], fixed[0]["product_version"]), ("1.1.1.0", "1.1.1.0"))
        self.assertEqual((fixed[0]["flags_mask"], fixed[0]["flags"], fixed[0]["os"], fixed[0]["type"]),
                         (0x3F, 0, 0x40004, 1))
        self.assertEqual([line["block"] for line in lines if line["kind"] == "translation"], ["040904B0"])
        strings = {line["name"]: line["value"] for line in lines if line["kind"] == "string"}
        for name, value in VERSION_STRINGS.items():
            self.assertEqual(strings.get(name), value, name)
        self.assertNotIn("AuxInfo", strings)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    parser.add_argument("--arch", required=True, choices=("i686", "x86_64"))
    parser.add_argument("--build", required=True, help="the Windows build folder holding Pelmarin.exe")
    parser.add_argument("--tools", required=True, help="build folder of the Windows test tools")
    parser.add_argument("--templates", default=None, help="folder of the Wine template prefixes")
    options = parser.parse_args()
    if not shutil.which(f"{options.arch}-w64-mingw32-objdump"):
        print(f"skipped: {options.arch}-w64-mingw32-objdump not found (binutils-mingw-w64)")
        sys.exit(77)
    Options.arch, Options.build, Options.tools = options.arch, options.build, options.tools
    Options.templates = str(Path(options.templates or Path(options.tools) / "wine").resolve())
    Path(Options.templates).mkdir(parents=True, exist_ok=True)
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(BuildChecks)
    sys.exit(0 if unittest.TextTestRunner(verbosity=2).run(suite).wasSuccessful() else 1)


if __name__ == "__main__":
    main()
