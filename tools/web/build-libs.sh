#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the C libraries the browser edition links (libxmp, for modules; WAVE files are read
# by our own platform/audio/WaveFile) as static WebAssembly libraries from Debian's source
# packages.
# The sources come through apt with a private state, so the machine's apt configuration and
# package lists stay as they are. Nothing is rebuilt when the prefix already holds a library
# built with the same options.
#   tools/web/build-libs.sh PREFIX        (headers in PREFIX/include, libraries in PREFIX/lib)
set -euo pipefail
prefix=$(mkdir -p "$1" && cd "$1" && pwd)
work="$prefix/work"
mkdir -p "$work"
jobs=$(nproc 2>/dev/null || echo 2)
# Emscripten's node tools need Debian's acorn when the node on the PATH is not Debian's own.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

# package, library file, its own build's options (autotools' configure, or CMake where the
# source package has no configure script), and for libxmp the module loaders it keeps. The game
# plays ProTracker modules alone: without the other formats' loaders, the packers' and
# ProWizard's, zindara.wasm is 0.2 MiB smaller, and the mod loader and the player are the same
# code, so every module renders the same samples.
packages=(
    "libxmp|libxmp.a|--disable-shared --enable-static --disable-depackers --disable-prowizard|mod"
)

apt_state="$work/apt"
apt_options=()
fetched_lists=false
private_apt() {
    if [[ ${#apt_options[@]} -eq 0 ]]; then
        mkdir -p "$apt_state"/sources "$apt_state"/lists/partial "$apt_state"/cache/archives/partial
        printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
            >"$apt_state"/sources/debian-src.sources
        apt_options=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_state/sources"
            -o "Dir::State::Lists=$apt_state/lists" -o "Dir::Cache=$apt_state/cache")
    fi
    if ! $fetched_lists; then
        apt-get "${apt_options[@]}" -qq update
        fetched_lists=true
    fi
}

for entry in "${packages[@]}"; do
    IFS='|' read -r package library arguments loaders <<<"$entry"
    stamp="$prefix/lib/$library.options"
    if [[ -f "$prefix/lib/$library" && "$(cat "$stamp" 2>/dev/null)" == "$entry" ]]; then
        continue
    fi
    source_dir=$(find "$work" -maxdepth 1 -type d -name "$package-[0-9]*" 2>/dev/null | head -n 1)
    if [[ -z "$source_dir" ]]; then
        private_apt
        (cd "$work" && apt-get "${apt_options[@]}" -qq source --download-only "$package" &&
            dpkg-source -x --no-check "$(ls -t "$package"_*.dsc | head -n 1)" >/dev/null)
        source_dir=$(find "$work" -maxdepth 1 -type d -name "$package-[0-9]*" | head -n 1)
    fi
    echo "build-libs: building $package for WebAssembly"
    (
        cd "$source_dir"
        if [[ -n "$loaders" ]]; then
            # libxmp tries every loader in its table; the others go from the table, and so from
            # the link.
            keep=$(sed 's/[^a-z0-9]\+/\\|/g' <<<"$loaders")
            sed -i "/^const struct format_loader \*const format_loaders/,/^};/{/^\t&libxmp_loader_/{/&libxmp_loader_\($keep\),/!d}}" \
                src/format.c
            kept=$(sed -n '/^const struct format_loader \*const format_loaders/,/^};/p' src/format.c |
                grep -c '^.&libxmp_loader_')
            if [[ $kept -ne $(wc -w <<<"$loaders") ]]; then
                echo "build-libs: $package's loader table is not as expected in src/format.c" >&2
                exit 1
            fi
        fi
        if [[ -f Makefile ]]; then
            emmake make distclean >/dev/null 2>&1 || true
        fi
        if [[ -x configure ]]; then
            # shellcheck disable=SC2086
            emconfigure ./configure --host=wasm32-unknown-emscripten --prefix="$prefix" $arguments \
                CFLAGS="-O2" >"$work/$package-configure.log" 2>&1
            emmake make -j"$jobs" >"$work/$package-make.log" 2>&1
            emmake make install >"$work/$package-install.log" 2>&1
        else
            # shellcheck disable=SC2086
            emcmake cmake -S . -B wasm-build -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
                -DCMAKE_INSTALL_LIBDIR=lib $arguments >"$work/$package-configure.log" 2>&1
            cmake --build wasm-build -j"$jobs" >"$work/$package-make.log" 2>&1
            cmake --install wasm-build >"$work/$package-install.log" 2>&1
        fi
    ) || {
        echo "build-libs: $package failed; see $work/$package-*.log" >&2
        exit 1
    }
    printf '%s' "$entry" >"$stamp"
done
