#!/usr/bin/env bash
# Installs what is missing, builds the project's test presets (CMakePresets.json) and runs
# the tests: all of them in build/ ("test": RelWithDebInfo, the package test included), the
# ones without the "e2e" and "package" labels in build-asan/ ("asan": AddressSanitizer and
# UndefinedBehaviorSanitizer), and each fuzz target for a short while in build-fuzz/ ("fuzz":
# the parsers' libFuzzer targets, with clang). Warnings are errors in all three. Exits
# non-zero when anything fails.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"

pelmarin_install_missing_packages
pelmarin_build_preset test
# Unoptimised: exact stack traces, and GCC 12 reports false "maybe uninitialized"
# warnings inside std::regex and std::function when it optimises sanitized code.
pelmarin_build_preset asan
# Only the fuzz targets and the libraries they need; libFuzzer comes with clang.
pelmarin_build_preset fuzz

failed=0
pelmarin_log "Tests in build/ (end-to-end tests included)"
(cd "$PELMARIN_ROOT/build" && ctest --output-on-failure -j "$(pelmarin_jobs)") || failed=1

pelmarin_log "Tests in build-asan/ (without the end-to-end tests)"
(cd "$PELMARIN_ROOT/build-asan" && ctest --output-on-failure -j "$(pelmarin_jobs)" -LE 'e2e|package') || failed=1

pelmarin_log "Fuzz targets in build-fuzz/ (each on its corpus for a short while)"
(cd "$PELMARIN_ROOT/build-fuzz" && ctest --output-on-failure -j "$(pelmarin_jobs)" -L fuzz) || failed=1

if [ "$failed" -ne 0 ]; then
  pelmarin_log "Some tests failed"
  exit 1
fi
pelmarin_log "All tests passed"
