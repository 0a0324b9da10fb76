#!/usr/bin/env bash
# cmake --install into a temporary prefix: the command-line programs, their man pages (which
# man renders without a warning) and their bash completion (which completes options and
# their values).
set -euo pipefail
BUILD=${1:?the build folder}
fail() { echo "FAIL: $*" >&2; exit 1; }
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$BUILD" --prefix "$prefix" >/dev/null

for program in tovex-render tovex-settings; do
    [ -x "$prefix/bin/$program" ] || fail "no $program in bin"
    page="$prefix/share/man/man1/$program.1"
    [ -f "$page" ] || fail "no man page for $program"
    warnings=$(MANWIDTH=80 man --warnings=all -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man warns about $program.1: $warnings"
    MANWIDTH=80 man -l "$page" 2>/dev/null | grep "^NAME" >/dev/null || fail "$program.1 renders no NAME"
    [ -f "$prefix/share/bash-completion/completions/$program" ] || fail "no completion for $program"
done
"$prefix/bin/tovex-render" --version | grep -x "tovex-render 1.10" >/dev/null || fail "installed tovex-render"
# The Chinese pages, as man shows them on a Chinese desktop: no warning, and no line that
# starts with closing punctuation.
for program in tovex tovex-render; do
    page="$prefix/share/man/zh_CN/man1/$program.1"
    warnings=$(LANG=zh_CN.UTF-8 MANWIDTH=80 man --warnings=all -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man warns about the Chinese $program.1: $warnings"
    shown=$(LANG=zh_CN.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null)
    grep "^名称" <<<"$shown" >/dev/null || fail "no 名称 in the Chinese $program.1"
    if grep -E "^ *[，。、；：？！）]" <<<"$shown"; then
        fail "a line of the Chinese $program.1 starts with closing punctuation"
    fi
done
# The pages cite only what the package installs.
if grep -l "README" "$prefix"/share/man/*/*.1 "$prefix"/share/man/*/*/*.1 2>/dev/null; then
    fail "a man page points at a README the package does not install"
fi

# complete WORDS...: what the completion offers for the last word.
complete_words() {
    local program=$1
    shift
    # shellcheck disable=SC1090
    source "$prefix/share/bash-completion/completions/$program"
    COMP_WORDS=("$program" "$@")
    COMP_CWORD=$#
    local function
    function=$(complete -p "$program" | sed -E 's/.* -F ([^ ]+) .*/\1/')
    "$function"
    echo "${COMPREPLY[*]}"
}
[ "$(complete_words tovex-render --max-)" = "--max-height --max-bytes" ] ||
    fail "tovex-render --max- completes to '$(complete_words tovex-render --max-)'"
presets=$("$prefix/bin/tovex-render" --list-presets | cut -f1 | paste -sd' ')
[ -n "$presets" ] || fail "tovex-render --list-presets lists nothing"
[ "$(PATH="$prefix/bin:$PATH" complete_words tovex-render --preset "")" = "$presets" ] ||
    fail "--preset completes to '$(PATH="$prefix/bin:$PATH" complete_words tovex-render --preset "")', not the presets '$presets'"
[ "$(complete_words tovex-render --format p)" = "png" ] || fail "formats"
[ "$(complete_words tovex-settings "")" = "write read check --help --version" ] || fail "commands"
[ "$(complete_words tovex-settings write f.ini tovexl)" = "tovexlink" ] || fail "sections"
[ "$(complete_words tovex-settings check --f)" = "--fetch" ] || fail "check's options"
echo PASS
