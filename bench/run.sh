#!/usr/bin/env bash
# The conversion benchmark on Chinese texts as users paste them, each at most the
# 100,000 bytes a conversion accepts, and each with its count of different characters
# (every new glyph costs the renderer):
#   tang300   the 300 Tang poems of Debian's fortunes-zh: short lines
#   manpage   bash(1) from Debian's manpages-zh as plain text: prose with Latin words
#   level1    generated: the 3,755 hanzi of GB 2312 level 1, drawn uniformly (make_text.py)
# For each text at pixel ratios 1 and 2: tovex-render (the whole process), the window's
# conversion (bench_conversion: the text box's picture and its JPEG, in-process), and
# libjpeg-turbo's cjpeg on the same pixels (the encoder floor), in the same run. Every
# time is the median of RUNS runs; the ratios to cjpeg are the figures. Then pango-view on
# the generated text (the peer), start-up against a Qt program that shows an empty window
# (bench/startup.sh), and the text box against a plain QTextEdit (bench_memo).
#   bash bench/run.sh        (installs what it needs, builds Release into build-bench)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BENCH_BUILD_DIR:-build-bench}
RUNS=${RUNS:-5}
bash tools/dev.sh bench-setup
if [ ! -f "$BUILD/build.ninja" ]; then
    cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
fi
cmake --build "$BUILD" -j2 --target tovex tovex-render bench_length bench_memo \
    bench_conversion bench_empty >/dev/null

# Texts and pictures in memory (/dev/shm) where there is one: tovex-render puts its file on
# the disk before it names it (fdatasync), cjpeg does not, and the disk's flush is not the
# conversion's work (8 to 25 ms for the largest picture on this machine's disk).
WORK=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# A Chinese desktop, as the users have: its locale (tovex-render's Chinese texts load) and
# Debian's CJK faces installed beside the program's own.
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$WORK" LANG=zh_CN.UTF-8
# The poems without fortune's separators and colour codes.
sed -e 's/\x1b\[[0-9;]*m//g' /usr/share/games/fortunes/tang300 | grep -vx '%' >"$WORK/tang300.src"
python3 bench/make_text.py "$WORK/tang300.src" >"$WORK/tang300.txt"
MANWIDTH=80 man -l /usr/share/man/zh_CN/man1/bash.1.gz 2>/dev/null | col -bx >"$WORK/manpage.src"
python3 bench/make_text.py "$WORK/manpage.src" >"$WORK/manpage.txt"
python3 bench/make_text.py level1 >"$WORK/level1.txt"

# Runs "$@" once; prints "seconds kib" (wall time from bash's clock in microseconds, since
# time's own %e has only 10 ms steps, too coarse for cjpeg; peak RSS from time). With
# IN_PROCESS=1 the seconds are what the program prints instead.
once() {
    local start end seconds
    start=$EPOCHREALTIME
    /usr/bin/time -f "%M" -o "$WORK/t" "$@" >"$WORK/out" 2>"$WORK/err" || {
        cat "$WORK/err" >&2
        exit 1
    }
    end=$EPOCHREALTIME
    seconds=$(awk -v a="$start" -v b="$end" 'BEGIN {print b - a}')
    [ -n "${IN_PROCESS:-}" ] && seconds=$(cat "$WORK/out")
    echo "$seconds $(cat "$WORK/t")"
}

# Prints "median_seconds its_kib" of the "seconds kib" lines on standard input.
median() {
    sort -n | awk '{t[NR]=$1; m[NR]=$2} END {n=int((NR+1)/2); print t[n], m[n]}'
}

# Runs "$@" RUNS times; prints "median_seconds its_kib".
measure() {
    local i
    for ((i = 0; i < RUNS; i++)); do once "$@"; done | median
}

different_characters() { # TEXT
    python3 -c 'import sys
print(len(set(open(sys.argv[1], encoding="utf-8").read()) - {"\n"}))' "$1"
}

echo "median of $RUNS runs; load average $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores"
printf '%-8s %5s %5s %14s %7s %7s %7s %6s %6s %7s %7s\n' text chars ratio picture \
    "render" window cjpeg "r/cj" "w/cj" "r MiB" "w MiB"
for text in tang300 manpage level1; do
    for scale in 1 2; do
        # A JPEG holds at most 65,500 rows: where the text is taller at ratio 2, the first
        # half of its lines.
        input="$WORK/$text.txt" name=$text
        if [ "$scale" = 2 ] && [ "$H" -gt 32750 ]; then
            input="$WORK/$text-half.txt" name="$text/2"
            head -n "$(($(wc -l <"$WORK/$text.txt") / 2))" "$WORK/$text.txt" >"$input"
        fi
        chars=$(different_characters "$input")
        "$BUILD/bin/tovex-render" --scale "$scale" "$input" -o "$WORK/text.jpg" 2>/dev/null
        djpeg -pnm -outfile "$WORK/picture.ppm" "$WORK/text.jpg"
        read -r W H < <(head -c 64 "$WORK/picture.ppm" | awk 'NR == 2 {print $1, $2}')
        # The three take turns, run by run, so that a busy moment of the machine falls
        # on all of them alike rather than on one.
        rm -f "$WORK"/runs.*
        for ((i = 0; i < RUNS; i++)); do
            once "$BUILD/bin/tovex-render" --scale "$scale" "$input" -o "$WORK/out.jpg" \
                >>"$WORK/runs.render"
            QT_SCALE_FACTOR=$scale IN_PROCESS=1 once "$BUILD/bin/bench_conversion" "$input" \
                "$WORK/window.jpg" >>"$WORK/runs.window"
            once cjpeg -quality 75 -baseline -dct float -outfile "$WORK/floor.jpg" \
                "$WORK/picture.ppm" >>"$WORK/runs.cjpeg"
        done
        read -r t_render m_render < <(median <"$WORK/runs.render")
        read -r t_window m_window < <(median <"$WORK/runs.window")
        read -r t_cjpeg _ < <(median <"$WORK/runs.cjpeg")
        cmp -s "$WORK/out.jpg" "$WORK/window.jpg" || {
            echo "the window's picture of $text at $scale differs from tovex-render's" >&2
            exit 1
        }
        awk -v n="$name" -v c="$chars" -v s="$scale" -v p="${W}x$H" -v r="$t_render" \
            -v w="$t_window" -v j="$t_cjpeg" -v mr="$m_render" -v mw="$m_window" 'BEGIN {
            printf "%-8s %5d %5d %14s %7.3f %7.3f %7.3f %6.2f %6.2f %7.1f %7.1f\n",
                n, c, s, p, r, w, j, r / j, w / j, mr / 1024, mw / 1024 }'
        if [ "$text" = level1 ]; then
            echo "$scale $t_render $t_window $t_cjpeg $m_render $m_window" >>"$WORK/targets"
        fi
    done
done
echo "(render: tovex-render, whole process; window: the window's conversion, in-process;"
echo " r/cj, w/cj: their times over cjpeg's on the same pixels; MiB: peak memory)"
awk '{
    limit = $1 == 1 ? 2.0 : 1.5; memory = $1 == 1 ? 64 : 96
    printf "level1 at %d: tovex-render %.2f x, window %.2f x cjpeg (target <= %.1f); peak %.1f and %.1f MiB (target <= %d)\n",
        $1, $2 / $4, $3 / $4, limit, $5 / 1024, $6 / 1024, memory }' "$WORK/targets"

# The peer: pango-view on the generated text at ratio 1, against tovex-render's time there
# from the table above.
read -r t_pango _ < <(measure pango-view --font="WenQuanYi Micro Hei 14px" --width=537 \
    --wrap=word-char --pixels --margin=0 -q -o "$WORK/pango.png" "$WORK/level1.txt")
t_render=$(awk '$1 == 1 {print $2}' "$WORK/targets")
awk -v p="$t_pango" -v r="$t_render" 'BEGIN {
    printf "pango-view on level1 at 1: %.3f s, %.1f x tovex-render (target >= 5)\n", p, p / r }'

echo
BENCH_BUILD_DIR=$BUILD RUNS=$RUNS bash bench/startup.sh
echo
"$BUILD/bin/bench_length" "$WORK/level1.txt"
RUNS=$RUNS "$BUILD/bin/bench_memo"
