#!/usr/bin/env bash
# One entry point for a Debian 12 machine:
#   tools/dev.sh run    install what is missing, build, start tovex
#   tools/dev.sh test   install what is missing, build, run every test
#   tools/dev.sh build  install what is missing, build
#   tools/dev.sh package    the Debian package, into dist/tovex_<version>_<arch>.deb
#   tools/dev.sh package-test   the package checked (lintian, AppStream, desktop entry),
#                               installed, used by a user under Xvfb, purged (root, CI)
#   tools/dev.sh install    build, then put tovex into the desktop's menu for this user
#   tools/dev.sh uninstall  take it out of the menu again
#   tools/dev.sh sanitize  every test, built with ASan + UBSan in build-asan
#   tools/dev.sh threads   the tests of the code on two threads, built with TSan in build-tsan
#   tools/dev.sh format    checks that every C++ file is as clang-format writes it
#   tools/dev.sh layers    checks that the includes keep the tree's layers
#   tools/dev.sh goldens   writes the metafile player's golden pictures into tests/data/metafile
#   tools/dev.sh metafile-reference [FILE...]  our metafile player against libemf2svg and libwmf
#   tools/dev.sh fuzz [SECONDS [NAME...]]  the libFuzzer targets with clang (fuzz/run.sh)
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${BUILD_DIR:-build}
# What building and running tovex takes.
PACKAGES=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n
    qt6-tools-dev qt6-l10n-tools
    libjpeg62-turbo-dev libpng-dev libcurl4-openssl-dev
    fonts-wine fonts-wqy-microhei fonts-noto-cjk fonts-noto-color-emoji xdg-utils
    fcitx5-frontend-qt6
)

# What only the tests take: a real X server and its tools, a Chinese desktop's locale,
# fonts (Debian's default CJK faces among them) and session bus, an input method, a frozen
# clock, a local web server, the reference encoder, the package checks, a Wayland
# desktop (a headless sway with wayvnc's virtual input, Qt's wayland plugin, Xwayland), and
# real Chinese texts for the reading style (the Tang poems, the zh_CN bash manual).
TEST_PACKAGES=(
    clang-format
    xvfb xdotool xclip x11-utils imagemagick desktop-file-utils dbus-x11 dbus-daemon
    ibus ibus-libpinyin locales
    fonts-arphic-ukai fonts-wqy-zenhei
    libcpp-httplib-dev iproute2 util-linux
    time libjpeg-turbo-progs pango1.0-tools python3 man-db faketime
    sway wayvnc grim wl-clipboard xwayland qt6-wayland
    fortunes-zh manpages-zh
)

# Only for building the Debian package and checking it.
PACKAGE_PACKAGES=(build-essential debhelper dpkg-dev fakeroot lintian appstream desktop-file-utils)

# Only for the benchmark (bench/run.sh): its texts, the reference encoder, the peer, and the
# users' desktop (the Chinese locale, Debian's default CJK faces, a D-Bus session bus).
BENCH_PACKAGES=(fortunes-zh manpages-zh man-db bsdextrautils libjpeg-turbo-progs pango1.0-tools time
    xvfb xdotool x11-utils imagemagick locales fonts-noto-cjk dbus-daemon)

# Only for the reading style's comparison with a browser (bench/reading_compare.sh).
COMPARE_PACKAGES=(chromium)

# Only for the metafile reference check.
REFERENCE_PACKAGES=(emf2svg libwmf-bin fonts-urw-base35 librsvg2-bin)

# Only for the fuzz targets.
FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev)

install_packages() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    # Another apt-get, or the desktop's unattended upgrades, may hold the package lock: wait
    # for it (up to ten minutes) instead of failing at once.
    local wait=(-o DPkg::Lock::Timeout=600)
    $sudo apt-get "${wait[@]}" update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get "${wait[@]}" install -y -qq --no-install-recommends "${missing[@]}"
}

# The locales of the desktops the tests play: Chinese (the users') and English.
ensure_test_locales() {
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    for l in zh_CN en_US; do
        locale -a | grep -x "$l.utf8" >/dev/null || $sudo localedef -i "$l" -c -f UTF-8 "$l.UTF-8"
    done
}

# build [ON|OFF]: the tests are built only when they are to run.
build() {
    cmake -S . -B "$BUILD_DIR" -G Ninja -DBUILD_TESTING="${1:-ON}" ${CMAKE_ARGS:-}
    cmake --build "$BUILD_DIR" -j"$(nproc)"
}

# dpkg-buildpackage works on a copy of the sources outside the checkout (it writes the
# package beside its source folder); the package lands in dist/.
PACKAGE_WORK=""
build_package() {
    PACKAGE_WORK=$(mktemp -d)
    trap 'rm -rf "$PACKAGE_WORK"' EXIT
    mkdir "$PACKAGE_WORK/tovex"
    tar -cf - --exclude='./build*' --exclude=./dist --exclude=./.git --exclude='./obj-*' . |
        tar -xf - -C "$PACKAGE_WORK/tovex"
    (cd "$PACKAGE_WORK/tovex" && dpkg-buildpackage -b -us -uc -j"$(nproc)")
    mkdir -p dist
    rm -f dist/tovex_*.deb
    mv "$PACKAGE_WORK"/tovex_*.deb dist/
    ls dist/tovex_*.deb
}

test_setup() {
    install_packages "${PACKAGES[@]}" "${TEST_PACKAGES[@]}"
    ensure_test_locales
}

case "${1:-}" in
    run)
        install_packages "${PACKAGES[@]}"
        build OFF
        exec "$BUILD_DIR/bin/tovex"
        ;;
    test)
        test_setup
        build
        bash tools/offline.sh ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)"
        ;;
    build)
        test_setup
        build
        ;;
    install)
        install_packages "${PACKAGES[@]}"
        build OFF
        bash tools/install-desktop.sh install "$BUILD_DIR/bin/tovex"
        ;;
    uninstall)
        bash tools/install-desktop.sh uninstall
        ;;
    bench-setup)
        install_packages "${PACKAGES[@]}" "${BENCH_PACKAGES[@]}"
        ensure_test_locales
        ;;
    compare-setup)
        install_packages "${PACKAGES[@]}" "${BENCH_PACKAGES[@]}" "${COMPARE_PACKAGES[@]}"
        ensure_test_locales
        ;;
    package)
        install_packages "${PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
        build_package
        ;;
    package-test)
        test_setup
        install_packages "${PACKAGE_PACKAGES[@]}"
        build_package
        bash tests/package/test_package.sh dist/tovex_*.deb
        ;;
    sanitize)
        # Full stacks on malloc, so that tools/lsan.supp matches Qt's frames by name.
        test_setup
        BUILD_DIR=${SANITIZE_BUILD_DIR:-build-asan}
        CMAKE_ARGS="${CMAKE_ARGS:-} -DTOVEX_SANITIZE=address"
        build
        export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:fast_unwind_on_malloc=0:abort_on_error=1}
        export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tools/lsan.supp}
        export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
        bash tools/offline.sh ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)"
        ;;
    threads)
        # Only the programs whose code runs on several threads: the band encoder, the
        # renderer that drives it, and tovex-render converting several texts side by side
        # (its test starts the program: a fork after threads, which it execs at once).
        test_setup
        BUILD_DIR=${TSAN_BUILD_DIR:-build-tsan}
        cmake -S . -B "$BUILD_DIR" -G Ninja ${CMAKE_ARGS:-} -DTOVEX_SANITIZE=thread
        cmake --build "$BUILD_DIR" -j"$(nproc)" --target test_jpeg_band_encoder test_text_picture \
            tovex-render test_tovex_render
        export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:die_after_fork=0:suppressions=$PWD/tools/tsan.supp}
        bash tools/offline.sh ctest --test-dir "$BUILD_DIR" --output-on-failure \
            -R '^(test_jpeg_band_encoder|test_text_picture|test_tovex_render)$'
        ;;
    format)
        install_packages clang-format
        git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
        echo "every C++ file is formatted"
        ;;
    layers)
        bash tools/check-layers.sh
        ;;
    goldens)
        test_setup
        build
        mkdir -p tests/data/metafile
        QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bin/make_metafile_goldens" tests/data/metafile
        ;;
    metafile-reference)
        shift
        test_setup
        install_packages "${REFERENCE_PACKAGES[@]}"
        build
        exec bash tests/reference/metafile-reference.sh "$BUILD_DIR/bin/metafile_reference" "$@"
        ;;
    fuzz)
        shift
        test_setup
        install_packages "${FUZZ_PACKAGES[@]}"
        exec bash fuzz/run.sh "$@"
        ;;
    *)
        echo "usage: $0 run|test|build|bench-setup|compare-setup|package|package-test|install|uninstall|sanitize|threads|format|layers|goldens|metafile-reference|fuzz" >&2
        exit 2
        ;;
esac
