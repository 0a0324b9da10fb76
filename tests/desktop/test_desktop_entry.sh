#!/usr/bin/env bash
# tools/install-desktop.sh into a temporary data folder: the entry validates, runs the
# program where it lies (a path with a blank), names the icon that is installed in every
# hicolor size; uninstall takes it all away again.
set -euo pipefail
PROGRAM=${1:?path of the built tovex}
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is missing (desktop-file-utils)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/程序 folder"
cp "$PROGRAM" "$work/程序 folder/tovex"
export XDG_DATA_HOME="$work/share"
entry="$XDG_DATA_HOME/applications/tovex.desktop"

bash "$SOURCE/tools/install-desktop.sh" install "$work/程序 folder/tovex" >/dev/null
desktop-file-validate "$entry" || fail "the entry does not validate"
grep -qx "Exec=\"$work/程序 folder/tovex\"" "$entry" || fail "Exec is $(grep ^Exec= "$entry")"
grep -qx 'Name=青禾长微博' "$entry" || fail "Name is $(grep ^Name= "$entry")"
grep -qx 'StartupWMClass=tovex' "$entry" || fail "no StartupWMClass=tovex"
for size in 16 22 24 32 48 64 128 256; do
    icon="$XDG_DATA_HOME/icons/hicolor/${size}x${size}/apps/tovex.png"
    [ "$(identify -format '%w x %h' "$icon")" = "$size x $size" ] || fail "$icon"
done
[ -f "$XDG_DATA_HOME/icons/hicolor/scalable/apps/tovex.svg" ] || fail "no scalable icon"

bash "$SOURCE/tools/install-desktop.sh" uninstall >/dev/null
left=$(find "$XDG_DATA_HOME" -type f -name 'tovex*')
[ -z "$left" ] || fail "uninstall left $left"
echo PASS
