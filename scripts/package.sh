#!/bin/bash
# Builds the Debian package of Quillet in build-package/ (or
# $QUILLET_PACKAGE_DIR) with Debian's own compiler and linker flags, and
# prints where the package is.
#   scripts/package.sh
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${QUILLET_PACKAGE_DIR:-$here/build-package}"
QUILLET_SETUP_BUILD=0 "$here/scripts/setup.sh"

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S "$here" -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DQUILLET_BUILD_TESTS=OFF -DQUILLET_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  -DCMAKE_SHARED_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  -DCMAKE_MODULE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" > /dev/null
cmake --build "$out" -j"$(nproc)"
rm -f "$out"/quillet_*.deb
(cd "$out" && cpack -G DEB > /dev/null)
ls "$out"/quillet_*.deb
