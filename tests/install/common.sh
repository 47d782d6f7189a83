# Shared by the installation tests: a fresh install of the build into a
# temporary prefix outside the build tree, removed again when the test ends.
#   . common.sh <build-dir>
set -euo pipefail

build=$(cd "$1" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quillet-install-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/prefix"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

install_into_prefix() {
    cmake --install "$build" --prefix "$prefix" > "$scratch/install.log" ||
        { cat "$scratch/install.log" >&2; fail "cmake --install failed"; }
}
