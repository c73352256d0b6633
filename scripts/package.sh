#!/usr/bin/env bash
# Builds the Debian package pelmarin_<version>_amd64.deb and checks it: lintian (no errors),
# desktop-file-validate and appstreamcli validate on the files it carries.
#
#   scripts/package.sh                  configure and build the release preset (build-release/),
#                                       package it into build-release/
#   scripts/package.sh --build-dir DIR  package a build folder that is already configured
#                                       (it is brought up to date first)
#   --output DIR                        where the package goes (default: the build folder)
#   --version V                         another package version than the program's own
#                                       (the package test makes "the next version" this way)
#   --no-checks                         leave out lintian and the validators
#
# The package is made by CPack's DEB generator from the project's own install rules, so
# `cmake --install` and the package can never disagree; its Depends come from dpkg-shlibdeps.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"

build_dir="" output="" version="" checks=1
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) build_dir="$2"; shift 2 ;;
    --output) output="$2"; shift 2 ;;
    --version) version="$2"; shift 2 ;;
    --no-checks) checks=0; shift ;;
    *) echo "usage: $0 [--build-dir DIR] [--output DIR] [--version V] [--no-checks]" >&2; exit 2 ;;
  esac
done

pelmarin_install_missing_packages
if [ -z "$build_dir" ]; then
  build_dir="$PELMARIN_ROOT/build-release"
  pelmarin_build_preset release
else
  build_dir="$(cd "$build_dir" && pwd)"
  pelmarin_log "Bringing $build_dir up to date"
  cmake --build "$build_dir" -j "$(pelmarin_jobs)"
fi
output="${output:-$build_dir}"
mkdir -p "$output"
output="$(cd "$output" && pwd)"

pelmarin_log "Packaging"
cpack_options=(-G DEB --config "$build_dir/CPackConfig.cmake" -B "$output/_cpack")
[ -n "$version" ] && cpack_options+=(-D "CPACK_PACKAGE_VERSION=$version")
(cd "$build_dir" && cpack "${cpack_options[@]}" >"$output/cpack.log" 2>&1) ||
  { cat "$output/cpack.log" >&2; exit 1; }
package="$(ls -t "$output"/_cpack/pelmarin_*_amd64.deb | head -1)"
mv -f "$package" "$output/"
package="$output/$(basename "$package")"
rm -rf "$output/_cpack"

if [ "$checks" -eq 0 ]; then
  pelmarin_log "Package: $package"
  exit 0
fi
pelmarin_log "Checking $(basename "$package")"
lintian --fail-on error --tag-display-limit 0 --suppress-tags-from-file \
  "$PELMARIN_ROOT/packaging/debian/lintian-accepted" "$package"
contents="$(mktemp -d)"
trap 'rm -rf "$contents"' EXIT
dpkg-deb -x "$package" "$contents"
desktop-file-validate "$contents"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$contents"/usr/share/metainfo/*.metainfo.xml
pelmarin_log "Package: $package"
dpkg-deb -f "$package" Package Version Depends Recommends
