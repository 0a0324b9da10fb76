#!/usr/bin/env bash
# The layers of the tree, checked on the includes: nothing in communal/ knows the window
# (app/), the basics in communal/ know no layer above them, the picture readers know
# neither the renderer nor the settings, the renderer knows neither the readers nor the
# settings, the settings do not know the renderer. Prints every include that breaks a rule.
set -euo pipefail
cd "$(dirname "$0")/.."
broken=0
# forbid FILES... -- PATTERN: no file of FILES includes a header whose path matches PATTERN.
forbid() {
    local pattern=${*: -1}
    local files=("${@:1:$#-2}")
    local hits
    hits=$(grep -HnE "^#include \"($pattern)" "${files[@]}" || true)
    if [ -n "$hits" ]; then
        echo "$hits"
        broken=1
    fi
}
shopt -s nullglob globstar
forbid communal/**/*.{h,cpp} -- 'app/|tests/|tools/'
forbid communal/*.{h,cpp} -- 'communal/(picture|render|settings)/'
forbid communal/picture/*.{h,cpp} -- 'communal/(render|settings)/'
forbid communal/render/*.{h,cpp} -- 'communal/(picture|settings)/'
forbid communal/settings/*.{h,cpp} -- 'communal/render/'
[ "$broken" = 0 ] && echo "layers kept"
exit "$broken"
