#!/usr/bin/env bash
# The text box in the real program under Xvfb, driven by keys and the mouse: after every
# kind of edit (paste, undo, redo, delete of a selection, typing, cut, emptying by
# double-click, the footer of a conversion) a screenshot of the box equals tovex-render's
# picture of the text it should hold, so a line that is no longer in the text but still
# drawn fails. Ctrl+Y and Ctrl+Shift+Z redo; a double-click is undone by Ctrl+Z; "16"
# typed into the font dialog's size field is the size applied; Enter in the colour dialog
# accepts; Alt+Space opens the system menu after a context menu, a dialog and a message box.
set -euo pipefail
TOVEX_BIN=${1:?path of the built tovex}
RENDER_BIN=${2:?path of the built tovex-render}
source "$(dirname "$0")/lib.sh"
e2e_init
e2e_start_xvfb

program_dir="$E2E_TMP/prog"
e2e_copy_program "$program_dir"
e2e_start_window "$program_dir"
window=$E2E_WINDOW
xdotool windowfocus --sync "$window"
e2e_click_client "$window" 200 200

# The text area of the box: client (0,101) inside a 2-pixel border, 537 x 341 pixels.
e2e_client_origin "$window"
area_x=$((E2E_CLIENT_X + 2))
area_y=$((E2E_CLIENT_Y + 103))
render_options=()

# Waits until the box shows exactly TEXT, as tovex-render draws it with render_options.
# The caret is the only difference allowed (a 1-pixel line of a text line's height).
expect_box() {
    local what=$1 text=$2 i count=""
    printf '%s' "$text" >"$E2E_TMP/expected.txt"
    "$RENDER_BIN" "$E2E_TMP/expected.txt" --encoding utf-8 --no-footer --format png \
        "${render_options[@]}" -o "$E2E_TMP/expected-full.png" 2>/dev/null
    # Below the text the box shows the background, as the picture's margin does.
    local background
    background=$(convert "$E2E_TMP/expected-full.png" -format '%[pixel:p{536,0}]' info:)
    convert "$E2E_TMP/expected-full.png" -background "$background" -gravity north \
        -extent 537x341 "$E2E_TMP/expected.png"
    for i in $(seq 1 30); do
        e2e_screenshot "$E2E_TMP/screen.png"
        convert "$E2E_TMP/screen.png" -crop "537x341+$area_x+$area_y" +repage "$E2E_TMP/box.png"
        count=$(compare -metric AE -fuzz 20% "$E2E_TMP/box.png" "$E2E_TMP/expected.png" null: 2>&1) || true
        [ "${count%% *}" -le 40 ] 2>/dev/null && return 0
        sleep 0.1
    done
    cp "$E2E_TMP/box.png" "${E2E_KEEP:-/tmp}/text-box-shown.png"
    cp "$E2E_TMP/expected.png" "${E2E_KEEP:-/tmp}/text-box-expected.png"
    e2e_fail "$what: the box differs from its text in $count pixels (text-box-shown.png, text-box-expected.png)"
}

# The window's menus and dialogs are windows of the program's own.
program_windows() {
    xdotool search --onlyvisible --pid "$E2E_PROGRAM_PID" 2>/dev/null | wc -l
}

expect_system_menu() {
    local i
    xdotool key alt+space
    for i in $(seq 1 30); do
        [ "$(program_windows)" -ge 2 ] && break
        sleep 0.1
    done
    [ "$(program_windows)" -ge 2 ] || e2e_fail "Alt+Space after $1 opened no system menu"
    xdotool key Escape
    for i in $(seq 1 30); do
        [ "$(program_windows)" = 1 ] && return 0
        sleep 0.1
    done
    e2e_fail "the system menu stayed open"
}

lines6=$'第1行 alpha\n第2行 beta\n第3行 gamma\n第4行 delta\n第5行 epsilon\n第6行 zeta'
lines2to6=${lines6#*$'\n'}
printf '%s' "$lines6" >"$E2E_TMP/paste.txt"
e2e_serve_clipboard "$E2E_TMP/paste.txt"

xdotool key ctrl+v
expect_box "paste" "$lines6"
xdotool key ctrl+z
expect_box "Ctrl+Z of the paste" ""
xdotool key ctrl+y
expect_box "Ctrl+Y" "$lines6"
xdotool key ctrl+z ctrl+shift+z
expect_box "Ctrl+Shift+Z" "$lines6"

xdotool key ctrl+Home shift+Down Delete
expect_box "first line deleted" "$lines2to6"
xdotool type --delay 50 ab
typed="ab$lines2to6"
expect_box "typing" "$typed"
xdotool key shift+End ctrl+x
cut="ab"$'\n'"${lines2to6#*$'\n'}"
expect_box "cut" "$cut"
# From the second line's start, two lines down: a selection of two whole lines.
xdotool key ctrl+Home Down shift+Down shift+Down Delete
deleted=$'ab\n第5行 epsilon\n第6行 zeta'
expect_box "selection deleted" "$deleted"
xdotool key ctrl+z
expect_box "Ctrl+Z of the deletion" "$cut"
xdotool key ctrl+y
expect_box "Ctrl+Y of the deletion" "$deleted"

e2e_client_origin "$window"
xdotool mousemove $((E2E_CLIENT_X + 300)) $((E2E_CLIENT_Y + 150)) click --repeat 2 --delay 80 1
expect_box "double-click" ""
xdotool key ctrl+z
expect_box "Ctrl+Z of the double-click" "$deleted"

# The context menu, closed by Esc, leaves Alt+Space working.
e2e_client_origin "$window"
xdotool mousemove $((E2E_CLIENT_X + 200)) $((E2E_CLIENT_Y + 200)) click 3
for i in $(seq 1 30); do
    [ "$(program_windows)" -ge 2 ] && break
    sleep 0.1
done
xdotool key Escape
expect_system_menu "the context menu"

# 开始转换 appends the footer: the box shows it, and the text file holds the box's text.
e2e_click_client "$window" 75 516
e2e_confirm_box "Tovex"
expect_system_menu "a message box"
shopt -s nullglob
texts=("$program_dir"/Pic/*.txt)
[ ${#texts[@]} = 1 ] || e2e_fail "expected one text file, found ${#texts[@]}"
converted=$(iconv -f GB18030 -t UTF-8 "${texts[0]}" | tr -d '\r')
case "$converted" in
"$deleted"$'\n'-----*) ;;
*) e2e_fail "the text file holds '$converted'" ;;
esac
expect_box "footer" "$converted"

# 字体 (group box at 312,480; button at 32,32): "16" typed into the empty size field.
e2e_click_client "$window" 381 524
dialog=$(e2e_wait_window "字体")
xdotool windowfocus --sync "$dialog" key alt+s ctrl+a BackSpace
xdotool type --delay 80 16
xdotool key Return
e2e_wait_gone "字体"
render_options=(--size 21) # 16 points at 96 dpi
expect_box "font size 16 typed" "$converted"
expect_system_menu "the font dialog"

# 背景颜色: Enter accepts the colour shown (black, the dialog's start).
e2e_click_client "$window" 484 524
dialog=$(e2e_wait_window "颜色")
xdotool windowfocus --sync "$dialog" key Return
e2e_wait_gone "颜色"
render_options=(--size 21 --background '#000000')
expect_box "background colour by Enter" "$converted"
echo "PASS"
