# Shared helpers for the end-to-end tests: source it from a test script.
#   e2e_init               temporary folder $E2E_TMP, clean-up trap, skip (exit 77) without Xvfb
#   e2e_start_xvfb         starts Xvfb on a free display and exports DISPLAY (needs
#                          xdpyinfo, from x11-utils), and a D-Bus session bus of the test's
#                          own, as a desktop has (DBUS_SESSION_BUS_ADDRESS)
#   e2e_copy_program DIR   copies the built tovex into DIR (a program folder of its own)
#   e2e_start_program DIR  starts DIR/tovex in DIR; its pid in $E2E_PROGRAM_PID
#   e2e_start_window DIR   the same, then waits for its window ($E2E_CAPTION); its id in
#                          $E2E_WINDOW
#   e2e_wait_window NAME   waits for a visible window titled NAME that has painted itself;
#                          prints its id
#   e2e_screenshot FILE    writes an 8-bit PNG of the whole screen
#   e2e_pixel PNG X Y      prints the colour at X,Y of a screenshot as "R,G,B"
#   e2e_client_origin WIN  sets E2E_CLIENT_X, E2E_CLIENT_Y: the screen point of the client
#                          area's corner (inside the 4-pixel border, below the caption bar)
#   e2e_click_client WIN X Y   left click at client point X,Y of the window
#   e2e_paste_and_convert WIN  clicks into the text box, pastes with Ctrl+V, waits until the
#                          text shows, and presses "开始转换" (E2E_CLIENT_X/Y stay set)
#   e2e_serve_clipboard FILE   serves FILE's text as the clipboard (xclip) and waits until
#                          it is served
#   e2e_confirm_box TITLE  presses Return in the message box titled TITLE and waits until
#                          it is gone
#   e2e_wait_gone NAME     waits until no visible window is titled NAME
#   e2e_area_sum X Y W H   prints a checksum of that part of the screen
#   e2e_wait_area_change X Y W H SUM  waits until that part of the screen has changed
#   e2e_wait_position WIN X Y  waits until the window's corner is at X,Y
#   e2e_jpeg_size FILE     prints "WIDTH x HEIGHT" from a JPEG's frame header (ImageMagick's
#                          policy refuses pictures as tall as the program writes)
#   e2e_stub_opener        puts an xdg-open on PATH that appends its argument to $E2E_OPENED
#   e2e_wait_lines FILE N  waits until FILE has N lines
#   e2e_wait_exit          waits up to 10 s for the program to end; fails when it does not
#   e2e_stop_program       ends the program and waits for it
#   e2e_fail MESSAGE       prints the message and exits 1
#   e2e_start_group CMD... starts CMD in a process group of its own that the clean-up ends
# Background processes started here are ended by the trap, by their own pid, and waited for
# before the temporary folder goes.

E2E_SKIP=77
# The main window's caption, as every test finds the window by it.
E2E_CAPTION="青禾长微博单机版V1.10"
E2E_PIDS=()
E2E_GROUPS=()

e2e_fail() {
    echo "FAIL: $*" >&2
    if [ -s "${E2E_TMP:-/nonexistent}/program.log" ]; then
        echo "--- program output:" >&2
        cat "$E2E_TMP/program.log" >&2
    fi
    exit 1
}

# The test's own outcome stands: the clean-up ends every process the test started, waits
# for each to be gone (by pid, also those that are not this shell's children, and every
# member of a tracked process group), and never turns a pass into a failure.
e2e_cleanup() {
    local status=$? pid group i
    for group in "${E2E_GROUPS[@]}"; do
        kill -TERM -- "-$group" 2>/dev/null || true
    done
    for pid in "${E2E_PIDS[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${E2E_PIDS[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    for i in $(seq 1 100); do
        e2e_processes_left || break
        sleep 0.1
    done
    if e2e_processes_left; then
        for group in "${E2E_GROUPS[@]}"; do
            kill -KILL -- "-$group" 2>/dev/null || true
        done
        sleep 0.2
    fi
    if [ -n "${E2E_TMP:-}" ]; then
        rm -rf "$E2E_TMP" 2>/dev/null || echo "note: could not remove $E2E_TMP" >&2
    fi
    exit "$status"
}

e2e_processes_left() {
    local pid group
    for pid in "${E2E_PIDS[@]}"; do
        kill -0 "$pid" 2>/dev/null && return 0
    done
    for group in "${E2E_GROUPS[@]}"; do
        pgrep -g "$group" >/dev/null 2>&1 && return 0
    done
    return 1
}

# Starts a command in a process group of its own, tracked by the clean-up, so that the
# processes it starts in turn are ended and waited for too; its pid in $E2E_GROUP_PID.
e2e_start_group() {
    setsid "$@" &
    E2E_GROUP_PID=$!
    E2E_GROUPS+=("$E2E_GROUP_PID")
}

e2e_init() {
    if ! command -v Xvfb >/dev/null; then
        echo "SKIP: Xvfb is not installed"
        exit $E2E_SKIP
    fi
    for tool in xdotool xwininfo xdpyinfo import dbus-daemon; do
        command -v "$tool" >/dev/null || e2e_fail "$tool is missing"
    done
    E2E_TMP=$(mktemp -d)
    trap e2e_cleanup EXIT
    # Nothing a test starts may reach past this machine: the build's settings server (and
    # any other name) goes to a closed port on 127.0.0.1 instead of the resolver, while the
    # tests' own servers on 127.0.0.1 are reached directly. libcurl reads these.
    export http_proxy=http://127.0.0.1:9 https_proxy=http://127.0.0.1:9
    export no_proxy=127.0.0.1,localhost
}

e2e_start_xvfb() {
    # Xvfb picks a free display itself and writes its number to the pipe: no race with
    # other tests that start a server at the same moment. -noreset: by default the server
    # resets whenever its last client leaves (xdpyinfo below, a program that was stopped),
    # and on a loaded machine a program that connects during the reset fails to start.
    local fifo="$E2E_TMP/displayfd"
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" >"$E2E_TMP/xvfb.log" 2>&1 &
    E2E_PIDS+=("$!")
    local n
    read -r -t 20 n <"$fifo" || e2e_fail "Xvfb did not start: $(cat "$E2E_TMP/xvfb.log")"
    export DISPLAY=":$n"
    local i
    for i in $(seq 1 50); do
        xdpyinfo >/dev/null 2>&1 && break
        sleep 0.1
    done
    xdpyinfo >/dev/null 2>&1 || e2e_fail "Xvfb on $DISPLAY does not answer"
    e2e_start_session_bus
}

# A desktop session has a D-Bus session bus, and Qt uses it (the accessibility bridge, input
# methods). Without one, the first text a widget is given makes libdbus start dbus-launch,
# which no user's program meets and which outlives the program. This one is the test's own
# (never the developer's session), listens on a file, which a program in a network
# namespace of its own still reaches, and is ended by the clean-up.
e2e_start_session_bus() {
    e2e_start_group dbus-daemon --session --nofork --nopidfile \
        --address="unix:path=$E2E_TMP/session-bus" --print-address=3 3>"$E2E_TMP/bus" \
        2>"$E2E_TMP/bus.log"
    local i
    for i in $(seq 1 50); do
        [ -s "$E2E_TMP/bus" ] && break
        sleep 0.1
    done
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$E2E_TMP/bus")
    [ -n "$DBUS_SESSION_BUS_ADDRESS" ] || e2e_fail "the session bus did not start: $(cat "$E2E_TMP/bus.log")"
    export DBUS_SESSION_BUS_ADDRESS
}

e2e_copy_program() {
    mkdir -p "$1"
    cp "$TOVEX_BIN" "$1/tovex"
}

e2e_start_program() {
    (cd "$1" && exec env -u QT_QPA_PLATFORM ./tovex >"$E2E_TMP/program.log" 2>&1) &
    E2E_PROGRAM_PID=$!
    E2E_PIDS+=("$E2E_PROGRAM_PID")
}

e2e_start_window() {
    e2e_start_program "$1"
    E2E_WINDOW=$(e2e_wait_window "$E2E_CAPTION")
}

e2e_wait_window() {
    local i id
    for i in $(seq 1 200); do
        # Not there yet is no error (set -e and pipefail hold in the callers).
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1) || true
        if [ -n "$id" ] && e2e_window_painted "$id"; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    e2e_fail "no window named '$1' appeared"
}

# Whether the window has painted itself: mapped, a window shows the black of the bare
# screen until the program first draws it, and every window of ours draws its top rows
# (caption bar, dialog background) in a light colour.
e2e_window_painted() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$1" 2>/dev/null)" || return 1
    [ -n "${X:-}" ] || return 1
    [ "$(import -window root -crop "1x1+$((X + WIDTH / 2))+$((Y + 10))" -depth 8 rgb:- 2>/dev/null |
        od -An -tu1 | tr -s ' ')" != " 0 0 0" ]
}

e2e_screenshot() {
    import -window root -depth 8 "$1"
}

e2e_pixel() {
    convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}

e2e_client_origin() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$1")"
    E2E_CLIENT_X=$((X + 4))
    E2E_CLIENT_Y=$((Y + 4 + 26))
}

e2e_click_client() {
    e2e_client_origin "$1"
    xdotool mousemove $((E2E_CLIENT_X + $2)) $((E2E_CLIENT_Y + $3)) click 1
}

# Memo1 lies at 0,101 (558 x 345) in the client area; BitBtn1 at 38,504 (75 x 25). The press
# waits until the pasted text shows in the box's first lines.
e2e_paste_and_convert() {
    e2e_client_origin "$1"
    xdotool mousemove $((E2E_CLIENT_X + 200)) $((E2E_CLIENT_Y + 200)) click 1
    local box=($((E2E_CLIENT_X + 10)) $((E2E_CLIENT_Y + 110)) 400 40) empty
    empty=$(e2e_area_sum "${box[@]}")
    xdotool key --clearmodifiers ctrl+v
    e2e_wait_area_change "${box[@]}" "$empty"
    xdotool mousemove $((E2E_CLIENT_X + 38 + 37)) $((E2E_CLIENT_Y + 504 + 12)) click 1
}

e2e_serve_clipboard() {
    command -v xclip >/dev/null || e2e_fail "xclip is missing"
    xclip -selection clipboard -quiet "$1" >/dev/null 2>&1 &
    E2E_PIDS+=($!)
    # xclip serves the clipboard once it has taken it; on a loaded machine that takes a while.
    local i
    for i in $(seq 1 100); do
        xclip -selection clipboard -o 2>/dev/null | cmp -s - "$1" && return 0
        sleep 0.1
    done
    e2e_fail "the clipboard does not serve $1"
}

e2e_confirm_box() {
    local box
    box=$(e2e_wait_window "$1")
    xdotool windowfocus --sync "$box" key Return
    e2e_wait_gone "$1"
}

e2e_wait_gone() {
    local i
    for i in $(seq 1 50); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    e2e_fail "the window '$1' stayed open"
}

# e2e_area_sum X Y W H: a checksum of that part of the screen.
e2e_area_sum() {
    import -window root -crop "${3}x${4}+${1}+${2}" -depth 8 rgb:- 2>/dev/null | md5sum
}

# e2e_wait_area_change X Y W H SUM: waits until that part of the screen no longer has the
# checksum SUM (from e2e_area_sum): what was sent there has been handled and painted.
e2e_wait_area_change() {
    e2e_wait_sum_change e2e_area_sum "$@"
}

# e2e_wait_sum_change SUMMER X Y W H SUM: e2e_wait_area_change with another way to take the
# checksum (wayland.sh's screenshots).
e2e_wait_sum_change() {
    local summer=$1 i
    shift
    for i in $(seq 1 200); do
        [ "$("$summer" "$1" "$2" "$3" "$4")" != "$5" ] && return 0
        sleep 0.05
    done
    e2e_fail "nothing changed at $1,$2 ($3 x $4)"
}

e2e_wait_position() {
    local i X Y
    for i in $(seq 1 100); do
        eval "$(xdotool getwindowgeometry --shell "$1")"
        [ "$X" = "$2" ] && [ "$Y" = "$3" ] && return 0
        sleep 0.05
    done
    e2e_fail "window at $X,$Y, expected $2,$3"
}

e2e_jpeg_size() {
    python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
i = 2
while i + 4 <= len(data) and data[i] == 0xFF:
    marker, length = data[i + 1], struct.unpack(">H", data[i + 2:i + 4])[0]
    if marker in (0xC0, 0xC1, 0xC2):
        height, width = struct.unpack(">HH", data[i + 5:i + 9])
        print(f"{width} x {height}")
        sys.exit(0)
    i += 2 + length
sys.exit("no frame header in " + sys.argv[1])
PY
}

e2e_stub_opener() {
    local stub_dir="$E2E_TMP/stub"
    E2E_OPENED="$E2E_TMP/opened.txt"
    mkdir -p "$stub_dir"
    : >"$E2E_OPENED"
    cat >"$stub_dir/xdg-open" <<STUB
#!/bin/sh
printf '%s\\n' "\$@" >>"$E2E_OPENED"
STUB
    chmod +x "$stub_dir/xdg-open"
    export PATH="$stub_dir:$PATH"
}

e2e_wait_lines() {
    local i
    for i in $(seq 1 50); do
        [ "$(wc -l <"$1")" -ge "$2" ] && return 0
        sleep 0.1
    done
    e2e_fail "$1 has $(wc -l <"$1") lines, expected $2"
}

e2e_wait_exit() {
    local i
    for i in $(seq 1 100); do
        kill -0 "$E2E_PROGRAM_PID" 2>/dev/null || return 0
        sleep 0.1
    done
    e2e_fail "the program still runs"
}

e2e_stop_program() {
    kill "$E2E_PROGRAM_PID" 2>/dev/null || true
    wait "$E2E_PROGRAM_PID" 2>/dev/null || true
}
