#!/bin/bash
# prepare.sh <source folder> <build folder> <tools folder> <i686|x86_64> <resource tool>:
# builds the Windows program (the preset of that architecture, configured into the build
# folder with the host's resource tool) and the Windows test tools (tests/windows/e2e/tools,
# into the tools folder). Without the cross compiler it exits 77 (skipped), saying so.
set -euo pipefail

source_dir="$1"
build_dir="$2"
tools_dir="$3"
arch="$4"
rc_tool="$5"
compiler="${arch}-w64-mingw32-g++-posix"

if ! command -v "$compiler" >/dev/null 2>&1; then
  echo "skipped: $compiler not found; install g++-mingw-w64-${arch//_/-}-posix (scripts/build-windows.sh does)"
  exit 77
fi
[ -x "$rc_tool" ] || { echo "no resource tool at $rc_tool" >&2; exit 1; }

generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

# run_logged <log> <command...>: the command's output goes to the log, shown on failure.
run_logged() {
  local log="$1"
  shift
  "$@" >"$log" 2>&1 || { cat "$log" >&2; echo "failed: $*" >&2; exit 1; }
}

[ -f "$build_dir/CMakeCache.txt" ] && generator=()
(cd "$source_dir" && run_logged "$build_dir.configure.log" cmake --preset "windows-$arch" -B "$build_dir" \
  "${generator[@]}" "${launcher[@]}" -DPELMARIN_RC_TOOL="$rc_tool")
run_logged "$build_dir.program.log" cmake --build "$build_dir" --target Pelmarin -j 2
[ -f "$build_dir/Pelmarin.exe" ] || { echo "the build made no $build_dir/Pelmarin.exe" >&2; exit 1; }

generator=()
command -v ninja >/dev/null 2>&1 && [ ! -f "$tools_dir/CMakeCache.txt" ] && generator=(-G Ninja)
mkdir -p "$(dirname "$tools_dir")"  # the logs sit beside the tools folder
run_logged "$tools_dir.configure.log" cmake -S "$source_dir/tests/windows/e2e/tools" -B "$tools_dir" \
  "${generator[@]}" "${launcher[@]}" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/toolchains/mingw-$arch.cmake"
run_logged "$tools_dir.build.log" cmake --build "$tools_dir" -j 2
echo "Windows $arch: $build_dir/Pelmarin.exe and the test tools in $tools_dir"
