#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The browser's libxmp (built by tools/web/build-libs.sh with only the loaders the game needs)
# renders every module of the game to the very samples the desktop's libxmp gives.
#   same_modules_test.sh WEB_LIBS MODULE_DIGESTS.c MODULE...
set -euo pipefail
libs=$1
source=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
# shellcheck disable=SC2046
cc -O2 -o "$work/native" "$source" $(pkg-config --cflags --libs libxmp)
emcc -O2 -I"$libs/include" -o "$work/web.js" "$source" "$libs/lib/libxmp.a" -sENVIRONMENT=node \
    -sNODERAWFS=1 -sSINGLE_FILE=1 -sALLOW_MEMORY_GROWTH=1
"$work/native" "$@" >"$work/native.txt"
node "$work/web.js" "$@" >"$work/web.txt"
cat "$work/web.txt"
diff -u "$work/native.txt" "$work/web.txt"
