#!/usr/bin/env bash
# The same text three ways at a phone's width: the box style (the window's picture at ratio
# 2, 1,074 px), the reading style (1,080 px) and Chromium's rendering of it with the reading
# style's face, size, line height, margins and justification; the first 1,500 rows of each
# into docs/, and the figures of each layout (bench/reading_report.cpp, reading_chromium.js).
# Then the reading style's speed against the box style's on the level-1 text.
#   bash bench/reading_compare.sh          (installs chromium; writes docs/reading-*.jpg)
#   RUNS=5 OUT=/tmp/x bash bench/reading_compare.sh
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BENCH_BUILD_DIR:-build-bench}
RUNS=${RUNS:-5}
OUT=${OUT:-docs}
TEXT=${TEXT:-tests/data/reading/mixed.txt}
bash tools/dev.sh compare-setup
export LANG=zh_CN.UTF-8 QT_QPA_PLATFORM=offscreen
if [ ! -f "$BUILD/build.ninja" ]; then
    cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
fi
cmake --build "$BUILD" -j2 --target tovex-render reading_report >/dev/null
RENDER=$BUILD/bin/tovex-render
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# Nothing of this leaves the machine: Chromium in a network namespace of its own where
# unshare can make one.
offline=(unshare --map-root-user --net)
"${offline[@]}" true 2>/dev/null || offline=()

"$RENDER" --scale 2 --no-footer "$TEXT" -o "$WORK/box.png"
"$RENDER" --layout reading --no-footer "$TEXT" -o "$WORK/reading.png"

# The reading style's measures at 1,080 px: 42 px text, 71 px lines, 78 px margins, 34 px
# between paragraphs, justified.
python3 - "$TEXT" "$WORK/page.html" bench/reading_chromium.js <<'PY'
import html, sys
text, page, script = sys.argv[1:4]
paragraphs = [p for p in open(text, encoding="utf-8").read().split("\n") if p]
body = "\n".join("<p>%s</p>" % html.escape(p) for p in paragraphs)
open(page, "w", encoding="utf-8").write("""<!doctype html>
<html lang="zh-CN"><meta charset="utf-8"><style>
html { background: #f7f2e6; }
body { margin: 0; padding: 78px; width: 924px; font: 42px/71px "Noto Sans CJK SC";
       color: #262421; text-align: justify; }
p { margin: 0 0 34px; }
</style><body>%s<script>%s</script></body></html>""" % (body, open(script, encoding="utf-8").read()))
PY
chromium_run() {
    "${offline[@]}" chromium --headless --no-sandbox --disable-gpu --hide-scrollbars \
        --no-first-run --disable-background-networking --user-data-dir="$WORK/profile" "$@" \
        2>/dev/null
}
chromium_run --window-size=1080,1500 --screenshot="$WORK/chromium.png" "file://$WORK/page.html" >/dev/null
chromium_run --dump-dom "file://$WORK/page.html" >"$WORK/dom.html"

for style in box reading chromium; do
    convert "$WORK/$style.png" -crop x1500+0+0 +repage -resize 540x -quality 85 "$OUT/reading-$style.jpg"
done

echo "## Figures of $TEXT"
"$BUILD/bin/reading_report" "$TEXT"
python3 - "$WORK/dom.html" <<'PY'
import html, json, statistics, sys
dom = open(sys.argv[1], encoding="utf-8").read()
# The last one: the script's own comment names the element too.
f = json.loads(html.unescape(dom.rsplit('<pre id="figures">', 1)[1].split("</pre>", 1)[0]))
pairs = " ".join("%s %.2f em;" % (k, statistics.mean(v)) for k, v in sorted(f["pairs"].items()))
gaps = sorted(f["gaps"])
print("chromium: lines flush %d of %d; closing at start %d; opening at end %d; split "
      "dashes/ellipses %d; %s hanzi-Latin gap %.2f em (median of %d)" % (
          f["flush"], f["lines"], f["closingAtStart"], f["openingAtEnd"],
          f["splitInseparables"], pairs, gaps[len(gaps) // 2] if gaps else 0, len(gaps)))
PY

# Speed: the level-1 text in both styles, taking turns, median of RUNS.
python3 bench/make_text.py level1 >"$WORK/level1.txt"
for ((i = 0; i < RUNS; i++)); do
    for style in box reading; do
        start=$EPOCHREALTIME
        "$RENDER" --layout "$style" "$WORK/level1.txt" -o "$WORK/speed-$style.jpg" 2>/dev/null
        awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN {print b - a}' >>"$WORK/times.$style"
    done
done
median() { sort -n "$1" | awk '{t[NR] = $1} END {print t[int((NR + 1) / 2)]}'; }
pixels() { # the pictures' megapixels, from their JPEG frame headers
    python3 - "$@" <<'PY'
import struct, sys
total = 0
for name in sys.argv[1:]:
    data = open(name, "rb").read()
    i = 2
    while data[i] == 0xFF and data[i + 1] not in (0xC0, 0xC1, 0xC2):
        i += 2 + struct.unpack(">H", data[i + 2:i + 4])[0]
    height, width = struct.unpack(">HH", data[i + 5:i + 9])
    total += width * height
print(total / 1e6)
PY
}
box=$(median "$WORK/times.box")
reading=$(median "$WORK/times.reading")
box_mp=$(pixels "$WORK"/speed-box*.jpg)
reading_mp=$(pixels "$WORK"/speed-reading*.jpg)
awk -v b="$box" -v r="$reading" -v bm="$box_mp" -v rm="$reading_mp" -v load="$(cut -d' ' -f1 /proc/loadavg)" 'BEGIN {
    printf "level1: box %.2f s (%.1f megapixels), reading %.2f s (%.1f megapixels): %.2f x the time (target <= 2), %.2f x the time per megapixel; load %s\n",
        b, bm, r, rm, r / b, (r / rm) / (b / bm), load }'
