#!/bin/bash
# The Debian package built by CPack from this build: it holds the installed
# tree, depends on what the program runs and loads by name as well as on the
# libraries it links, has no maintainer scripts, and lintian finds no error
# in it.
#   debian_package_test.sh <build-dir>
. "$(dirname "$0")/common.sh" "$1"

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/package" > "$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
debs=("$scratch"/package/quillet_*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single quillet package"
deb=${debs[0]}

contents=$(dpkg-deb --contents "$deb" | awk '{print $NF}')
for file in usr/bin/quillet usr/lib/quillet/quillet usr/lib/quillet/quillet-install \
    usr/lib/quillet/libpmplatform.so usr/lib/quillet/BPMCC.so \
    usr/lib/quillet/system/cmd.exe usr/lib/quillet/system/rexxtry.cmd usr/share/quillet/QUILLET.HLP \
    usr/share/applications/quillet.desktop usr/share/mime/packages/quillet.xml \
    usr/share/icons/hicolor/256x256/apps/quillet.png usr/share/man/man1/quillet.1.gz \
    usr/share/doc/quillet/copyright usr/share/doc/quillet/changelog.Debian.gz; do
    grep -qx "\./$file" <<< "$contents" || fail "the package lacks /$file"
done

depends=$(dpkg-deb --field "$deb" Depends)
for needed in 'regina-rexx' 'libregina3' 'qt6-qpa-plugins' 'xterm | x-terminal-emulator' 'libqt6widgets6' \
    'libqscintilla2-qt6-15'; do
    grep -qF "$needed" <<< "$depends" || fail "Depends lacks '$needed': $depends"
done

# The file-type, desktop and icon databases follow through the triggers of
# the packages that own them; nothing else is to be done on install or
# removal, and without a postrm "apt-get remove" leaves nothing behind.
control=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sort | tr '\n' ' ')
[ "$control" = "./ ./control ./md5sums " ] || fail "the package's control area holds $control"

lintian --fail-on error --no-tag-display-limit "$deb" || fail "lintian found errors"
echo "PASS"
