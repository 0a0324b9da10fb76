#!/usr/bin/env bash
# Our metafile player against two other readers: libemf2svg (emf2svg-conv) for EMF and
# libwmf (wmf2svg) for WMF, their SVG drawn by rsvg-convert. Lists each file with the share
# of its pixels that differ beyond antialiasing, marks those above THRESHOLD per cent, and
# puts ours beside theirs in OUT/NAME.side.png (ours left) to look at. Not a test: the
# other readers have faults and gaps of their own, so each difference needs a look.
#   metafile-reference.sh METAFILE_REFERENCE_PROGRAM [FILE...]
# Without files: the golden metafiles and the fuzz corpus's seeds.
set -uo pipefail
cd "$(dirname "$0")/../.."
program=$1
shift
THRESHOLD=${THRESHOLD:-2}
OUT=${OUT:-build/metafile-reference}
mkdir -p "$OUT"
files=("$@")
if [ ${#files[@]} -eq 0 ]; then
    shopt -s nullglob
    files=(tests/data/metafile/*.wmf tests/data/metafile/*.emf fuzz/corpus/wmf/* fuzz/corpus/emf/*)
fi
export QT_QPA_PLATFORM=offscreen
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT

printf '%-48s %8s\n' FILE DIFFER%
for file in "${files[@]}"; do
    name=$(basename "$(dirname "$file")")-$(basename "$file")
    ours=$OUT/$name.ours.png
    svg=$OUT/$name.svg
    theirs=$OUT/$name.theirs.png
    if ! "$program" draw "$file" "$ours" >/dev/null 2>"$OUT/$name.log"; then
        printf '%-48s %8s  ours: %s\n' "$file" - "$(tail -1 "$OUT/$name.log")"
        continue
    fi
    if [ "$(head -c 4 "$file" | od -An -tx1 | tr -d ' ')" = 01000000 ]; then
        emf2svg-conv -i "$file" -o "$svg" >>"$OUT/$name.log" 2>&1
    else
        wmf2svg --inline -o "$svg" "$file" >>"$OUT/$name.log" 2>&1
        # libwmf links its bitmaps with xlink:href but does not declare the prefix.
        grep -q 'xmlns:xlink' "$svg" 2>/dev/null ||
            sed -i 's|<svg |<svg xmlns:xlink="http://www.w3.org/1999/xlink" |' "$svg" 2>/dev/null
    fi
    if ! rsvg-convert "$svg" -o "$theirs" >>"$OUT/$name.log" 2>&1; then
        printf '%-48s %8s  theirs: %s\n' "$file" - "$(tail -1 "$OUT/$name.log")"
        continue
    fi
    share=$("$program" compare "$ours" "$theirs")
    mark=""
    if awk -v s="$share" -v t="$THRESHOLD" 'BEGIN { exit !(s > t) }'; then
        mark="  <- differs"
        convert \( "$ours" -background white -flatten \) \
            \( "$theirs" -background white -flatten \) \
            -bordercolor gray -border 2 +append -scale 400% "$OUT/$name.side.png" 2>/dev/null
    fi
    printf '%-48s %8s%s\n' "$file" "$share" "$mark"
done
