#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One entry point for players and developers:
#   ./build.sh run     install what is missing, build, start the game
#   ./build.sh test    install what is missing, build, run every test (also under sanitizers),
#                      build and lint the Debian package
#   ./build.sh bench   build and run the benchmarks
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc 2>/dev/null || echo 2)

configure() {  # build-dir, extra cmake arguments...
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}

# The window tests need a display; a machine without one gets a virtual one.
with_display() {
    if [[ -z "${DISPLAY:-}" ]] && command -v xvfb-run >/dev/null 2>&1; then
        xvfb-run -a -s "-screen 0 1024x768x24" "$@"
    else
        "$@"
    fi
}

case "${1:-run}" in
run)
    tools/install-deps.sh run
    configure build -DBUILD_TESTING=OFF -DZINDARA_BENCH=OFF
    ninja -C build zindara
    if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
        echo "Zindara needs a graphical desktop and none was found (DISPLAY is not set)." >&2
        echo "Without one, take screenshots with the replay tool instead, for example:" >&2
        echo "  ninja -C build zindara-replay && printf 'frames 200\\nshot board.png\\n' | build/tools/replay/zindara-replay --start practice" >&2
        exit 1
    fi
    exec build/zindara
    ;;
test)
    tools/install-deps.sh test
    # The resource makers are built too, so the tests can check that they redraw the committed
    # files byte for byte. Their fonts and artwork come from npm; without it those checks skip.
    if command -v npm >/dev/null 2>&1; then
        tools/pictures/setup.sh >/dev/null ||
            echo "warning: the picture tool's ingredients could not be installed; its redraw test will skip" >&2
    fi
    configure build -DBUILD_TESTING=ON -DZINDARA_TOOLS=ON -DZINDARA_WERROR=ON -DZINDARA_BENCH=ON
    ninja -C build -j "$jobs"
    with_display ctest --test-dir build --output-on-failure -j "$jobs"
    # The Debian package, built by dpkg-buildpackage from a copy of the tree and linted.
    tests/deb/check-package.sh build/deb
    configure build-asan -DBUILD_TESTING=ON -DZINDARA_SANITIZE=ON -DZINDARA_WERROR=ON -DZINDARA_BENCH=OFF
    ninja -C build-asan -j "$jobs"
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
        LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp" \
        with_display ctest --test-dir build-asan --output-on-failure -j "$jobs"
    # The settings reader and a board restored from any settings file, under libFuzzer (clang).
    tests/fuzz/run-fuzzers.sh build-fuzz
    ;;
bench)
    tools/install-deps.sh bench
    configure build -DZINDARA_BENCH=ON
    ninja -C build zindara-bench
    build/bench/zindara-bench "${@:2}"
    ;;
*)
    echo "usage: ./build.sh [run|test|bench]" >&2
    exit 2
    ;;
esac
