#!/usr/bin/env bash
# The real program under Xvfb with the largest texts, through the keyboard: Ctrl+V of
# 100,000 bytes of one-letter lines and Ctrl+Z empty the box again; then 3,000 pasted lines
# convert into a picture with every line at the 17-pixel pitch.
set -euo pipefail
TOVEX_BIN=${1:?path of the built tovex}
source "$(dirname "$0")/lib.sh"
e2e_init
e2e_start_xvfb

program_dir="$E2E_TMP/prog"
e2e_copy_program "$program_dir"
e2e_start_window "$program_dir"
window=$E2E_WINDOW
# Memo1 lies at 0,101 (558 x 345) in the client area; BitBtn1 at 38,504 (75 x 25).
e2e_click_client "$window" 200 200

# 33,333 lines of one letter: 99,999 bytes as the program counts them.
python3 -c "import sys; sys.stdout.write('a\n' * 33333)" >"$E2E_TMP/big.txt"
e2e_serve_clipboard "$E2E_TMP/big.txt"
xdotool key --clearmodifiers ctrl+v
xdotool key --clearmodifiers ctrl+z
[ -n "${E2E_SCREENSHOT:-}" ] && e2e_screenshot "$E2E_SCREENSHOT"

python3 -c "import sys; sys.stdout.write('line\n' * 3000)" >"$E2E_TMP/lines.txt"
e2e_serve_clipboard "$E2E_TMP/lines.txt"
xdotool key --clearmodifiers ctrl+v
e2e_click_client "$window" 75 516
e2e_confirm_box "Tovex"

shopt -s nullglob
pictures=("$program_dir"/Pic/*.jpg)
texts=("$program_dir"/Pic/*.txt)
[ ${#pictures[@]} = 1 ] || e2e_fail "expected one picture, found ${#pictures[@]}"
# Only the 3,000 lines and the footer: the undo took the first paste away.
head -c 18000 "${texts[0]}" | cmp -s - <(python3 -c "import sys; sys.stdout.write('line\r\n' * 3000)") ||
    e2e_fail "the text file does not start with the 3,000 pasted lines"
[ "$(grep -c $'^line\r$' "${texts[0]}")" = 3000 ] || e2e_fail "the text file holds other lines"
# 3,000 lines and the footer's 3 at 17 pixels, plus 130.
size=$(e2e_jpeg_size "${pictures[0]}")
[ "$size" = "537 x $((17 * 3003 + 130))" ] || e2e_fail "picture is $size"
[ -n "${E2E_PICTURE:-}" ] && cp "${pictures[0]}" "$E2E_PICTURE"
echo "PASS"
