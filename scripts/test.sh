#!/bin/bash
# Sets up, builds and runs every test. Tests that need a real X server run
# under Xvfb; the others use Qt's offscreen platform.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUILLET_BUILD_DIR:-$here/build}"
"$here/scripts/setup.sh"
cd "$build"
mkdir -p xdg-runtime && chmod 700 xdg-runtime
# One X server for the tests that need one; the rest ignore DISPLAY. Without
# -noreset the server resets whenever its last client leaves, and a test that
# connects in that moment is refused ("could not connect to display").
exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure -j"$(nproc)" --timeout 300
