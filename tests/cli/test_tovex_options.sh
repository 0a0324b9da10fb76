#!/usr/bin/env bash
# tovex --help and --version answer on standard output and start no window, in the user's
# language: with no display at all, they still work and exit 0.
set -euo pipefail
TOVEX=${1:?path of the built tovex}
VERSION=${2:?the version tovex was built as}
fail() { echo "FAIL: $*" >&2; exit 1; }

run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM LANG="$1" LC_ALL="$1" "$TOVEX" "$2"; }

for option in --help -h; do
    out=$(run zh_CN.UTF-8 "$option") || fail "$option under zh_CN exited $?"
    [[ "$out" == *"用法：tovex"* && "$out" == *"开始转换"* ]] || fail "zh_CN $option: $out"
    [[ "$out" == *"tovex-render(1)"* ]] || fail "zh_CN $option names no tovex-render: $out"
    out=$(run en_US.UTF-8 "$option") || fail "$option under en_US exited $?"
    [[ "$out" == *"Usage: tovex"* ]] || fail "en_US $option: $out"
done
for option in --version -v; do
    out=$(run C.UTF-8 "$option") || fail "$option exited $?"
    [ "$out" = "tovex $VERSION" ] || fail "$option printed '$out'"
done
echo PASS
