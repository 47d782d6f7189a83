#!/bin/bash
# The Debian package built by CPack from this build: it holds the installed
# tree, depends on what the program runs and loads by name as well as on the
# libraries it links, has no maintainer scripts, and lintian finds neither an
# error nor a warning in it (beyond the overrides, each with its reason). The
# book viewer of the unpacked package opens the book with only what the
# package depends on.
#   debian_package_test.sh <build-dir>
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$@"
fi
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
for needed in 'regina-rexx' 'libregina3' 'qt6-qpa-plugins' 'libqt6sql6-sqlite' 'xterm | x-terminal-emulator' \
    'libqt6widgets6' 'libqscintilla2-qt6-15'; do
    grep -qF "$needed" <<< "$depends" || fail "Depends lacks '$needed': $depends"
done
# Qt Help opens the book through Qt's SQLite driver, a plugin that no linked
# library pulls in: the package that holds it must be a dependency.
driver="$(qtpaths6 --plugin-dir 2>/dev/null || qtpaths --plugin-dir)/sqldrivers/libqsqlite.so"
driver_package=$(dpkg -S "$driver" | cut -d: -f1)
grep -qE "(^|, )$driver_package( |,|$)" <<< "$depends" || fail "Depends lacks $driver_package, which holds $driver"

# The command processor is linked as the rest: position-independent, with the
# shared C++ run-time. A procedure is data, not a program.
root="$scratch/root"
dpkg-deb -x "$deb" "$root"
cmd="$root/usr/lib/quillet/system/cmd.exe"
readelf -h "$cmd" | grep -q 'Type:.*DYN' || fail "cmd.exe is not position-independent"
readelf -d "$cmd" | grep -q 'NEEDED.*libstdc++' || fail "cmd.exe carries its own C++ run-time"
mode=$(stat -c %a "$root/usr/lib/quillet/system/rexxtry.cmd")
[ "$mode" = 644 ] || fail "rexxtry.cmd has mode $mode"

# The viewer of the unpacked package, started as the program starts it, shows
# the book's start page; without the SQLite driver it shows an error box.
view_log="$scratch/view.log"
env XDG_CACHE_HOME="$scratch/cache" "$root/usr/lib/quillet/system/view.exe" rexx > "$view_log" 2>&1 &
view_pid=$!
deadline=$((SECONDS + 60))
until xdotool search --onlyvisible --pid "$view_pid" --name '^REXX Book$' > /dev/null 2>&1; do
    if ! kill -0 "$view_pid" 2>/dev/null || [ $SECONDS -ge $deadline ] ||
        xdotool search --onlyvisible --pid "$view_pid" --name '^Book Viewer$' > /dev/null 2>&1; then
        kill "$view_pid" 2>/dev/null || true
        cat "$view_log" >&2
        fail "the packaged viewer did not show the book"
    fi
    sleep 0.1
done
kill "$view_pid"
wait "$view_pid" 2>/dev/null || true

# The file-type, desktop and icon databases follow through the triggers of
# the packages that own them; nothing else is to be done on install or
# removal, and without a postrm "apt-get remove" leaves nothing behind.
control=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sort | tr '\n' ' ')
[ "$control" = "./ ./control ./md5sums " ] || fail "the package's control area holds $control"

lintian --fail-on error,warning --tag-display-limit 0 "$deb" || fail "lintian found errors or warnings"
# Every override is still needed, and says why.
lintian --display-info --tag-display-limit 0 "$deb" > "$scratch/lintian.log" 2>&1 || true
unused=$(grep -E '^[EWIP]: .*unused-override' "$scratch/lintian.log" || true)
[ -z "$unused" ] || fail "lintian overrides that match nothing: $unused"
while IFS= read -r line; do
    [ -n "$line" ] || continue
    case "$line" in \#*) reason=1; continue ;; esac
    [ "${reason:-0}" = 1 ] || fail "the override '$line' gives no reason"
    reason=0
done < "$root/usr/share/lintian/overrides/quillet"
echo "PASS"
