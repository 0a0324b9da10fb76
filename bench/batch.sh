#!/usr/bin/env bash
# Many texts in one run: 1,000 texts of about 500 Chinese characters each (cut from the 300
# Tang poems of Debian's fortunes-zh) through one tovex-render run, against the same texts
# as 1,000 separate runs, and against cjpeg compressing the same pixels in a loop (one
# process a picture, as the separate runs are). Median of RUNS, the three taking turns;
# target: the one run at most 1.5 x the cjpeg loop.
#   bash bench/batch.sh     (builds Release into build-bench if needed)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BENCH_BUILD_DIR:-build-bench}
RUNS=${RUNS:-3}
TEXTS=${TEXTS:-1000}
bash tools/dev.sh bench-setup
export LANG=zh_CN.UTF-8
if [ ! -f "$BUILD/build.ninja" ]; then
    cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
fi
cmake --build "$BUILD" -j2 --target tovex-render >/dev/null
RENDER=$(realpath "$BUILD/bin/tovex-render")

# In memory, so that the disk's flush is not timed.
WORK=$(mktemp -d /dev/shm/tovex-batch.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
mkdir "$WORK/texts" "$WORK/one" "$WORK/each" "$WORK/pixels"
sed -e 's/\x1b\[[0-9;]*m//g' /usr/share/games/fortunes/tang300 | grep -vx '%' >"$WORK/tang300"
python3 - "$WORK/tang300" "$WORK/texts" "$TEXTS" <<'EOF'
import sys
source, folder, count = open(sys.argv[1], encoding="utf-8").read(), sys.argv[2], int(sys.argv[3])
for i in range(count):
    start = (i * 499) % max(1, len(source) - 600)
    open(f"{folder}/{i:04d}.txt", "w", encoding="utf-8").write(source[start:start + 500])
EOF

# The pixels of each picture, for cjpeg.
"$RENDER" --format png "$WORK"/texts/*.txt --output-dir "$WORK/pixels" 2>/dev/null
(cd "$WORK/pixels" && mogrify -format ppm -depth 8 ./*.png && rm ./*.png)

seconds() { # COMMAND...: prints how long it took
    local start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1
    awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN {print b - a}'
}
one_run() { "$RENDER" "$WORK"/texts/*.txt --output-dir "$WORK/one"; }
separate_runs() {
    for text in "$WORK"/texts/*.txt; do
        "$RENDER" "$text" -o "$WORK/each/$(basename "$text" .txt).jpg"
    done
}
cjpeg_loop() {
    for pixels in "$WORK"/pixels/*.ppm; do
        cjpeg -quality 75 -baseline -dct float "$pixels" >/dev/null
    done
}
for ((i = 0; i < RUNS; i++)); do
    seconds one_run >>"$WORK/runs.one"
    seconds separate_runs >>"$WORK/runs.each"
    seconds cjpeg_loop >>"$WORK/runs.cjpeg"
done
cmp -s "$WORK/one/0000.jpg" "$WORK/each/0000.jpg" || { echo "the two ways differ" >&2; exit 1; }

median() { sort -n "$1" | awk '{t[NR] = $1} END {print t[int((NR + 1) / 2)]}'; }
one=$(median "$WORK/runs.one")
each=$(median "$WORK/runs.each")
loop=$(median "$WORK/runs.cjpeg")
load=$(cut -d' ' -f1 /proc/loadavg)
printf '%d texts of 500 characters, median of %d (load %s): one run %.2f s, separate runs %.2f s, cjpeg loop %.2f s\n' \
    "$TEXTS" "$RUNS" "$load" "$one" "$each" "$loop"
awk -v o="$one" -v e="$each" -v c="$loop" \
    'BEGIN {printf "one run / separate runs %.2f; one run / cjpeg loop %.2f (target <= 1.5)\n", o / e, o / c}'
