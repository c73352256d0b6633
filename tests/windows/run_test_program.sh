#!/bin/bash
# run_test_program.sh <i686|x86_64> <program.exe> <report.xml> [gtest arguments...]: runs one
# Windows GoogleTest program under Wine (wine/run.sh) and judges it by the report the program
# writes, never by its exit code alone: a program that a wrong Wine never started also exits
# 0. Passes when the report exists, names at least one test and holds no failure.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
arch="$1"
program="$2"
report="$3"
shift 3

if [ ! -f "$program" ]; then
  if ! command -v "${arch}-w64-mingw32-g++-posix" >/dev/null 2>&1; then
    echo "skipped: no cross compiler, so no $(basename "$program")"
    exit 77
  fi
  echo "no program at $program: the windows_test_programs_$arch test builds it" >&2
  exit 1
fi

mkdir -p "$(dirname "$report")"
rm -f "$report"
report="$(cd "$(dirname "$report")" && pwd)/$(basename "$report")"
# Wine's drive Z: is the host's root.
windows_report="Z:${report//\//\\}"

# The Linux tests' folder variable means nothing to a Windows program.
unset PELMARIN_TEST_TMP
status=0
"$here/wine/run.sh" --timeout "${WINE_RUN_TIMEOUT:-150}" "$arch" "$program" \
  "--gtest_output=xml:$windows_report" "$@" || status=$?
[ "$status" -eq 77 ] && exit 77

python3 "$here/gtest_report.py" "$report" "$status"
