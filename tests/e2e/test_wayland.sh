#!/usr/bin/env bash
# The real program on a Wayland desktop (a headless sway of the test's own), MODE native
# (Qt's wayland plugin, from qt6-wayland) or xwayland (Qt's xcb plugin on sway's Xwayland,
# what runs where qt6-wayland is not installed): text copied with wl-copy arrives with
# Ctrl+V, "开始转换" writes the picture and the box closes with Return, dragging the
# caption moves the window, the system-menu button opens its menu, and the picture of
# tovex-render --copy is on the clipboard for wl-paste.
set -euo pipefail
TOVEX_BIN=${1:?path of the built tovex}
MODE=${2:?native or xwayland}
RENDER_BIN=${3:?path of the built tovex-render}
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland.sh"
e2e_init
wl_init "$MODE"
wl_start_session

program_dir="$E2E_TMP/prog"
wl_copy_program "$program_dir"
cp "$RENDER_BIN" "$program_dir/tovex-render"
wl_start_program "$program_dir"
caption=$E2E_CAPTION
wl_wait_window "$caption"
client_x=$((WL_X + 4))
client_y=$((WL_Y + 4 + 26))

# 1. Text from wl-copy, pasted into the box (Memo1 at client 0,101) with Ctrl+V.
text=$'Wayland 长微博：第一行 25℃。\n第二行，拼音 nǚ。'
printf '%s' "$text" | wl_run wl-copy 2>/dev/null # it serves until the session ends
wl_click $((client_x + 200)) $((client_y + 200))
box=($((client_x + 10)) $((client_y + 110)) 400 40)
empty=$(wl_area_sum "${box[@]}")
wl_key 0xffe3 0x76 # Control_L, v
wl_wait_area_change "${box[@]}" "$empty"

# 2. "开始转换" (BitBtn1, client 38,504, 75 x 25): the box, titled after the program's file
# ("tovex"), closed by Return; the picture and the text in Pic.
wl_click $((client_x + 38 + 37)) $((client_y + 504 + 12))
wl_wait_window "tovex"
wl_key 0xff0d # Return
wl_wait_gone "tovex"
shopt -s nullglob
pictures=("$program_dir"/Pic/*.jpg)
texts=("$program_dir"/Pic/*.txt)
[ ${#pictures[@]} = 1 ] && [ ${#texts[@]} = 1 ] ||
    e2e_fail "expected one picture and one text in Pic, found ${#pictures[@]} and ${#texts[@]}"
expected=$(printf '%s\r\n' "${text//$'\n'/$'\r\n'}" | iconv -f UTF-8 -t GB18030 | od -An -tx1 | tr -d ' \n')
actual=$(od -An -tx1 "${texts[0]}" | tr -d ' \n')
[[ $actual == "$expected"* ]] || e2e_fail "the text file does not start with the pasted text"
[ "$(e2e_jpeg_size "${pictures[0]}")" = "537 x 215" ] ||
    e2e_fail "the picture is $(e2e_jpeg_size "${pictures[0]}"), expected 537 x 215"

# 3. Dragging the caption bar moves the window: the program asks the compositor to move it
# (xdg-shell's move, _NET_WM_MOVERESIZE on Xwayland) when the button goes down, and the
# compositor then moves it with the pointer. The request arrives after some motion or none,
# so the pointer wiggles by a pixel until the window follows; where the pointer was when
# the move began follows from how far the window went, and the drag is measured from there.
wl_wait_window "$caption"
start_x=$WL_X
start_y=$WL_Y
grab_x=$((start_x + 200))
grab_y=$((start_y + 15))
wl_pointer "$grab_x" "$grab_y" 0
wl_pointer "$grab_x" "$grab_y" 1
began=""
for i in $(seq 1 100); do
    x=$((grab_x + i % 2))
    wl_pointer "$x" "$grab_y" 1
    wl_wait_window "$caption"
    if [ "$WL_X,$WL_Y" != "$start_x,$start_y" ]; then
        began="$((x - (WL_X - start_x))) $((grab_y - (WL_Y - start_y)))"
        break
    fi
done
[ -n "$began" ] || e2e_fail "the window does not follow the pointer on its caption bar"
read -r began_x began_y <<<"$began"
wl_pointer $((began_x + 60)) $((began_y + 40)) 1
wl_pointer $((began_x + 60)) $((began_y + 40)) 0
for i in $(seq 1 100); do
    wl_wait_window "$caption"
    [ "$WL_X,$WL_Y" = "$((start_x + 60)),$((start_y + 40))" ] && break
    sleep 0.05
done
[ "$WL_X,$WL_Y" = "$((start_x + 60)),$((start_y + 40))" ] ||
    e2e_fail "the window is at $WL_X,$WL_Y after the drag, expected $((start_x + 60)),$((start_y + 40))"

# 4. A click on the system-menu button (caption bar, left end) opens the system menu below
# it; Escape closes it.
# (The pointer stands on the button first: its own picture is no change to wait for.)
below=($((WL_X + 4)) $((WL_Y + 50)) 160 100)
wl_pointer $((WL_X + 4 + 13)) $((WL_Y + 4 + 13)) 0
before=$(wl_area_sum "${below[@]}")
wl_click $((WL_X + 4 + 13)) $((WL_Y + 4 + 13))
wl_wait_area_change "${below[@]}" "$before"
[ -n "${E2E_SCREENSHOT:-}" ] && wl_screenshot "$E2E_SCREENSHOT"
wl_key 0xff1b # Escape
for i in $(seq 1 100); do
    [ "$(wl_area_sum "${below[@]}")" = "$before" ] && break
    sleep 0.05
done
[ "$(wl_area_sum "${below[@]}")" = "$before" ] || e2e_fail "the system menu stayed open"

# 5. tovex-render --copy in the same session: the picture is on the clipboard as PNG.
printf '剪贴板上的图片\n' >"$program_dir/clip.txt"
platform=(env QT_QPA_PLATFORM=wayland)
[ "$MODE" = xwayland ] && platform=(env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb DISPLAY="$WL_DISPLAY")
wl_run "${platform[@]}" "$program_dir/tovex-render" --copy "$program_dir/clip.txt" \
    -o "$program_dir/clip.jpg" || e2e_fail "tovex-render --copy failed"
for i in $(seq 1 100); do
    wl_run wl-paste --list-types 2>/dev/null | grep -qx image/png && break
    sleep 0.1
done
wl_run wl-paste --type image/png >"$E2E_TMP/pasted.png" || e2e_fail "wl-paste reads no picture"
pasted=$(identify -format '%w x %h' "$E2E_TMP/pasted.png")
[ "$pasted" = "$(e2e_jpeg_size "$program_dir/clip.jpg")" ] ||
    e2e_fail "the clipboard holds a $pasted picture, the file is $(e2e_jpeg_size "$program_dir/clip.jpg")"
echo "PASS"
