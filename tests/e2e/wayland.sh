# Helpers for the end-to-end tests on Wayland, on top of lib.sh (source that first): a
# headless sway of the test's own (wlroots' headless backend, drawn in software), input
# from wayvnc's virtual pointer and keyboard (rfb_input.py), the clipboard of wl-clipboard
# and screenshots of grim. sway refuses to run as root, so under root the session belongs
# to nobody, and the programs run as that user, as a desktop's programs run as its user.
#   wl_init MODE             MODE native (Qt's wayland plugin) or xwayland (Qt's xcb on
#                            sway's Xwayland); skips (77) when a tool is missing
#   wl_start_session         sway, its session bus, wayvnc and the input client
#   wl_run CMD...            runs CMD as the session's user, in the session
#   wl_copy_program DIR      copies the program into DIR, a folder of the session's user
#   wl_start_program DIR     starts DIR/tovex on MODE's platform; its pid in E2E_PROGRAM_PID
#   wl_wait_window NAME      waits for a window titled NAME; sets WL_X WL_Y WL_W WL_H
#   wl_wait_gone NAME        waits until no window is titled NAME
#   wl_pointer X Y BUTTONS   moves the pointer to X,Y holding BUTTONS (1 left, 0 none)
#   wl_click X Y             a left click at X,Y
#   wl_key KEYSYM...         presses the keys in order, then releases them in reverse
#   wl_screenshot FILE       the whole output as PNG
#   wl_area_sum X Y W H      a checksum of that part of the output
#   wl_wait_area_change X Y W H SUM   waits until that part no longer has checksum SUM

wl_init() {
    WL_MODE=$1
    local tool
    for tool in sway wayvnc grim wl-copy wl-paste swaymsg python3 setpriv; do
        command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit $E2E_SKIP; }
    done
    if [ "$WL_MODE" = xwayland ] && ! command -v Xwayland >/dev/null; then
        echo "SKIP: Xwayland is not installed"
        exit $E2E_SKIP
    fi
    if [ "$WL_MODE" = native ] && ! ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so >/dev/null 2>&1; then
        echo "SKIP: Qt's wayland plugin (qt6-wayland) is not installed"
        exit $E2E_SKIP
    fi
    WL_AS=()
    WL_USER=$(id -u)
    if [ "$WL_USER" = 0 ]; then
        WL_USER=65534
        WL_AS=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    fi
    chmod 755 "$E2E_TMP"
    WL_RUNTIME="$E2E_TMP/run"
    WL_HOME="$E2E_TMP/home"
    mkdir -m 700 "$WL_RUNTIME" "$WL_HOME"
    chown "$WL_USER:$WL_USER" "$WL_RUNTIME" "$WL_HOME"
    WL_ENV=(env -u DISPLAY HOME="$WL_HOME" XDG_RUNTIME_DIR="$WL_RUNTIME" WAYLAND_DISPLAY=wayland-1
        SWAYSOCK="$WL_RUNTIME/sway.sock" DBUS_SESSION_BUS_ADDRESS="unix:path=$WL_RUNTIME/bus")
}

wl_run() {
    "${WL_AS[@]}" "${WL_ENV[@]}" "$@"
}

wl_wait_file() {
    local i
    for i in $(seq 1 100); do
        [ -e "$1" ] && return 0
        sleep 0.1
    done
    e2e_fail "$2"
}

wl_start_session() {
    local config="$E2E_TMP/sway.conf" xwayland=disable
    [ "$WL_MODE" = xwayland ] && xwayland=enable
    cat >"$config" <<CONF
output HEADLESS-1 resolution 1280x1024 position 0 0
xwayland $xwayland
CONF
    [ "$WL_MODE" = xwayland ] && echo "exec printenv DISPLAY >$WL_RUNTIME/display" >>"$config"
    e2e_start_group "${WL_AS[@]}" "${WL_ENV[@]}" dbus-daemon --session --nofork --nopidfile \
        --address="unix:path=$WL_RUNTIME/bus"
    # The output is drawn by the CPU (pixman); no input device but the virtual ones.
    e2e_start_group "${WL_AS[@]}" "${WL_ENV[@]}" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
        WLR_RENDERER=pixman sway -c "$config" >"$E2E_TMP/sway.log" 2>&1
    wl_wait_file "$WL_RUNTIME/wayland-1" "sway did not start: $(cat "$E2E_TMP/sway.log")"
    local i
    for i in $(seq 1 100); do
        # sway names its socket after its pid; the link gives it the name wl_run uses.
        local socket
        socket=$(ls "$WL_RUNTIME"/sway-ipc.*.sock 2>/dev/null | head -n1) || true
        [ -n "$socket" ] && ln -sf "$socket" "$WL_RUNTIME/sway.sock" &&
            wl_run swaymsg -t get_version >/dev/null 2>&1 && break
        sleep 0.1
    done
    if [ "$WL_MODE" = xwayland ]; then
        wl_wait_file "$WL_RUNTIME/display" "sway did not start Xwayland"
        WL_DISPLAY=$(cat "$WL_RUNTIME/display")
    fi
    e2e_start_group "${WL_AS[@]}" "${WL_ENV[@]}" wayvnc --unix-socket "$WL_RUNTIME/vnc" >"$E2E_TMP/wayvnc.log" 2>&1
    wl_wait_file "$WL_RUNTIME/vnc" "wayvnc did not start: $(cat "$E2E_TMP/wayvnc.log")"
    coproc WL_INPUT { python3 "$(dirname "${BASH_SOURCE[0]}")/rfb_input.py" "$WL_RUNTIME/vnc" 2>&1; }
    E2E_PIDS+=("$WL_INPUT_PID")
    wl_answer
}

# The input client's answer to the last command: "ok" once it is sent.
wl_answer() {
    local line
    read -r -t 20 line <&"${WL_INPUT[0]}" || e2e_fail "the input client does not answer"
    [ "$line" = ok ] || e2e_fail "the input client says: $line"
}

wl_copy_program() {
    mkdir -p "$1"
    cp "$TOVEX_BIN" "$1/tovex"
    chown -R "$WL_USER:$WL_USER" "$1"
}

wl_start_program() {
    local platform=(env QT_QPA_PLATFORM=wayland)
    [ "$WL_MODE" = xwayland ] &&
        platform=(env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb DISPLAY="$WL_DISPLAY")
    (cd "$1" && exec "${WL_AS[@]}" "${WL_ENV[@]}" "${platform[@]}" ./tovex \
        >"$E2E_TMP/program.log" 2>&1) &
    E2E_PROGRAM_PID=$!
    E2E_PIDS+=("$E2E_PROGRAM_PID")
}

# Prints "X Y W H" of the first window titled $1 in sway's tree, or nothing.
wl_find_window() {
    wl_run swaymsg -t get_tree | python3 -c '
import json, sys
def walk(node):
    if node.get("name") == sys.argv[1] and node.get("pid"):
        r = node["rect"]
        print(r["x"], r["y"], r["width"], r["height"])
        sys.exit(0)
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))' "$1"
}

wl_wait_window() {
    local i found
    for i in $(seq 1 200); do
        found=$(wl_find_window "$1") || true
        if [ -n "$found" ]; then
            read -r WL_X WL_Y WL_W WL_H <<<"$found"
            return 0
        fi
        sleep 0.1
    done
    e2e_fail "no window named '$1' appeared"
}

wl_wait_gone() {
    local i
    for i in $(seq 1 100); do
        [ -z "$(wl_find_window "$1")" ] && return 0
        sleep 0.1
    done
    e2e_fail "the window '$1' stayed open"
}

wl_pointer() {
    echo "pointer $1 $2 $3" >&"${WL_INPUT[1]}"
    wl_answer
}

wl_click() {
    wl_pointer "$1" "$2" 0
    wl_pointer "$1" "$2" 1
    wl_pointer "$1" "$2" 0
}

wl_key() {
    local key
    for key in "$@"; do
        echo "key $key 1" >&"${WL_INPUT[1]}"
        wl_answer
    done
    for ((key = $#; key >= 1; key--)); do
        echo "key ${!key} 0" >&"${WL_INPUT[1]}"
        wl_answer
    done
}

wl_screenshot() {
    wl_run grim - >"$1"
}

wl_area_sum() {
    wl_run grim -g "$1,$2 ${3}x$4" -t ppm - | md5sum
}

wl_wait_area_change() {
    e2e_wait_sum_change wl_area_sum "$@"
}
