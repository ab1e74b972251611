#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One entry point for players and developers:
#   ./build.sh run     install what is missing, build, start the game
#   ./build.sh test    install what is missing, build, run every test (also under sanitizers),
#                      build and lint the Debian package
#   ./build.sh bench   build and run the benchmarks
#   ./build.sh web     install what is missing, build the browser edition into build-web/site/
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
        # -noreset: a server that resets when its last client leaves refuses the next one for a
        # moment, and the window tests open and close the display one after another.
        xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$@"
    else
        "$@"
    fi
}

# The browser edition: its C libraries from Debian's source packages (built once, kept in
# build-web/libs), then the game with emscripten into build-web/site/.
build_web() {
    # Emscripten's node tools need Debian's acorn when the node on the PATH is not Debian's own.
    export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
    tools/web/build-libs.sh build-web/libs
    emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
        -DZINDARA_WEB_LIBS="$PWD/build-web/libs" >/dev/null
    ninja -C build-web -j "$jobs"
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
    # Everything a test may want is installed above, and the command runs as root (apt needs it),
    # so a test that still finds its want unmet fails here rather than skipping (tests/support).
    export ZINDARA_TESTS_PROVIDED=1
    # The resource makers are built too, so the tests can check that they redraw the committed
    # files byte for byte. The picture tool's fonts and artwork come from the npm registry,
    # pinned by version and hash, into the build folder; without them the test command fails.
    pictures_ingredients="$PWD/build/pictures-ingredients"
    if ! tools/pictures/setup.sh "$pictures_ingredients" >/dev/null; then
        echo "error: the picture tool's fonts and artwork could not be installed (above), so" \
            "its redraw test cannot run" >&2
        exit 1
    fi
    # The browser edition first, so the normal build's tests include the browser tests.
    build_web
    configure build -DBUILD_TESTING=ON -DZINDARA_TOOLS=ON -DZINDARA_WERROR=ON -DZINDARA_BENCH=ON \
        -DZINDARA_PICTURES_INGREDIENTS="$pictures_ingredients" -DZINDARA_PICTURES_REQUIRED=ON
    ninja -C build -j "$jobs"
    with_display ctest --test-dir build --output-on-failure -j "$jobs"
    # The Debian package, built by dpkg-buildpackage from a copy of the tree and linted.
    tests/deb/check-package.sh build/deb
    configure build-asan -DBUILD_TESTING=ON -DZINDARA_SANITIZE=ON -DZINDARA_WERROR=ON -DZINDARA_BENCH=OFF
    ninja -C build-asan -j "$jobs"
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
        LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp" \
        with_display ctest --test-dir build-asan --output-on-failure -j "$jobs"
    # The settings reader, a board restored from any settings file, the catalogue reader and the
    # browser's WAVE reader, under libFuzzer (clang).
    tests/fuzz/run-fuzzers.sh build-fuzz
    ;;
bench)
    tools/install-deps.sh bench
    configure build -DZINDARA_BENCH=ON
    ninja -C build zindara-bench
    build/bench/zindara-bench "${@:2}"
    ;;
web)
    tools/install-deps.sh web
    build_web
    echo "The browser edition is in build-web/site/. Serve it and open it, for example:"
    echo "  (cd build-web/site && python3 -m http.server 8000 --bind 127.0.0.1)"
    echo "  then http://127.0.0.1:8000/ in a browser."
    ;;
*)
    echo "usage: ./build.sh [run|test|bench|web]" >&2
    exit 2
    ;;
esac
