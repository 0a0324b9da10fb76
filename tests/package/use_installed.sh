#!/usr/bin/env bash
# As a user on a Chinese desktop under Xvfb: the installed tovex converts a pasted text into
# the user's pictures folder and names it in its message; 打开目录 opens that folder. Then a
# copy of the program in the user's own folder keeps everything beside itself.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_init
e2e_start_xvfb
e2e_stub_opener

# The desktop names the pictures folder, as xdg-user-dirs does on a Chinese desktop.
mkdir -p "$HOME/.config"
printf 'XDG_PICTURES_DIR="$HOME/图片"\n' >"$HOME/.config/user-dirs.dirs"
pictures="$HOME/图片/tovex"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/tovex"

# convert PROGRAM NAME: starts it in the home folder, pastes a text, presses 开始转换,
# confirms the message (a screenshot of it in $E2E_SCREENSHOT-NAME.png when asked) and
# presses 打开目录.
convert() {
    (cd "$HOME" && exec "$1" >"$E2E_TMP/program.log" 2>&1) &
    E2E_PROGRAM_PID=$!
    E2E_PIDS+=("$E2E_PROGRAM_PID")
    local window
    window=$(e2e_wait_window "$E2E_CAPTION")
    printf '装好的程序：第一行。\n第二行。' >"$E2E_TMP/clip.txt"
    e2e_serve_clipboard "$E2E_TMP/clip.txt"
    e2e_paste_and_convert "$window"
    e2e_wait_window "Tovex" >/dev/null
    [ -n "${E2E_SCREENSHOT:-}" ] && e2e_screenshot "$E2E_SCREENSHOT-$2.png"
    e2e_confirm_box "Tovex"
    : >"$E2E_OPENED"
    xdotool mousemove $((E2E_CLIENT_X + 210)) $((E2E_CLIENT_Y + 516)) click 1
    e2e_wait_lines "$E2E_OPENED" 1
    e2e_stop_program
}

# opened: the folder that 打开目录 handed to xdg-open, as a path.
opened() {
    python3 -c 'import sys, urllib.parse; print(urllib.parse.unquote(urllib.parse.urlparse(sys.argv[1]).path))' \
        "$(head -n1 "$E2E_OPENED")"
}

convert /usr/bin/tovex installed
shopt -s nullglob
made=("$pictures"/*.jpg "$pictures"/*.txt)
[ ${#made[@]} = 2 ] || e2e_fail "expected a picture and a text in $pictures: ${made[*]}"
# The pasted text reached the files (GBK, CR LF).
iconv -f GB18030 -t UTF-8 "${made[1]}" | grep -F "装好的程序：第一行。" >/dev/null ||
    e2e_fail "the text file does not hold the pasted text: $(iconv -f GB18030 -t UTF-8 "${made[1]}")"
[ -d "$cache" ] || e2e_fail "no settings folder $cache"
[ "$(opened)" = "$pictures" ] || e2e_fail "打开目录 opened '$(opened)', expected '$pictures'"

# The installed tovex-render in the reading style: the face the package depends on is there
# (no warning of undrawable characters), and the picture has the style's width.
printf '阅读版式：第一行。\n第二行，“引号”与 Latin 混排……\n' >"$HOME/阅读.txt"
tovex-render --layout reading --title 标题 "$HOME/阅读.txt" 2>"$HOME/render.log" ||
    e2e_fail "tovex-render --layout reading failed: $(cat "$HOME/render.log")"
[ ! -s "$HOME/render.log" ] || e2e_fail "tovex-render --layout reading said: $(cat "$HOME/render.log")"
[ "$(identify -format %w "$HOME/阅读.jpg")" = 1080 ] ||
    e2e_fail "the reading style's picture is $(identify -format %wx%h "$HOME/阅读.jpg")"

# A portable copy in the user's folder: Pic beside it, the user's folders untouched.
portable="$HOME/便携"
mkdir -p "$portable"
cp /usr/bin/tovex "$portable/tovex"
convert "$portable/tovex" portable
beside=("$portable"/Pic/*.jpg "$portable"/Pic/*.txt)
[ ${#beside[@]} = 2 ] || e2e_fail "the portable copy wrote ${beside[*]:-nothing} into its Pic"
[ "$(opened)" = "$portable/Pic" ] || e2e_fail "打开目录 opened '$(opened)', expected '$portable/Pic'"
made=("$pictures"/*.jpg "$pictures"/*.txt)
[ ${#made[@]} = 2 ] || e2e_fail "the portable copy wrote into $pictures"
echo PASS
