#!/usr/bin/python3
"""Runs the Windows program's end-to-end tests under Wine, e.g.
  wine_e2e.py --arch i686 --program build/windows-i686/Pelmarin.exe \\
              --tools build/windows-e2e/tools-i686 test_wine_start_up
Each test runs the program in a prefix and on an Xvfb display of its own; a single test is
picked as test_wine_start_up.StartUpTest.test_commit_registers_the_class_only_when_missing_and_shows_nothing.
Exits 77 (skipped) when the Wine that the architecture needs, or Xvfb, is not installed."""
import argparse
import shutil
import sys
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.dont_write_bytecode = True


def wine_missing(arch):
    loader = Path("/usr/lib/wine/wine" if arch == "i686" else "/usr/lib/wine/wine64")
    if not loader.exists() or (arch == "i686" and not Path("/lib/ld-linux.so.2").exists()):
        return f"the {arch} Wine is not installed"
    if not shutil.which("Xvfb"):
        return "Xvfb is not installed"
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    parser.add_argument("--arch", required=True, choices=("i686", "x86_64"))
    parser.add_argument("--program", required=True, help="the built Pelmarin.exe")
    parser.add_argument("--tools", required=True, help="build folder of the Windows test tools")
    parser.add_argument("--templates", default=None, help="folder of the template prefixes")
    parser.add_argument("--output", default=None, help="folder for screenshots of failed tests")
    parser.add_argument("tests", nargs="+")
    options = parser.parse_args()

    reason = wine_missing(options.arch)
    if reason:
        print(f"skipped: {reason}")
        sys.exit(77)

    sys.path.insert(0, str(HERE))
    from wine_session import Config  # noqa: E402
    Config.arch = options.arch
    Config.program = str(Path(options.program).resolve())
    Config.tools = str(Path(options.tools).resolve())
    Config.run_sh = str(HERE.parent / "wine" / "run.sh")
    Config.templates = str(Path(options.templates or Path(options.tools) / "wine").resolve())
    Config.output = options.output and str(Path(options.output).resolve())
    Path(Config.templates).mkdir(parents=True, exist_ok=True)
    for required in (Config.program, Path(Config.tools) / "window_inspector.exe"):
        if not Path(required).exists():
            sys.exit(f"missing: {required}")

    suite = unittest.defaultTestLoader.loadTestsFromNames(options.tests)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
