#!/usr/bin/env bash
# Chinese typed through an input method: ibus with its pinyin engine under Xvfb, the real
# program on Qt's built-in ibus plugin. "nihao" and a blank commit 你好 into the text box,
# and a conversion writes it.
set -euo pipefail
TOVEX_BIN=${1:?path of the built tovex}
source "$(dirname "$0")/lib.sh"
e2e_init
command -v ibus-daemon >/dev/null || { echo "SKIP: ibus-daemon is not installed"; exit $E2E_SKIP; }
# Xvfb with the test's own session bus, and an ibus of the test's own on it, with a fresh
# user dictionary.
export HOME="$E2E_TMP/home"
mkdir -p "$HOME"
e2e_start_xvfb
# Not daemonized: in a process group of its own, so that the clean-up ends the engine,
# the XIM server and the rest with it and waits until they have written their files.
e2e_start_group ibus-daemon --xim --panel=disable --replace >"$E2E_TMP/ibus.log" 2>&1
for i in $(seq 1 100); do
    ibus list-engine 2>/dev/null | grep libpinyin >/dev/null && break
    sleep 0.1
done
ibus list-engine 2>/dev/null | grep libpinyin >/dev/null || e2e_fail "ibus offers no libpinyin engine"

program_dir="$E2E_TMP/prog"
e2e_copy_program "$program_dir"
export QT_IM_MODULE=ibus
e2e_start_window "$program_dir"
window=$E2E_WINDOW
e2e_click_client "$window" 200 200
# The engine becomes the global one once a text field has the input focus; ibus answers
# "failed" all the same.
ibus engine libpinyin 2>/dev/null || true
for i in $(seq 1 50); do
    [ "$(ibus engine 2>/dev/null)" = libpinyin ] && break
    sleep 0.1
done
# The length pane (below the box, client 0,446) changes once 你好 is in the box: the
# composition before it counts for nothing.
e2e_client_origin "$window"
length=($((E2E_CLIENT_X + 4)) $((E2E_CLIENT_Y + 449)) 150 14)
before=$(e2e_area_sum "${length[@]}")
xdotool type --delay 100 nihao
xdotool key space
e2e_wait_area_change "${length[@]}" "$before"
[ -n "${E2E_SCREENSHOT:-}" ] && e2e_screenshot "$E2E_SCREENSHOT"

e2e_click_client "$window" 75 516
e2e_confirm_box "Tovex"
shopt -s nullglob
texts=("$program_dir"/Pic/*.txt)
[ ${#texts[@]} = 1 ] || e2e_fail "expected one text file, found ${#texts[@]}"
first=$(head -n1 "${texts[0]}" | iconv -f GB18030 -t UTF-8 | tr -d '\r')
[ "$first" = "你好" ] || e2e_fail "the text box held '$first', expected 你好"
echo "PASS"
