#!/usr/bin/env bash
# The Debian package as a user gets it (as root, on a machine it may change):
#   1. lintian shows no error or warning; the AppStream metadata and the desktop entry
#      validate; the entry, the icons and the metadata share one application ID;
#   2. apt-get installs it with what it depends on;
#   3. a user without privileges on a Chinese desktop (zh_CN.UTF-8, Xvfb) converts a text
#      with /usr/bin/tovex: the files land in the user's pictures folder, the settings folder
#      in the user's cache folder, 打开目录 opens the pictures' folder, and nothing is
#      written under /usr (use_installed.sh);
#   4. a copy of the installed program in a folder of the user's keeps its files beside
#      itself, as a portable program does;
#   5. purging leaves none of the package's files.
set -euo pipefail
DEB=$(realpath "${1:?the .deb file}")
HERE=$(cd "$(dirname "$0")" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "run as root: the test installs the package"

# 1. The package's own checks.
lintian --fail-on error,warning --display-info "$DEB" || fail "lintian"
contents=$(mktemp -d)
user=tovex-test
cleanup() {
    rm -rf "$contents"
    if id "$user" >/dev/null 2>&1; then
        pkill -u "$user" 2>/dev/null || true
        userdel -r "$user" 2>/dev/null || true
    fi
}
trap cleanup EXIT
dpkg-deb -x "$DEB" "$contents"
app_id=$(basename "$contents"/usr/share/metainfo/*.metainfo.xml .metainfo.xml)
[[ $app_id =~ ^[a-z]+\.[a-z]+\.[A-Za-z]+$ ]] || fail "application ID '$app_id'"
appstreamcli validate --no-net "$contents/usr/share/metainfo/$app_id.metainfo.xml" ||
    fail "AppStream metadata"
desktop-file-validate "$contents/usr/share/applications/$app_id.desktop" || fail "desktop entry"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" \
    "$contents/usr/share/metainfo/$app_id.metainfo.xml" || fail "launchable"
grep -qx "Icon=$app_id" "$contents/usr/share/applications/$app_id.desktop" || fail "Icon key"
grep -qx "Exec=tovex" "$contents/usr/share/applications/$app_id.desktop" || fail "Exec key"
for size in 16 22 24 32 48 64 128 256; do
    [ -f "$contents/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png" ] || fail "icon $size"
done
for program in tovex tovex-render tovex-settings; do
    [ -x "$contents/usr/bin/$program" ] || fail "no /usr/bin/$program"
    [ -f "$contents/usr/share/man/man1/$program.1.gz" ] || fail "no man page for $program"
done
for program in tovex-render tovex-settings; do
    [ -f "$contents/usr/share/bash-completion/completions/$program" ] || fail "no completion for $program"
done
[ -f "$contents/usr/share/man/zh_CN/man1/tovex-render.1.gz" ] || fail "no Chinese man page"
depends=$(dpkg-deb -f "$DEB" Depends)
for needed in libqt6widgets6 libjpeg62-turbo libcurl4 fonts-wine fonts-wqy-microhei xdg-utils; do
    [[ $depends == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done

# 2. Installed as a user installs it.
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$DEB" >/dev/null
[ "$(dpkg-query -W -f='${Status}' tovex)" = "install ok installed" ] || fail "not installed"

# 3. and 4. As a user without privileges.
id "$user" >/dev/null 2>&1 || useradd -m -s /bin/bash "$user"
home=$(getent passwd "$user" | cut -d: -f6)
scripts=$(runuser -u "$user" -- mktemp -d)
cp "$HERE/use_installed.sh" "$HERE/../e2e/lib.sh" "$scripts/"
chmod -R a+rX "$scripts"
marker=$(mktemp)
touch "$marker"
bash "$HERE/../../tools/offline.sh" runuser -u "$user" -- env -i HOME="$home" USER="$user" PATH=/usr/bin:/bin \
    LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 TZ=Asia/Shanghai \
    bash "$scripts/use_installed.sh" || fail "the installed program in a user's hands"
written=$(find /usr -xdev -newer "$marker" ! -type d -print 2>/dev/null || true)
[ -z "$written" ] || fail "written under /usr: $written"
[ ! -e /usr/bin/Pic ] && [ ! -e /usr/bin/SetConfig.ini ] || fail "files beside /usr/bin/tovex"
rm -f "$marker"

# 5. Purged without a trace.
files=$(dpkg-query -L tovex | while read -r f; do [ -f "$f" ] && echo "$f"; done)
DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq tovex >/dev/null
for f in $files; do
    [ ! -e "$f" ] || fail "purge left $f"
done
echo PASS
