# Set-up shared by scripts/start.sh and scripts/test.sh; sourced, not run.

PELMARIN_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

# Everything a fresh Debian 12 machine lacks to build, run and test the program.
PELMARIN_PACKAGES=(
  build-essential cmake g++ pkg-config
  libgtest-dev libwebkit2gtk-4.1-dev
  xvfb xdotool x11-utils imagemagick
  python3 python3-pyatspi python3-gi python3-cryptography at-spi2-core dbus dbus-x11
  libglib2.0-bin gsettings-desktop-schemas
  adwaita-icon-theme xdg-utils
  mutter xwayland
  clang libclang-rt-14-dev
  dpkg-dev file lintian desktop-file-utils appstream debootstrap
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64
  wine wine64 wine32:i386
)

pelmarin_log() {
  printf '\033[1m==> %s\033[0m\n' "$*"
}

# Runs a command as root: directly when we are root, through sudo otherwise.
pelmarin_as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  else
    sudo "$@"
  fi
}

# What the Windows build needs of them (scripts/build-windows.sh): a host compiler for the
# resource tool and the MinGW-w64 cross compilers. Wine only runs the tests.
PELMARIN_WINDOWS_BUILD_PACKAGES=(
  cmake g++ make
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64
)

# pelmarin_install_missing_packages [package...]: installs those of the packages (all of
# PELMARIN_PACKAGES when none are named) that are not installed yet.
pelmarin_install_missing_packages() {
  local wanted=("$@") missing=() package status
  if [ "${#wanted[@]}" -eq 0 ]; then wanted=("${PELMARIN_PACKAGES[@]}"); fi
  for package in "${wanted[@]}"; do
    # One status line per installed architecture: any of them will do for an unqualified
    # name; a qualified one (wine32:i386) is asked for that architecture only. The status is
    # read whole first: grep -q stopping at the first line would end dpkg-query with SIGPIPE,
    # and under pipefail an installed package would then count as missing.
    status="$(dpkg-query -W -f='${db:Status-Status}\n' "$package" 2>/dev/null || true)"
    if ! grep -qx installed <<<"$status"; then
      missing+=("$package")
    fi
  done
  if [ "${#missing[@]}" -eq 0 ]; then
    pelmarin_log "All required packages are installed"
    return 0
  fi
  pelmarin_log "Installing: ${missing[*]}"
  pelmarin_add_foreign_architectures "${missing[@]}"
  pelmarin_as_root apt-get update
  pelmarin_as_root env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y --no-install-recommends "${missing[@]}"
}

# pelmarin_add_foreign_architectures <package>...: the 32-bit Wine is a package of another
# architecture (wine32:i386); dpkg must know that architecture before apt can find it.
pelmarin_add_foreign_architectures() {
  local package arch native known
  native="$(dpkg --print-architecture)"
  known="$(dpkg --print-foreign-architectures)"
  for package in "$@"; do
    case "$package" in
      *:*) arch="${package##*:}" ;;
      *) continue ;;
    esac
    if [ "$arch" != "$native" ] && [ "$arch" != all ] && [ "$arch" != any ] &&
       ! grep -qx "$arch" <<<"$known"; then
      pelmarin_log "Adding the $arch architecture to dpkg"
      pelmarin_as_root dpkg --add-architecture "$arch"
      known+=$'\n'"$arch"
    fi
  done
}

# The build installs the Flash module's player from the npm registry. Debian's nodejs and
# npm packages are taken only when no npm is on PATH: a Node.js installed another way
# (whose package may carry npm itself) is kept.
pelmarin_install_npm() {
  if command -v npm >/dev/null 2>&1; then
    return 0
  fi
  pelmarin_log "Installing: nodejs npm"
  pelmarin_as_root apt-get update
  pelmarin_as_root env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y --no-install-recommends nodejs npm
}

# pelmarin_build_preset <preset> [extra cmake options...]: configures and builds one of the
# project's presets (CMakePresets.json: release, test, asan, fuzz) in its own folder.
pelmarin_build_preset() {
  local preset="$1"
  shift
  pelmarin_install_npm
  pelmarin_log "Configuring the $preset preset"
  (cd "$PELMARIN_ROOT" && cmake --preset "$preset" "$@")
  pelmarin_log "Building the $preset preset"
  (cd "$PELMARIN_ROOT" && cmake --build --preset "$preset" -j "$(pelmarin_jobs)")
}

# At most two compile jobs: the engine's headers make each one large.
pelmarin_jobs() {
  local cores
  cores="$(nproc 2>/dev/null || echo 1)"
  if [ "$cores" -gt 2 ]; then echo 2; else echo "$cores"; fi
}
