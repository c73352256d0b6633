#!/bin/bash
# build_test_programs.sh <source folder> <build folder> <i686|x86_64>: configures the Windows
# preset of that architecture into the build folder (the one the cross-compile test uses)
# with the Windows test programs, and builds them. Without the cross compiler it exits 77
# (skipped), saying so.
set -euo pipefail

source_dir="$1"
build_dir="$2"
arch="$3"
compiler="${arch}-w64-mingw32-g++-posix"

if ! command -v "$compiler" >/dev/null 2>&1; then
  echo "skipped: $compiler not found; install g++-mingw-w64-${arch//_/-}-posix (scripts/test.sh does)"
  exit 77
fi

configure=(cmake --preset "windows-$arch" -B "$build_dir" -DPELMARIN_WINDOWS_TESTS=ON)
if command -v ninja >/dev/null 2>&1 && [ ! -f "$build_dir/Makefile" ]; then
  configure+=(-G Ninja)
fi
if command -v ccache >/dev/null 2>&1; then
  configure+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
mkdir -p "$(dirname "$build_dir")"
(cd "$source_dir" && "${configure[@]}") >"$build_dir.tests-configure.log" 2>&1 || {
  cat "$build_dir.tests-configure.log" >&2
  exit 1
}
cmake --build "$build_dir" --target pelmarin_windows_tests -j 2
