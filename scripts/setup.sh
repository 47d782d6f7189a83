#!/bin/bash
# Installs what Quillet needs to build, run, test and package on Debian 12,
# and builds it into build/ (or $QUILLET_BUILD_DIR; QUILLET_SETUP_BUILD=0
# skips the build). Installs only what is missing.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUILLET_BUILD_DIR:-$here/build}"

packages=(
  build-essential cmake g++ pkg-config ccache
  qt6-base-dev qt6-base-dev-tools libqscintilla2-qt6-dev libgl-dev
  qt6-tools-dev qt6-tools-dev-tools libqt6help6 libqt6sql6-sqlite
  libgtest-dev googletest
  regina-rexx libregina3 libregina3-dev
  xterm xvfb xauth openbox x11-utils xdotool imagemagick xclip libxcb1-dev
  fonts-dejavu-core
  desktop-file-utils appstream xdg-utils libfile-mimeinfo-perl shared-mime-info libglib2.0-bin
  man-db file dpkg-dev lintian
  acl attr
)
# The benches: vim is the peer of an open; perf profiles where an open's time goes.
if [ "${QUILLET_SETUP_BENCH:-0}" = 1 ]; then packages+=(vim-nox linux-perf); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" != 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

if [ "${QUILLET_SETUP_BUILD:-1}" = 1 ]; then
  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
  cmake --build "$build" -j"$(nproc)"
fi
