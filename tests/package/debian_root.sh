# A fresh Debian 12 for the package test; sourced, not run. Needs root.
#
# The base root (debootstrap, minimal, and the few tools the test drives the program with)
# is made once and kept in $PELMARIN_PACKAGE_ROOT_CACHE. Each run gets a copy-on-write layer
# over it that is thrown away afterwards, so every run starts from the same fresh system;
# the packages apt downloads are kept beside the base, so that later runs install from there.

PACKAGE_ROOT_CACHE="${PELMARIN_PACKAGE_ROOT_CACHE:-/var/cache/pelmarin-package-test}"
PACKAGE_ROOT_BASE="$PACKAGE_ROOT_CACHE/base"
# What the test itself uses inside the root: a virtual X server, screenshots, window search,
# a D-Bus session as a desktop has, and Python for the page server and the pixel checks.
PACKAGE_ROOT_TOOLS=(ca-certificates xvfb xauth x11-utils xdotool imagemagick python3 dbus dbus-x11 procps)

package_root_log() { printf '\033[1m--> %s\033[0m\n' "$*"; }

# Makes the base root when it is missing or was left half made.
package_root_prepare_base() {
  # .ready names the tools the base was made with; another list makes it again.
  if [ "$(cat "$PACKAGE_ROOT_BASE/.ready" 2>/dev/null)" = "${PACKAGE_ROOT_TOOLS[*]}" ]; then return 0; fi
  local mirror
  mirror=$(awk '/^URIs:/ && $2 !~ /security/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
  mirror=${mirror:-http://deb.debian.org/debian}
  package_root_log "Making a Debian 12 root in $PACKAGE_ROOT_BASE (once; a few minutes)"
  rm -rf --one-file-system "$PACKAGE_ROOT_BASE"
  mkdir -p "$PACKAGE_ROOT_BASE" "$PACKAGE_ROOT_CACHE/archives/partial"
  debootstrap --variant=minbase bookworm "$PACKAGE_ROOT_BASE" "$mirror" >"$PACKAGE_ROOT_CACHE/debootstrap.log" 2>&1 ||
    { tail -20 "$PACKAGE_ROOT_CACHE/debootstrap.log" >&2; return 1; }
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    rm -f "$PACKAGE_ROOT_BASE/etc/apt/sources.list"
    cp /etc/apt/sources.list.d/debian.sources "$PACKAGE_ROOT_BASE/etc/apt/sources.list.d/"
  fi
  # The same certificate authorities as this machine, so that the root reaches the same mirrors.
  mkdir -p "$PACKAGE_ROOT_BASE/usr/local/share/ca-certificates"
  cp /usr/local/share/ca-certificates/*.crt "$PACKAGE_ROOT_BASE/usr/local/share/ca-certificates/" 2>/dev/null || true
  package_root_run_in "$PACKAGE_ROOT_BASE" "" bash -c "
    set -e
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends ${PACKAGE_ROOT_TOOLS[*]} >/dev/null
    update-ca-certificates >/dev/null 2>&1 || true
    useradd --create-home --shell /bin/bash tester
    apt-get clean"
  printf '%s' "${PACKAGE_ROOT_TOOLS[*]}" >"$PACKAGE_ROOT_BASE/.ready"
}

# package_root_run_in <root> <folder to show as /srv/test, or ""> <command...>
# Runs the command as root inside <root>, in mount and PID namespaces of its own: the root
# is made the namespace's real root (pivot_root, not chroot, so that the browser engine's
# sandbox can make its user namespaces there), with /proc, /sys, /dev, a fresh /tmp and
# /run, and apt's downloads kept in the cache. Every mount goes when the command ends.
package_root_run_in() {
  local root="$1" shared="$2"
  shift 2
  cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
  unshare --mount --pid --fork --propagation private -- bash -euc '
    root=$1 shared=$2 archives=$3; shift 3
    mountpoint -q "$root" || mount --bind "$root" "$root"
    mount -t proc proc "$root/proc"
    mount -t sysfs sysfs "$root/sys"
    mount --rbind /dev "$root/dev"
    mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
    mount -t tmpfs -o mode=755 tmpfs "$root/run"
    mkdir -p "$root/var/cache/apt/archives" "$root/srv/test"
    mount --bind "$archives" "$root/var/cache/apt/archives"
    if [ -n "$shared" ]; then mount --bind "$shared" "$root/srv/test"; fi
    cd "$root"
    mkdir -p .old-root
    pivot_root . .old-root
    umount -l /.old-root
    rmdir /.old-root
    cd /
    exec env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"
  ' package-root "$root" "$shared" "$PACKAGE_ROOT_CACHE/archives" "$@"
}

# package_root_run_fresh <folder to show as /srv/test> <command...>
# Runs the command in a fresh copy of the base root: an overlay whose changes are dropped.
package_root_run_fresh() {
  local shared="$1"
  shift
  package_root_prepare_base
  local layer="$PACKAGE_ROOT_CACHE/run" status
  rm -rf --one-file-system "$layer"
  mkdir -p "$layer/upper" "$layer/work" "$layer/merged"
  # The overlay lives only in the namespace below, so that nothing stays mounted after a kill.
  unshare --mount --propagation private -- bash -euc '
    base=$1 layer=$2; shift 2
    mount -t overlay overlay -o "lowerdir=$base,upperdir=$layer/upper,workdir=$layer/work" "$layer/merged"
    source "$0"
    package_root_run_in "$layer/merged" "$@"
  ' "${BASH_SOURCE[0]}" "$PACKAGE_ROOT_BASE" "$layer" "$shared" "$@" && status=0 || status=$?
  rm -rf --one-file-system "$layer"
  return $status
}
