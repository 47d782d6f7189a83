#!/bin/bash
# Sets up, builds and starts Quillet, optionally with a procedure to open:
#   scripts/quillet.sh [file.cmd]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUILLET_BUILD_DIR:-$here/build}"
"$here/scripts/setup.sh"
# As an installer would: name the user's Quillet folder in the user profile
# and put the help library there.
"$build/bin/quillet-install"
# As the installed command does: large texts in huge pages (see
# packaging/quillet.in).
export GLIBC_TUNABLES="${GLIBC_TUNABLES:+$GLIBC_TUNABLES:}glibc.malloc.hugetlb=1"
exec "$build/bin/quillet" "$@"
