#!/usr/bin/env bash
# Puts tovex into the desktop's menu for the current user, or takes it out again:
#   tools/install-desktop.sh install PROGRAM   the entry runs PROGRAM where it lies, so that
#                                              it keeps writing Pic beside itself
#   tools/install-desktop.sh uninstall
# Files go under $XDG_DATA_HOME (default ~/.local/share): applications/tovex.desktop and
# the icon in the hicolor theme's sizes.
set -euo pipefail
cd "$(dirname "$0")/.."
DATA=${XDG_DATA_HOME:-$HOME/.local/share}
ENTRY="$DATA/applications/tovex.desktop"
SIZES=(16 22 24 32 48 64 128 256)

refresh_caches() {
    if command -v update-desktop-database >/dev/null; then
        update-desktop-database -q "$DATA/applications" || true
    fi
    if command -v gtk-update-icon-cache >/dev/null && [ -f "$DATA/icons/hicolor/index.theme" ]; then
        gtk-update-icon-cache -q -t "$DATA/icons/hicolor" || true
    fi
}

case "${1:-}" in
    install)
        program=$(realpath "${2:?usage: $0 install PROGRAM}")
        [ -x "$program" ] || { echo "$0: $program is not a program" >&2; exit 1; }
        mkdir -p "$DATA/applications"
        # The Exec key quotes the path, which may hold blanks; '\' '"' '`' '$' are escaped.
        quoted=$(printf '%s' "$program" | sed -e 's/[\\"`$]/\\\\&/g')
        sed -e "s|@EXEC@|\"${quoted//|/\\|}\"|" -e "s|@ICON@|tovex|" resources/tovex.desktop.in >"$ENTRY"
        for size in "${SIZES[@]}"; do
            install -D -m 644 "resources/icons/tovex$size.png" \
                "$DATA/icons/hicolor/${size}x${size}/apps/tovex.png"
        done
        install -D -m 644 resources/icons/tovex.svg "$DATA/icons/hicolor/scalable/apps/tovex.svg"
        refresh_caches
        echo "installed $ENTRY for $program"
        ;;
    uninstall)
        rm -f "$ENTRY"
        for size in "${SIZES[@]}"; do
            rm -f "$DATA/icons/hicolor/${size}x${size}/apps/tovex.png"
        done
        rm -f "$DATA/icons/hicolor/scalable/apps/tovex.svg"
        refresh_caches
        echo "removed $ENTRY and the icons"
        ;;
    *)
        echo "usage: $0 install PROGRAM | uninstall" >&2
        exit 2
        ;;
esac
