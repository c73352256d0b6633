#!/usr/bin/env bash
# The package test: builds the Debian package from a build folder (scripts/package.sh, which
# also runs lintian, desktop-file-validate and appstreamcli validate), checks a staged
# install under a prefix with spaces, then installs the package into a fresh Debian 12 root
# and runs tests/package/in_root.py there.
#
#   tests/package/run_package_test.sh <build folder>
#
# The Debian root is kept in $PELMARIN_PACKAGE_ROOT_CACHE (default /var/cache/pelmarin-package-test)
# between runs; each run works on a throw-away layer over it.
set -euo pipefail
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(cd "$1" && pwd)"
started=$SECONDS
say() { printf '\033[1m==> [%4ds] %s\033[0m\n' "$((SECONDS - started))" "$*"; }

if [ "$(id -u)" -ne 0 ]; then
  echo "The package test needs root (it makes a Debian root with debootstrap and mounts in it): skipped."
  exit 77
fi

work="$build/package-test"
rm -rf --one-file-system "$work"
mkdir -p "$work/next"

version="$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")"
say "Package $version from $build"
"$source_dir/scripts/package.sh" --build-dir "$build" --output "$work"
say "Package the next version, $version+1, for the upgrade"
"$source_dir/scripts/package.sh" --build-dir "$build" --output "$work/next" --version "$version+1" --no-checks >/dev/null
rm -f "$work"/*.log "$work"/next/*.log

# ---- A staged install under a prefix with spaces; its /commit, run twice, with no display.
say "Staged install under a prefix with spaces"
staged="$work/staged root"
prefix="/opt/Pel marin apps"
DESTDIR="$staged" cmake --install "$build" --prefix "$prefix" >/dev/null
installed="$staged$prefix"
[ "$(readlink "$installed/bin/pelmarin")" = "../lib/pelmarin/Pelmarin" ] ||
  { echo "FAILED: bin/pelmarin is $(readlink "$installed/bin/pelmarin")"; exit 1; }
for file in lib/pelmarin/Pelmarin lib/pelmarin/MOXVE32_24.ocx lib/pelmarin/flash-player/player-files.txt \
    share/applications/example.quendris.Pelmarin.desktop share/man/man1/pelmarin.1.gz \
    share/icons/hicolor/256x256/apps/pelmarin.png; do
  [ -f "$installed/$file" ] || { echo "FAILED: $file is not installed under '$prefix'"; exit 1; }
done
registry="$work/machine registry"
commit() {
  env -i PATH=/usr/bin:/bin HOME="$work/home" PELMARIN_MACHINE_REGISTRY="$registry" "$installed/bin/pelmarin" /commit
}
commit
module_value="Z:$(printf '%s' "$installed/lib/pelmarin/MOXVE32_24.ocx" | sed 's|/|\\\\|g')"
grep -qF "@=\"$module_value\"" "$registry/HKEY_CLASSES_ROOT.reg" ||
  { echo "FAILED: /commit did not register $module_value:"; cat "$registry/HKEY_CLASSES_ROOT.reg"; exit 1; }
first="$(sha256sum <"$registry/HKEY_CLASSES_ROOT.reg")"
commit
[ "$(sha256sum <"$registry/HKEY_CLASSES_ROOT.reg")" = "$first" ] ||
  { echo "FAILED: a second /commit changed the registration"; exit 1; }

# Without a display, a start that has to show something ends at once with status 1 and says
# why, the message it would have shown first.
no_display_status=0
env -i PATH=/usr/bin:/bin HOME="$work/home" PELMARIN_MACHINE_REGISTRY="$work/no registry" \
  "$installed/bin/pelmarin" /URL about:blank 2>"$work/no-display.txt" || no_display_status=$?
if [ "$no_display_status" -ne 1 ] || ! grep -q '^Pelmarin: No Flash Player is found registered' "$work/no-display.txt" ||
    ! grep -q '^Pelmarin: cannot open display' "$work/no-display.txt"; then
  echo "FAILED: a start without a display ended with $no_display_status:"; cat "$work/no-display.txt"; exit 1
fi

# ---- The purge script on hives beside the registration: it takes back the package's key
# only, and the CLSID key only when nothing else is in it. (The fresh root below purges the
# registration alone.)
say "Purge script on other registry keys"
hives="$work/hives"
mkdir -p "$hives"
sed "s|^registry=.*|registry='$hives'|" "$build/packaging/debian/postrm" >"$work/postrm"
ours='[HKEY_CLASSES_ROOT\CLSID]

[HKEY_CLASSES_ROOT\CLSID\{D27CDB6E-AE6D-11cf-96B8-444553540000}]

[HKEY_CLASSES_ROOT\CLSID\{D27CDB6E-AE6D-11cf-96B8-444553540000}\InprocServer32]
@="Z:\\usr\\lib\\pelmarin\\MOXVE32_24.ocx"
"ThreadingModel"="Apartment"
'
header='Windows Registry Editor Version 5.00
'
other_class='[HKEY_CLASSES_ROOT\CLSID\{00000000-0000-0000-0000-00000000000A}]
@="another class"
'
extension='[HKEY_CLASSES_ROOT\.swf]
@="ShockwaveFlash.ShockwaveFlash"
'
someone_elses="$(printf '%s' "$ours" | sed 's/usr\\\\lib/opt\\\\lib/')"
purge_case() {  # <what> <hive before> <hive expected after, or "gone">
  printf '%s\n%s' "$header" "$2" >"$hives/HKEY_CLASSES_ROOT.reg"
  sh "$work/postrm" purge
  if [ "$3" = gone ]; then
    [ ! -e "$hives" ] || { echo "FAILED: purge, $1: $(ls -A "$hives")"; exit 1; }
    mkdir -p "$hives"
  else
    [ "$(cat "$hives/HKEY_CLASSES_ROOT.reg")" = "$(printf '%s\n%s' "$header" "$3")" ] ||
      { echo "FAILED: purge, $1, left:"; cat "$hives/HKEY_CLASSES_ROOT.reg"; exit 1; }
  fi
}
purge_case "the registration alone" "$ours" gone
purge_case "another class beside it" "$ours
$other_class" "[HKEY_CLASSES_ROOT\CLSID]

$other_class"
purge_case "another key beside it" "$ours
$extension" "$extension"
purge_case "a registration of another module" "$someone_elses" "$someone_elses"
rm -rf "$hives"

# ---- The package in a fresh Debian 12.
# The engine's sandbox gives each web process user namespaces; where this process may make
# none (inside a chroot, which the kernel refuses them), no page can load in the root.
if ! unshare --user true 2>/dev/null; then
  say "No user namespaces can be made here (a chroot?): the engine's sandbox cannot start, the install in a fresh root is skipped"
  exit 77
fi
cp -r "$build/demo-site" "$work/demo-site"
cp "$source_dir/tools/swf/make_demo_movie.py" "$source_dir/tests/package/in_root.py" "$work/"
source "$source_dir/tests/package/debian_root.sh"
say "Fresh Debian 12 root"
status=0
package_root_run_fresh "$work" python3 /srv/test/in_root.py || status=$?
say "Done (status $status)"
exit "$status"
