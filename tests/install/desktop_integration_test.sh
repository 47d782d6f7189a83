#!/bin/bash
# The installed desktop files: the desktop entry and the AppStream metadata
# pass their validators, the manual page formats without warnings, the icon
# theme holds every size, and once the MIME package is in a data folder the
# desktop's file-type lookup calls procedures text/x-rexx and offers Quillet
# for them.
#   desktop_integration_test.sh <build-dir>
. "$(dirname "$0")/common.sh" "$1"
install_into_prefix
share="$prefix/share"

desktop-file-validate "$share/applications/quillet.desktop" || fail "desktop-file-validate"
metainfo=("$share"/metainfo/*.metainfo.xml)
[ ${#metainfo[@]} = 1 ] && [ -f "${metainfo[0]}" ] || fail "no single AppStream file in $share/metainfo"
appstreamcli validate --no-net "${metainfo[0]}" || fail "appstreamcli validate"
# The tree check also ties the metadata to the desktop entry and the icon.
appstreamcli validate-tree --no-net "$prefix" || fail "appstreamcli validate-tree"

warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$share/man/man1/quillet.1.gz" 2>&1 > /dev/null)
[ -z "$warnings" ] || fail "the manual page has warnings: $warnings"

for size in 16 24 32 48 64 128 256; do
    icon="$share/icons/hicolor/${size}x${size}/apps/quillet.png"
    [ "$(identify -format '%w %h' "$icon" 2>/dev/null)" = "$size $size" ] || fail "no ${size}-pixel icon at $icon"
done

# The file-type database, built from the installed MIME package the way the
# system builds its own, in a data folder of the test's own.
update-mime-database "$share/mime" > "$scratch/mime.log" 2>&1 || { cat "$scratch/mime.log" >&2; fail "update-mime-database"; }
update-desktop-database "$share/applications"
files="$scratch/files"
mkdir -p "$files"
printf '/* REXX */\r\nsay "hi"\r\n' > "$files/upper.CMD"
printf '@echo off\r\n' > "$files/batch.cmd"
printf 'say 1\n' > "$files/plain.rex"
printf 'say 1\n' > "$files/plain.rexx"
printf 'say 1\n' > "$files/plain.rx"
printf '/* REXX */\nsay 1\n' > "$files/noextension"
printf '#!/usr/bin/env regina\nsay 1\n' > "$files/script"
printf '/* C */\nint x;\n' > "$files/program.c"
printf '/* notes */\n' > "$files/notes.txt"

# xdg-mime asks the desktop's own lookup: GIO's under GNOME, and elsewhere
# File::MimeInfo's, which is slower, so it gets the cases that differ in kind.
file_type() {  # <desktop> <file>
    env XDG_DATA_DIRS="$share:/usr/share" XDG_DATA_HOME="$scratch/nodata" XDG_CURRENT_DESKTOP="$1" \
        xdg-mime query filetype "$files/$2"
}
while read -r file type generic; do
    for desktop in GNOME ${generic:+""}; do
        found=$(file_type "$desktop" "$file")
        [ "$found" = "$type" ] || fail "$file is '$found', not $type (desktop '${desktop:-generic}')"
    done
done <<'CASES'
upper.CMD    text/x-rexx  generic
batch.cmd    text/x-rexx
plain.rex    text/x-rexx
plain.rexx   text/x-rexx
plain.rx     text/x-rexx
noextension  text/x-rexx  generic
script       text/x-rexx
program.c    text/x-csrc  generic
notes.txt    text/plain
CASES

default=$(env XDG_DATA_DIRS="$share:/usr/share" XDG_DATA_HOME="$scratch/nodata" XDG_CONFIG_HOME="$scratch/noconfig" \
    xdg-mime query default text/x-rexx)
[ "$default" = quillet.desktop ] || fail "the desktop offers '$default' for text/x-rexx"
echo "PASS"
