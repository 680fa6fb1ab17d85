#!/usr/bin/env bash
# Installs the Debian packages the project needs (only those missing) and
# builds it into build/. Usage: scripts/setup.sh [--fuzz]
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev libexiv2-dev
  # The web viewers' browser control.
  qt6-webengine-dev
  libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev
  python3 python3-dbf python3-dbfread libdbd-xbase-perl poppler-utils fontconfig fonts-dejavu-core
  clang libclang-rt-14-dev
  librsvg2-bin desktop-file-utils appstream groff-base dpkg-dev file
  # The Windows build of the engine (scripts/test-windows.sh): MinGW-w64,
  # GoogleTest's sources, Wine to run what it builds.
  g++-mingw-w64-x86-64-posix googletest wine64
  # A real X display for the test of the screens without a window manager.
  xvfb xauth xdotool
  # Reading the screen there, for the window shade.
  imagemagick
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
