#!/usr/bin/env bash
# Two real instances in one program folder with the clock frozen (faketime): both convert
# in the same second, and both pairs of files survive, each under a name of its own. A
# stamp-named link in Pic, pointing out of it, is left alone and its target untouched.
set -euo pipefail
TOVEX_BIN=${1:?path of the built tovex}
source "$(dirname "$0")/lib.sh"
e2e_init
shopt -s nullglob
faketime_libs=(/usr/lib/*/faketime/libfaketime.so.1)
[ ${#faketime_libs[@]} -gt 0 ] || { echo "SKIP: faketime is not installed"; exit $E2E_SKIP; }
e2e_start_xvfb

program_dir="$E2E_TMP/prog"
e2e_copy_program "$program_dir"
mkdir -p "$program_dir/Pic"
stamp="2026年12月12日10时00分00秒"
echo "not the program's" >"$E2E_TMP/elsewhere.txt"
ln -s "$E2E_TMP/elsewhere.txt" "$program_dir/Pic/$stamp.txt"

# A program built with AddressSanitizer never shows its window with libfaketime preloaded
# (their interposed functions do not work together); the plain build runs this test.
if ldd "$TOVEX_BIN" | grep libasan >/dev/null; then
    echo "SKIP: libfaketime and AddressSanitizer do not work together"
    exit $E2E_SKIP
fi

# The instances' wall clock stands still; Qt's timers run on the monotonic clock, which goes
# on. Only the instances get the frozen clock.
frozen=(env "LD_PRELOAD=${faketime_libs[0]}" "FAKETIME=2026-12-12 10:00:00"
    FAKETIME_DONT_FAKE_MONOTONIC=1)
start_frozen() {
    (cd "$program_dir" && exec "${frozen[@]}" env -u QT_QPA_PLATFORM ./tovex >>"$E2E_TMP/program.log" 2>&1) &
    E2E_PROGRAM_PID=$!
    E2E_PIDS+=("$E2E_PROGRAM_PID")
}

window_of() {
    local i id
    for i in $(seq 1 200); do
        id=$(xdotool search --all --onlyvisible --pid "$1" --name "^$E2E_CAPTION\$" 2>/dev/null |
            head -n1) || true
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    e2e_fail "instance $1 shows no window"
}

start_frozen
first=$E2E_PROGRAM_PID
start_frozen
second=$E2E_PROGRAM_PID
first_window=$(window_of "$first")
second_window=$(window_of "$second")
# Side by side, so that each click reaches the window meant.
xdotool windowmove --sync "$first_window" 0 0 windowmove --sync "$second_window" 640 0

convert_text() {
    xdotool windowfocus --sync "$1"
    e2e_click_client "$1" 200 200
    xdotool type --delay 30 "$2"
    e2e_click_client "$1" 75 516
    e2e_confirm_box "Tovex"
}
convert_text "$first_window" "first instance"
convert_text "$second_window" "second instance"

[ -L "$program_dir/Pic/$stamp.txt" ] || e2e_fail "the link in Pic was replaced"
[ "$(cat "$E2E_TMP/elsewhere.txt")" = "not the program's" ] || e2e_fail "the link's target was written"
[ ! -e "$program_dir/Pic/$stamp.jpg" ] || e2e_fail "a picture was written beside the link"
for pair in "(2):first instance" "(3):second instance"; do
    name="$stamp${pair%%:*}"
    [ -s "$program_dir/Pic/$name.jpg" ] || e2e_fail "no picture $name.jpg"
    head -n1 "$program_dir/Pic/$name.txt" | tr -d '\r' | grep -x "${pair#*:}" >/dev/null ||
        e2e_fail "$name.txt does not hold '${pair#*:}'"
done
echo "PASS"
