#!/usr/bin/env bash
# The start-up benchmark: time from starting tovex to its window being visible, with no
# network (a network namespace of its own, where unshare may make one) and a fresh program
# folder each run, so that no SetConfig.ini or banner cache exists yet; beside it the same
# for a Qt program that shows an empty window (bench_empty), the yardstick, and for the same
# window with one Chinese button (what text alone costs: fontconfig and a Chinese face); and
# tovex-render making the picture of a one-line text, against the same yardstick. Median of
# RUNS; target: at most 1.5 x the yardstick.
#   bash bench/startup.sh     (builds Release into build-bench if needed; Xvfb)
#   KEEP_NETWORK=1 bash bench/startup.sh   (the machine's network as it is)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BENCH_BUILD_DIR:-build-bench}
RUNS=${RUNS:-9}
bash tools/dev.sh bench-setup
# The users' desktop: a Chinese locale (the window loads Qt's Chinese texts).
export LANG=zh_CN.UTF-8
if [ ! -f "$BUILD/build.ninja" ]; then
    cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
fi
cmake --build "$BUILD" -j2 --target tovex tovex-render bench_empty bench_mapped >/dev/null

TOVEX_BIN=$(realpath "$BUILD/bin/tovex")
MAPPED=$(realpath "$BUILD/bin/bench_mapped")
# shellcheck source=tests/e2e/lib.sh
source tests/e2e/lib.sh
e2e_init
# Xvfb and a D-Bus session bus, as on a desktop (see lib.sh): without the bus, the first
# text a widget is given costs the window about 7 ms, which the empty window, which sets no
# text, never meets.
e2e_start_xvfb
export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# KEEP_NETWORK=1 starts it with the machine's network instead.
no_network=(unshare --map-root-user --net)
if [ -n "${KEEP_NETWORK:-}" ]; then
    no_network=()
elif ! "${no_network[@]}" true 2>/dev/null; then
    no_network=()
    echo "note: unshare cannot make a network namespace here; the network stays as it is" >&2
fi
# one_start N TITLE PROGRAM [ARG...]: starts a copy of PROGRAM in a fresh folder; prints the
# seconds until its window titled TITLE is visible, as the X server reports it to
# bench_mapped (a loop of xdotool searches would take a core of its own meanwhile, and
# see the window only at its next search).
one_start() {
    local dir="$E2E_TMP/run$1" title=$2 program=$3
    shift 3
    mkdir -p "$dir"
    cp "$program" "$dir/program"
    (cd "$dir" && "$MAPPED" "$title" "${no_network[@]}" env -u QT_QPA_PLATFORM ./program "$@" \
        2>"$E2E_TMP/program.log") || {
        cat "$E2E_TMP/program.log" >&2
        e2e_fail "$program showed no window titled $title"
    }
}

# median LABEL FILE [NOTE]: prints the median of the seconds on standard input with their
# range and NOTE, and writes the median alone into FILE.
median() {
    sort -n | awk -v label="$1" -v file="$2" -v note="${3:-}" '
        {t[NR] = $1}
        END {
            m = t[int((NR + 1) / 2)]
            printf "%s: %.3f s, median of %d (%.3f to %.3f)%s\n", label, m, NR, t[1], t[NR], note
            print m > file
        }'
}

# The three take turns, run by run, so that a busy moment of the machine falls on all alike.
for ((i = 0; i < RUNS; i++)); do
    one_start "t$i" "$E2E_CAPTION" "$TOVEX_BIN" >>"$E2E_TMP/runs.tovex"
    one_start "e$i" empty "$BUILD/bin/bench_empty" >>"$E2E_TMP/runs.empty"
    one_start "l$i" label "$BUILD/bin/bench_empty" --label >>"$E2E_TMP/runs.label"
done
note=""
[ ${#no_network[@]} -gt 0 ] && note=", no network"
median "tovex start to visible window" "$E2E_TMP/tovex" "$note" <"$E2E_TMP/runs.tovex"
median "empty Qt window start to visible" "$E2E_TMP/empty" "$note" <"$E2E_TMP/runs.empty"
median "the same with one Chinese button" "$E2E_TMP/label" "$note" <"$E2E_TMP/runs.label"

printf '一行文字' >"$E2E_TMP/line.txt"
for ((i = 0; i < RUNS; i++)); do
    start=$EPOCHREALTIME
    QT_QPA_PLATFORM=offscreen "$BUILD/bin/tovex-render" "$E2E_TMP/line.txt" -o "$E2E_TMP/line.jpg" 2>/dev/null
    awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN {print b - a}'
done | median "tovex-render on one line" "$E2E_TMP/render"
ratio() { awk -v a="$(cat "$1")" -v b="$(cat "$2")" 'BEGIN {printf "%.2f", a / b}'; }
echo "start-up against the empty window: tovex $(ratio "$E2E_TMP/tovex" "$E2E_TMP/empty") x, tovex-render $(ratio "$E2E_TMP/render" "$E2E_TMP/empty") x (target <= 1.5); the window with one Chinese button $(ratio "$E2E_TMP/label" "$E2E_TMP/empty") x"
