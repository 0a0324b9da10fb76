#!/usr/bin/env bash
# tovex-render --copy on a real X server: the picture written is on the clipboard for other
# programs (xclip reads it back) after tovex-render has ended, as PNG and as the JPEG
# written; the server leaves once another program takes the clipboard. Without a display
# the pictures are written and --copy fails with a message.
set -euo pipefail
RENDER=${2:?path of the built tovex-render}
source "$(dirname "$0")/lib.sh"
e2e_init
e2e_start_xvfb
cd "$E2E_TMP"
printf '复制到剪贴板：第一行。\n第二行。\n' >in.txt

# clipboard TYPE: what the clipboard holds as TYPE.
clipboard() { xclip -selection clipboard -t "$1" -o; }
# The clipboard servers on this test's own display: another user's tovex-render --copy, or
# one on another display, is none of the test's business.
servers() {
    local pid
    for pid in $(pgrep -f -- "--serve-clipboard" || true); do
        if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -x "DISPLAY=$DISPLAY" >/dev/null; then
            echo "$pid"
        fi
    done
}

"$RENDER" --copy --format png in.txt -o out.png
clipboard image/png >got.png
cmp -s got.png out.png || e2e_fail "the clipboard's PNG is not the picture written"

"$RENDER" --copy in.txt -o out.jpg
clipboard TARGETS | grep -x image/png >/dev/null || e2e_fail "no image/png on offer: $(clipboard TARGETS)"
clipboard image/jpeg >got.jpg
cmp -s got.jpg out.jpg || e2e_fail "the clipboard's JPEG is not the picture written"
clipboard image/png >got.png
[ "$(identify -format '%w x %h' got.png)" = "$(e2e_jpeg_size out.jpg)" ] ||
    e2e_fail "the clipboard's PNG is $(identify -format '%w x %h' got.png)"
[ -n "$(servers)" ] || e2e_fail "nobody serves the clipboard"

# Another program takes the clipboard: the server leaves.
printf 'other' >other.txt
e2e_serve_clipboard other.txt
for i in $(seq 1 50); do
    [ -z "$(servers)" ] && break
    sleep 0.1
done
[ -z "$(servers)" ] || e2e_fail "the server stays after losing the clipboard"

if env -u DISPLAY "$RENDER" --copy in.txt -o headless.jpg 2>err.txt; then
    e2e_fail "--copy without a display succeeded"
fi
[ -f headless.jpg ] || e2e_fail "without a display the picture was not written"
grep -q "DISPLAY 和 WAYLAND_DISPLAY" err.txt || e2e_fail "without a display: $(cat err.txt)"
echo PASS
