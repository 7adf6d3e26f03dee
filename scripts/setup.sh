#!/usr/bin/env bash
# Installs what is missing and builds. Sourced by scripts/run and scripts/test;
# a second run reinstalls nothing and rebuilds only what changed.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${DORVILEX_BUILD_DIR:-$ROOT/build}"

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git lld
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-webengine-dev qt6-webengine-dev-tools
  qt6-webchannel-dev qt6-multimedia-dev libqt6opengl6-dev qt6-tools-dev qt6-tools-dev-tools
  qt6-l10n-tools qt6-qpa-plugins libgl-dev
  # Qt's own texts (standard buttons, file dialog) in the interface languages.
  qt6-translations-l10n
  # The sounds: QSoundEffect plays through PulseAudio (or PipeWire's PulseAudio
  # server), as do the 3D pages; no GStreamer media backend is involved.
  libqt6multimedia6 libpulse0
  qtkeychain-qt6-dev libsodium-dev libspnav-dev libsqlite3-dev nlohmann-json3-dev libzip-dev libpugixml-dev
  # Clipper 6.4.2, the polygon engine behind the 2D kernel's pocket regions.
  libpolyclipping-dev
  libgtest-dev libgmock-dev libbenchmark-dev python3
  clang libclang-rt-14-dev clang-format
  xvfb xauth poppler-utils
  # LinuxCNC's rs274, the outside reference the milling twins are checked against.
  linuxcnc-uspace
  # The desktop entry's check and the file types' database.
  desktop-file-utils shared-mime-info
  # Outside DXF readers our files are checked against in the tests.
  python3-ezdxf librecad
  # The printer's outside references: admesh checks our STL reading, CuraEngine
  # and PrusaSlicer write the real slicer programs print-run must finish (cura
  # ships the printer definitions CuraEngine slices with; OpenSCAD renders the
  # models the mini-slicer is compared on).
  admesh cura-engine cura prusa-slicer openscad
  # OpenCASCADE, for the local backend's STEP analysis worker and the STEP
  # example generator (never linked by the application).
  libocct-data-exchange-dev libocct-modeling-algorithms-dev libocct-modeling-data-dev libocct-foundation-dev
  # Their CMake files name the TBB link libraries.
  libtbb-dev
  fonts-noto-core fonts-noto-cjk fonts-noto-color-emoji locales
  # The browser the CAD-CAM sketch page's own tests run in, headless.
  chromium
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  # Node.js may come from outside Debian; only install Debian's when there is none.
  if ! command -v npm >/dev/null 2>&1; then missing+=(nodejs npm); fi
  if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    as_root apt-get update -q
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
  # Tests check that number texts ignore an Italian locale.
  if ! locale -a 2>/dev/null | grep -qi '^it_IT.utf8$'; then
    as_root sed -i 's/^# *\(it_IT.UTF-8 UTF-8\)/\1/' /etc/locale.gen || true
    as_root locale-gen >/dev/null || true
  fi
}

install_web_packages() {
  # Reinstall only when the lock changed since the last install.
  local stamp="$ROOT/node_modules/.package-lock.json"
  if [ ! -f "$stamp" ] || [ "$ROOT/package-lock.json" -nt "$stamp" ]; then
    (cd "$ROOT" && npm ci --no-audit --no-fund --loglevel=error)
  fi
}

# Configures $BUILD_DIR (once; later calls only apply the given options).
configure() {
  export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/dorvilex-ccache}"
  export CCACHE_BASEDIR="$ROOT"
  export CCACHE_NOHASHDIR=1
  export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
  # Each object hashes its precompiled header (100 to 250 MB) again; the
  # inode cache keeps a file's hash while its inode and times stay the same.
  export CCACHE_INODECACHE=1
  ccache --max-size=8G >/dev/null 2>&1 || true
  if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  elif [ "$#" -gt 0 ]; then
    cmake "$BUILD_DIR" "$@"
  fi
}

build() {
  configure "$@"
  cmake --build "$BUILD_DIR" --parallel "${DORVILEX_JOBS:-$(nproc)}"
}
