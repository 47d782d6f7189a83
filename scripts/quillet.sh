#!/bin/bash
# Sets up, builds and starts Quillet, optionally with a procedure to open:
#   scripts/quillet.sh [file.cmd]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUILLET_BUILD_DIR:-$here/build}"
"$here/scripts/setup.sh"
exec "$build/bin/quillet" "$@"
