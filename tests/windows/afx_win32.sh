#!/bin/bash
# afx_win32.sh <source folder> <build folder> <i686|x86_64>: builds the framework's Windows
# test program with the cross build of that architecture (configured into the build folder)
# and runs it under Wine. Passes only when GoogleTest reports every test passed: a program
# Wine could not run prints nothing. Exits 77 (skipped) without the cross compiler or Wine.
set -euo pipefail

source_dir="$1"
build_dir="$2"
arch="$3"
compiler="${arch}-w64-mingw32-g++-posix"
runner="$source_dir/tests/windows/wine/run.sh"

if ! command -v "$compiler" >/dev/null 2>&1; then
  echo "skipped: $compiler not found"
  exit 77
fi
if [ ! -f "$runner" ]; then
  echo "skipped: no Wine runner at $runner"
  exit 77
fi

configure=(cmake --preset "windows-$arch" -B "$build_dir" -DPELMARIN_WINDOWS_TESTS=ON)
if command -v ninja >/dev/null 2>&1 && [ ! -f "$build_dir/Makefile" ]; then
  configure+=(-G Ninja)
fi
if command -v ccache >/dev/null 2>&1; then
  configure+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
(cd "$source_dir" && "${configure[@]}") >"$build_dir.configure.log" 2>&1 || {
  cat "$build_dir.configure.log" >&2
  exit 1
}
cmake --build "$build_dir" --target framework_win32_test -j 2

output="$build_dir/framework_win32_test.out"
status=0
WINE_RUN_TEMPLATES="${WINE_RUN_TEMPLATES:-$(dirname "$build_dir")/wine-templates}" \
  bash "$runner" --timeout 180 "$arch" "$build_dir/tests/windows/afx/framework_win32_test.exe" \
  /URL "http://a.example/x y" -k /RestartByRestartManager:7 >"$output" 2>&1 || status=$?
cat "$output"
[ "$status" -eq 77 ] && exit 77
if [ "$status" -ne 0 ] || ! grep -q '^\[  PASSED  \]' "$output" || grep -q '^\[  FAILED  \]' "$output"; then
  echo "Windows $arch: the framework test failed (exit code $status)" >&2
  exit 1
fi
# Every test ran: none skipped for want of the test's arguments.
if grep -q '^\[  SKIPPED \]' "$output"; then
  echo "Windows $arch: a framework test was skipped" >&2
  exit 1
fi
