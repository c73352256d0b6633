#!/bin/bash
# run.sh [options] <i686|x86_64> <program.exe> [args...]
#
# Runs one Windows program under Wine in a prefix of its own and passes its stdout, stderr and
# exit code through. i686 programs run on the 32-bit Wine (a 32-bit prefix), x86_64 programs
# on the 64-bit one. Exits 77 (skipped) when the Wine that the architecture needs, or Xvfb, is
# not installed: a 32-bit program started by a 64-bit-only Wine prints nothing and "succeeds",
# so that case is refused here rather than run.
#
# Every architecture has one template prefix, booted once (wineboot -i, under a lock so that
# parallel tests do not race) and kept in WINE_RUN_TEMPLATES (a folder of the build tree; the
# tests give it). Each run copies it: the prefix's runtime binaries (DLLs, drivers, fonts) are
# hard links into the template, everything else (registry, ini files, profile folders) is a
# real copy. A program that rewrites a system DLL in place would change the template; none of
# ours does, and a program that replaces or deletes one only touches its own copy's link.
#
# Options (each also has an environment variable):
#   --keep-prefix DIR   WINE_RUN_KEEP_PREFIX  make the prefix at DIR (emptied first) and keep it
#   --env NAME=VALUE    (repeatable)          set a variable for the program (the rest of the
#                                             environment passes through as it is)
#   --timeout SECONDS   WINE_RUN_TIMEOUT      end the program after this long (default 120);
#                                             exit code 124 then
#   --before COMMAND    WINE_RUN_BEFORE       shell command run before the program, and
#   --after COMMAND     WINE_RUN_AFTER        after it; both see WINEPREFIX, WINELOADER,
#                                             WINESERVER and DISPLAY, so they can seed or read
#                                             files and the registry (e.g. "$WINELOADER" reg query)
#   --template-only                           make the template prefix and stop (no program)
# The exit code is the program's; when the program succeeded and the --after command failed,
# the command's.
set -euo pipefail

usage() {
  sed -n '2,3p' "$0" | sed 's/^# //' >&2
  exit 2
}

keep_prefix="${WINE_RUN_KEEP_PREFIX:-}"
timeout_seconds="${WINE_RUN_TIMEOUT:-120}"
before="${WINE_RUN_BEFORE:-}"
after="${WINE_RUN_AFTER:-}"
templates="${WINE_RUN_TEMPLATES:-${TMPDIR:-/tmp}/pelmarin-wine-$(id -u)}"
template_only=0
program_env=()
while [ $# -gt 0 ]; do
  case "$1" in
    --keep-prefix) keep_prefix="$2"; shift 2 ;;
    --env) program_env+=("$2"); shift 2 ;;
    --timeout) timeout_seconds="$2"; shift 2 ;;
    --before) before="$2"; shift 2 ;;
    --after) after="$2"; shift 2 ;;
    --template-only) template_only=1; shift ;;
    --) shift; break ;;
    -*) echo "run.sh: unknown option $1" >&2; usage ;;
    *) break ;;
  esac
done
[ $# -ge 1 ] || usage
arch="$1"
shift
if [ "$template_only" -eq 0 ]; then
  [ $# -ge 1 ] || usage
  program="$1"
  shift
  [ -f "$program" ] || { echo "run.sh: no program at $program" >&2; exit 2; }
fi

# The loaders of Debian's packages: wine32:i386 brings the 32-bit one (which needs the i386
# dynamic linker), wine64 the 64-bit one. The /usr/bin/wine wrapper is not used: without
# wine32 it silently falls back to the 64-bit loader.
case "$arch" in
  i686)
    loader=/usr/lib/wine/wine
    prefix_arch=win32
    if [ ! -x "$loader" ] || [ ! -e /lib/ld-linux.so.2 ]; then
      echo "skipped: the 32-bit Wine is not installed (dpkg --add-architecture i386; apt-get install wine32:i386)"
      exit 77
    fi
    ;;
  x86_64)
    loader=/usr/lib/wine/wine64
    [ -x "$loader" ] || loader="$(command -v wine64 || true)"
    prefix_arch=win64
    if [ -z "$loader" ] || [ ! -x "$loader" ]; then
      echo "skipped: the 64-bit Wine is not installed (apt-get install wine64)"
      exit 77
    fi
    ;;
  *) echo "run.sh: unknown architecture $arch (i686 or x86_64)" >&2; usage ;;
esac
wineserver=/usr/lib/wine/wineserver
[ -x "$wineserver" ] || wineserver="$(command -v wineserver || true)"
if [ -z "$wineserver" ]; then
  echo "skipped: wineserver is not installed"
  exit 77
fi
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "skipped: Xvfb is not installed"
  exit 77
fi

export WINEDEBUG=-all
export WINESERVER="$wineserver"
export WINELOADER="$loader"
unset WINEARCH WINEDLLOVERRIDES

# --- The template prefix -------------------------------------------------------------------
# Remade when Wine or the way it is booted changes. Booted without a display, so that no
# installer dialog can wait for a click; Mono is left out (nothing of ours is .NET), while
# the HTML engine and the WebBrowser control stay registered as Wine installs them.
recipe="recipe 2; $("$loader" --version 2>/dev/null || echo unknown); $prefix_arch"
mkdir -p "$templates"
templates="$(cd "$templates" && pwd)"
template="$templates/prefix-$arch"

make_template() {
  local fresh="$template.new.$$"
  rm -rf "$fresh"
  local started=$SECONDS
  if ! (unset DISPLAY; WINEPREFIX="$fresh" WINEARCH="$prefix_arch" WINEDLLOVERRIDES="mscoree=" \
          timeout 300 "$loader" wineboot -i &&
        # A crashing program prints its backtrace and ends instead of waiting in a dialog.
        WINEPREFIX="$fresh" timeout 60 "$loader" reg add 'HKCU\Software\Wine\WineDbg' \
          /v ShowCrashDialog /t REG_DWORD /d 0 /f &&
        WINEPREFIX="$fresh" timeout 60 "$wineserver" -w) \
          >"$templates/boot-$arch.log" 2>&1; then
    cat "$templates/boot-$arch.log" >&2
    rm -rf "$fresh"
    echo "run.sh: booting the $arch template prefix failed" >&2
    return 1
  fi
  if [ ! -f "$fresh/system.reg" ] || [ ! -f "$fresh/drive_c/windows/system32/kernel32.dll" ]; then
    echo "run.sh: the $arch template prefix is incomplete after wineboot" >&2
    rm -rf "$fresh"
    return 1
  fi
  # The files each run must own: everything but the runtime binaries.
  (cd "$fresh" && find . -type f ! -iregex \
      '.*\.\(dll\|exe\|drv\|sys\|ocx\|cpl\|acm\|ax\|ds\|tlb\|mui\|nls\|ttf\|ttc\|fon\|vxd\|com\)' \
      ! -name wineserver -print0) >"$fresh.owned"
  rm -rf "$template" "$template.owned"
  mv "$fresh.owned" "$template.owned"
  printf '%s\n' "$recipe" >"$fresh/.pelmarin-recipe"
  mv "$fresh" "$template"
  echo "run.sh: booted the $arch template prefix in $((SECONDS - started)) s" >&2
}

{
  flock 9
  if [ ! -f "$template/.pelmarin-recipe" ] || [ "$(cat "$template/.pelmarin-recipe")" != "$recipe" ]; then
    make_template
  fi
} 9>"$templates/prefix-$arch.lock"
[ "$template_only" -eq 1 ] && exit 0

# --- This run's prefix and display ---------------------------------------------------------
if [ -n "$keep_prefix" ]; then
  prefix="$keep_prefix"
  rm -rf "$prefix"
  mkdir -p "$(dirname "$prefix")"
else
  mkdir -p "$templates/runs"
  prefix="$(mktemp -u "$templates/runs/$arch.XXXXXX")"
fi
xvfb_pid=""
display_file=""
cleanup() {
  # Ends what this run started: the prefix's own Wine processes, then its display.
  if [ -d "$prefix" ]; then
    WINEPREFIX="$prefix" "$wineserver" -k >/dev/null 2>&1 || true
    WINEPREFIX="$prefix" timeout 10 "$wineserver" -w >/dev/null 2>&1 || true
  fi
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  [ -n "$display_file" ] && rm -f "$display_file"
  [ -z "$keep_prefix" ] && rm -rf "$prefix"
  return 0
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Hard links where the template and the prefix share a file system, a plain copy elsewhere.
(
  exec 9<"$templates/prefix-$arch.lock"
  flock -s 9
  if cp -a --link "$template" "$prefix" 2>/dev/null; then
    (cd "$template" && xargs -0 cp -a --parents --remove-destination -t "$prefix") <"$template.owned"
  else
    rm -rf "$prefix"
    cp -a "$template" "$prefix"
  fi
)

display_file="$(mktemp)"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  grep -q . "$display_file" 2>/dev/null && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
display="$(head -n1 "$display_file" 2>/dev/null || true)"
if [ -z "$display" ]; then
  echo "run.sh: Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=":$display"
export WINEPREFIX="$prefix"

if [ -n "$before" ]; then
  bash -c "$before" || { echo "run.sh: the --before command failed" >&2; exit 1; }
fi

status=0
env ${program_env[@]+"${program_env[@]}"} \
  timeout --kill-after=5 "$timeout_seconds" "$loader" "$program" "$@" || status=$?
if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
  echo "run.sh: $(basename "$program") did not finish within $timeout_seconds s" >&2
  status=124
fi

if [ -n "$after" ]; then
  after_status=0
  bash -c "$after" || after_status=$?
  if [ "$status" -eq 0 ] && [ "$after_status" -ne 0 ]; then
    echo "run.sh: the --after command failed ($after_status)" >&2
    status=$after_status
  fi
fi
exit "$status"
