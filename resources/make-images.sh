#!/usr/bin/env bash
# Draws the program icon and the skin's glyphs. The PNGs are committed; run this again
# only to change the artwork (needs Debian's librsvg2-bin and imagemagick).
#   icons/tovex.svg      the icon's drawing, and icons/tovex16.svg the same on the 16-pixel
#                        grid for the smallest sizes
#   icons/tovexN.png     the icon at N x N pixels (16 and 32 are compiled in; all of them
#                        go to the desktop's hicolor theme)
#   skin/NAME.png        a glyph of the skin, and skin/NAME@2x.png at twice the density,
#                        which Qt takes on a screen of device pixel ratio above 1
set -euo pipefail
cd "$(dirname "$0")"

for size in 16 22 24 32 48 64 128 256; do
    drawing=icons/tovex.svg
    [ "$size" -lt 32 ] && drawing=icons/tovex16.svg
    rsvg-convert -w "$size" -h "$size" "$drawing" -o "icons/tovex$size.png"
done

# glyph NAME WIDTH HEIGHT STROKE DRAW...: the glyph at 1x and 2x from one drawing.
glyph() {
    local name=$1 width=$2 height=$3 stroke=$4
    shift 4
    local scale
    for scale in 1 2; do
        local out="skin/$name.png"
        [ "$scale" = 2 ] && out="skin/$name@2x.png"
        local args=()
        local d
        for d in "$@"; do
            args+=(-draw "scale $scale,$scale $d")
        done
        convert -size "$((width * scale))x$((height * scale))" xc:none \
            -stroke "$stroke" -fill "$stroke" -strokewidth "$scale" "${args[@]}" \
            -depth 8 -define png:color-type=6 "$out"
    done
}
# Caption buttons, 10 x 10: dark blue, and the close glyph in white for its red hover.
glyph close 10 10 '#1c3f74' "stroke-width 2 line 1,1 8,8" "stroke-width 2 line 8,1 1,8"
glyph close-hover 10 10 '#ffffff' "stroke-width 2 line 1,1 8,8" "stroke-width 2 line 8,1 1,8"
glyph minimize 10 10 '#1c3f74' "rectangle 1,7 8,8"
# Scroll-bar and combo-box arrows, 7 x 4.
glyph arrow-up 7 4 '#1c3f74' "polygon 0,3 6,3 3,0"
glyph arrow-down 7 4 '#1c3f74' "polygon 0,0 6,0 3,3"
