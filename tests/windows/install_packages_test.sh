#!/bin/bash
# Checks scripts/lib/common.sh's package installation against stand-ins of dpkg, dpkg-query
# and apt-get that record what they are asked: which packages count as installed (an
# unqualified name installed for two architectures, an architecture-qualified one), and that
# a missing package of a foreign architecture first adds that architecture to dpkg, once.
set -euo pipefail
source_dir="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"

# The stand-ins read the machine's state from files: installed.txt holds "name:arch" lines,
# foreign.txt the foreign architectures; every call is appended to calls.txt.
cat >"$work/bin/dpkg-query" <<'EOF'
#!/bin/bash
echo "dpkg-query $*" >>"$STATE/calls.txt"
name="${!#}"
found=0
while IFS=: read -r package arch; do
  if [ "$name" = "$package" ] || [ "$name" = "$package:$arch" ]; then
    printf 'installed\n'
    found=1
  fi
done <"$STATE/installed.txt"
[ "$found" -eq 1 ] || { echo "dpkg-query: no packages found matching $name" >&2; exit 1; }
EOF
cat >"$work/bin/dpkg" <<'EOF'
#!/bin/bash
echo "dpkg $*" >>"$STATE/calls.txt"
case "$1" in
  --print-architecture) echo amd64 ;;
  --print-foreign-architectures) cat "$STATE/foreign.txt" ;;
  --add-architecture) echo "$2" >>"$STATE/foreign.txt" ;;
esac
EOF
cat >"$work/bin/apt-get" <<'EOF'
#!/bin/bash
echo "apt-get $*" >>"$STATE/calls.txt"
EOF
chmod +x "$work/bin/"*

failures=0
# check <name> <installed lines> <foreign architectures> <packages> <expected install line or
# "none"> <expected count of --add-architecture calls>
check() {
  local name="$1" installed="$2" foreign="$3" packages="$4" expected_install="$5" expected_adds="$6"
  export STATE="$work/$name"
  mkdir -p "$STATE"
  printf '%b' "$installed" >"$STATE/installed.txt"
  printf '%b' "$foreign" >"$STATE/foreign.txt"
  : >"$STATE/calls.txt"
  (
    export PATH="$work/bin:$PATH"
    # shellcheck source=/dev/null
    source "$source_dir/scripts/lib/common.sh"
    pelmarin_as_root() { "$@"; }
    read -r -a PELMARIN_PACKAGES <<<"$packages"
    pelmarin_install_missing_packages >/dev/null
  )
  local install adds
  install="$(grep '^apt-get install' "$STATE/calls.txt" | sed 's/^apt-get install -y --no-install-recommends //' || true)"
  [ -n "$install" ] || install=none
  adds="$(grep -c '^dpkg --add-architecture' "$STATE/calls.txt" || true)"
  if [ "$install" != "$expected_install" ] || [ "$adds" != "$expected_adds" ]; then
    echo "FAIL $name: installs [$install] (expected [$expected_install]), adds $adds architectures (expected $expected_adds)"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
  if [ "$adds" -gt 0 ] && ! awk '/^dpkg --add-architecture/{a=NR} /^apt-get update/{u=NR} END{exit !(a && u && a < u)}' "$STATE/calls.txt"; then
    echo "FAIL $name: the architecture was not added before apt-get update"
    failures=$((failures + 1))
  fi
}

check all-installed 'wine:amd64\nlibwine:amd64\nlibwine:i386\nwine32:i386\n' 'i386\n' \
  'wine libwine wine32:i386' none 0
check fresh-machine '' '' \
  'cmake wine wine32:i386' 'cmake wine wine32:i386' 1
check i386-known 'wine:amd64\n' 'i386\n' \
  'wine wine32:i386' 'wine32:i386' 0
check native-qualified '' '' \
  'wine64:amd64 wine32:i386 libwine:i386' 'wine64:amd64 wine32:i386 libwine:i386' 1
check wrong-arch-only 'wine32:amd64\n' '' \
  'wine32:i386' 'wine32:i386' 1

[ "$failures" -eq 0 ]
