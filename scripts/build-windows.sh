#!/bin/bash
# Builds Pelmarin for Windows with MinGW-w64: the 32-bit program (PE32, the customer's
# platform) and its 64-bit twin, each from its preset (windows-i686, windows-x86_64) in
# build-windows-<arch>/. Installs the cross tools with apt when they are missing, builds the
# host tool that writes the resource script (in build-windows-host/), then both programs,
# and prints where the two executables are. Safe to run again: a second run only builds
# what changed and prints little besides the two paths.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
cd "$PELMARIN_ROOT"

pelmarin_install_missing_packages "${PELMARIN_WINDOWS_BUILD_PACKAGES[@]}"

jobs="$(pelmarin_jobs)"
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

# run_logged <log> <command...>: runs the command with its output in the log, which is
# shown only when the command fails.
run_logged() {
  local log="$1"
  shift
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    echo "build-windows.sh: failed: $*" >&2
    exit 1
  fi
}

# The resource tool runs on this machine: a host build of only what it needs.
host="$PELMARIN_ROOT/build-windows-host"
mkdir -p "$host"
run_logged "$host/configure.log" cmake -S . -B "$host" -DCMAKE_BUILD_TYPE=Release \
  -DPELMARIN_DESKTOP=OFF -DPELMARIN_TESTS=OFF "${launcher[@]}"
run_logged "$host/build.log" cmake --build "$host" --target pelmarin-rc -j "$jobs"
rc_tool="$host/resources/rc/pelmarin-rc"

programs=()
for arch in i686 x86_64; do
  folder="$PELMARIN_ROOT/build-windows-$arch"
  mkdir -p "$folder"
  run_logged "$folder/configure.log" cmake --preset "windows-$arch" \
    -DPELMARIN_RC_TOOL="$rc_tool" "${launcher[@]}"
  run_logged "$folder/build.log" cmake --build --preset "windows-$arch" -j "$jobs"
  if [ ! -f "$folder/Pelmarin.exe" ]; then
    echo "build-windows.sh: the $arch build made no Pelmarin.exe" >&2
    exit 1
  fi
  programs+=("$folder/Pelmarin.exe")
done

echo "32-bit Windows (PE32):   ${programs[0]}"
echo "64-bit Windows (PE32+):  ${programs[1]}"
