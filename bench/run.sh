#!/usr/bin/env bash
# The conversion benchmark: tovex-render on the largest accepted text at pixel ratios 1
# and 2, side by side with libjpeg-turbo's cjpeg on a bitmap of the same size (the encoder
# floor) and pango-view on the same text at the same density (the peer). Median of RUNS
# runs each; wall time and peak RSS. Then the text box with the largest texts against a
# plain QTextEdit (bench_memo).
#   bash bench/run.sh        (builds Release into build-bench if needed)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BENCH_BUILD_DIR:-build-bench}
RUNS=${RUNS:-5}
if [ ! -x "$BUILD/bin/tovex-render" ]; then
    cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
fi
cmake --build "$BUILD" -j2 --target tovex-render bench_length bench_memo >/dev/null

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
python3 bench/make_text.py >"$WORK/text.txt"
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$WORK"

# Runs "$@" RUNS times; prints "median_seconds its_kib". Wall time from bash's clock in
# microseconds (time's own %e has only 10 ms steps, too coarse for cjpeg), peak RSS from time.
measure() {
    local i start end
    for ((i = 0; i < RUNS; i++)); do
        start=$EPOCHREALTIME
        /usr/bin/time -f "%M" -o "$WORK/t" "$@" >/dev/null 2>"$WORK/err" || {
            cat "$WORK/err" >&2
            exit 1
        }
        end=$EPOCHREALTIME
        awk -v a="$start" -v b="$end" -v k="$(cat "$WORK/t")" 'BEGIN {print b - a, k}'
    done | sort -n | awk '{t[NR]=$1; m[NR]=$2} END {n=int((NR+1)/2); print t[n], m[n]}'
}

echo "median of $RUNS; load average $(cut -d' ' -f1-3 /proc/loadavg)"
for scale in 1 2; do
    "$BUILD/bin/tovex-render" --scale "$scale" "$WORK/text.txt" -o "$WORK/text.jpg" 2>/dev/null
    # The picture itself as a PPM, for the encoder floor on the same pixels.
    djpeg -pnm -outfile "$WORK/picture.ppm" "$WORK/text.jpg"
    read -r W H < <(head -c 64 "$WORK/picture.ppm" | awk 'NR == 2 {print $1, $2}')
    read -r t_render m_render < <(measure "$BUILD/bin/tovex-render" --scale "$scale" \
        "$WORK/text.txt" -o "$WORK/out.jpg")
    read -r t_cjpeg m_cjpeg < <(measure cjpeg -quality 75 -baseline -dct float \
        -outfile "$WORK/floor.jpg" "$WORK/picture.ppm")
    # pango-view at the same density: the font and the width in device pixels. Cairo
    # writes no picture taller than 32,767 pixels (and pango-view still exits 0), so at
    # scale 2 both programs get the text's first half for this comparison.
    peer_text="$WORK/text.txt"
    if [ "$scale" != 1 ]; then
        peer_text="$WORK/half.txt"
        head -n "$(($(wc -l <"$WORK/text.txt") / 2))" "$WORK/text.txt" >"$peer_text"
    fi
    read -r t_pango m_pango < <(measure pango-view --font="WenQuanYi Micro Hei $((14 * scale))px" \
        --width=$((537 * scale)) --wrap=word-char --pixels --margin=0 -q -o "$WORK/pango.png" \
        "$peer_text")
    read -r t_peer _ < <(measure "$BUILD/bin/tovex-render" --scale "$scale" "$peer_text" \
        -o "$WORK/peer.jpg")
    pango_height=$(python3 -c 'import struct, sys
head = open(sys.argv[1], "rb").read(24)
print(struct.unpack(">I", head[20:24])[0] if len(head) == 24 else 0)' "$WORK/pango.png")
    [ "$pango_height" -gt 1000 ] || {
        echo "pango-view wrote no picture" >&2
        exit 1
    }

    echo
    echo "scale $scale: picture ${W} x ${H} px from $(wc -c <"$WORK/text.txt") bytes of UTF-8 (100000 ANSI bytes)"
    printf '%-12s %8s %10s\n' program seconds "peak MiB"
    peers=(render:tovex-render cjpeg:cjpeg)
    [ "$scale" = 1 ] && peers+=(pango:pango-view)
    for p in "${peers[@]}"; do
        k=${p%%:*}
        t=t_$k m=m_$k
        printf '%-12s %8.3f %10.1f\n' "${p#*:}" "${!t}" "$(awk -v k="${!m}" 'BEGIN {print k / 1024}')"
    done
    [ "$scale" = 1 ] || printf '%-12s %8.3f %10s  (the first half of the text)\n' pango-view "$t_pango" ""
    awk -v r="$t_render" -v c="$t_cjpeg" -v p="$t_pango" -v q="$t_peer" -v m="$m_render" -v s="$scale" 'BEGIN {
        printf "tovex-render / cjpeg floor: %.2f x (target <= 2)\n", r / c
        printf "pango-view / tovex-render:  %.2f x on the same text (target >= 5)\n", p / q
        printf "tovex-render peak memory:   %.1f MiB (target <= %d)\n", m / 1024, s == 1 ? 64 : 96 }'
done
echo
"$BUILD/bin/bench_length" "$WORK/text.txt"
RUNS=$RUNS "$BUILD/bin/bench_memo"
