#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that Zindara needs, and only those that are missing. As root it
# calls apt-get directly, otherwise through sudo.
#   tools/install-deps.sh         building and running the game
#   tools/install-deps.sh bench   and the benchmarks
#   tools/install-deps.sh test    and everything the test command needs
#   tools/install-deps.sh web     and the browser edition's toolchain
set -euo pipefail

# Building and running the game: a player needs nothing else.
packages=(g++ cmake ninja-build pkg-config gettext po4a libsdl2-dev libsdl2-image-dev libxmp-dev libx11-dev libxext-dev)
case "${1:-run}" in
run) ;;
bench)
    packages+=(libbenchmark-dev libpixman-1-dev)
    ;;
test)
    packages+=(
        # the tests, the benchmarks (the test command builds them) and the fuzzers (clang)
        libgtest-dev libgmock-dev libbenchmark-dev libpixman-1-dev clang libclang-rt-14-dev
        xvfb xauth file desktop-file-utils appstream appstream-util
        # the resource makers in tools/, whose output the tests compare byte for byte
        libcairo2-dev librsvg2-dev libfreetype-dev zlib1g-dev libsndfile1-dev
        # the Debian package and its checks
        dpkg-dev debhelper fakeroot lintian
        # the browser edition and its tests (see web below)
        emscripten chromium chromium-driver python3-selenium
    )
    ;;
web)
    # The browser edition: its toolchain, and dpkg-dev to unpack the source package of its C
    # library.
    packages+=(emscripten dpkg-dev)
    ;;
*)
    echo "usage: $0 [run|bench|test|web]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -eq 0 ]]; then
    sudo=()
elif command -v sudo >/dev/null 2>&1; then
    sudo=(sudo)
else
    echo "Zindara needs these Debian packages, and installing them needs root: ${missing[*]}" >&2
    exit 1
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
