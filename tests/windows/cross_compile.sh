#!/bin/bash
# cross_compile.sh <source folder> <build folder> <i686|x86_64>: configures the Windows
# preset of that architecture into the build folder and compiles the system code (the
# pelmarin_parts library and the application object). Goes on past a failing file, reports
# how many of the system code's files compiled, and fails when any did not. Without the
# cross compiler it exits 77 (skipped), saying so.
set -euo pipefail

source_dir="$1"
build_dir="$2"
arch="$3"
compiler="${arch}-w64-mingw32-g++-posix"

if ! command -v "$compiler" >/dev/null 2>&1; then
  echo "skipped: $compiler not found; install g++-mingw-w64-${arch//_/-}-posix (scripts/test.sh does)"
  exit 77
fi

configure=(cmake --preset "windows-$arch" -B "$build_dir")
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

keep_going=(-k)
[ -f "$build_dir/build.ninja" ] && keep_going=(-k 0)
status=0
cmake --build "$build_dir" --target pelmarin_parts pelmarin_entry -j 2 -- "${keep_going[@]}" || status=$?

# Every .cpp of the system code's folders is one object of the two targets (objects of
# files that no longer exist are not counted).
expected=0
compiled=0
for source in "$source_dir"/{app,settings,mainwindow,hosting,bookmarks,proxy,diagnostics}/*.cpp; do
  relative="${source#"$source_dir"/}"
  expected=$((expected + 1))
  if [ -f "$build_dir/CMakeFiles/pelmarin_parts.dir/$relative.obj" ] ||
     [ -f "$build_dir/CMakeFiles/pelmarin_entry.dir/$relative.obj" ]; then
    compiled=$((compiled + 1))
  fi
done
echo "Windows $arch: $compiled of $expected system-code files compiled"
if [ "$status" -ne 0 ] || [ "$compiled" -ne "$expected" ]; then
  echo "Windows $arch: the system code does not compile for Windows" >&2
  exit 1
fi
