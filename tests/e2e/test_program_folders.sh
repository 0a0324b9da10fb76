#!/usr/bin/env bash
# The real program in program folders whose names are awkward, as unpacked archives and
# users name them: GBK bytes (no text in a UTF-8 locale), bytes that are no UTF-8 at all, a
# line break, a leading "-", 255 bytes. In each, a pasted text converts and both files land
# in that folder's own Pic.
set -euo pipefail
TOVEX_BIN=${1:?path of the built tovex}
source "$(dirname "$0")/lib.sh"
e2e_init
e2e_start_xvfb

printf '文件夹的名字' >"$E2E_TMP/clip.txt"
e2e_serve_clipboard "$E2E_TMP/clip.txt"

names=(
    "$(printf 'GBK \326\320\316\304')"
    "$(printf 'bytes \377\376')"
    "$(printf 'line\nbreak')"
    "-leading dash"
    "$(printf '%0255d' 0 | tr 0 a)"
)
for name in "${names[@]}"; do
    program_dir="$E2E_TMP/$name"
    e2e_copy_program "$program_dir"
    e2e_start_window "$program_dir"
    e2e_paste_and_convert "$E2E_WINDOW"
    e2e_confirm_box "Tovex"
    shopt -s nullglob
    pictures=("$program_dir"/Pic/*.jpg)
    texts=("$program_dir"/Pic/*.txt)
    shopt -u nullglob
    [ ${#pictures[@]} = 1 ] && [ ${#texts[@]} = 1 ] ||
        e2e_fail "folder $(printf '%q' "$name"): ${#pictures[@]} pictures, ${#texts[@]} texts in Pic"
    e2e_stop_program
done
echo "PASS"
