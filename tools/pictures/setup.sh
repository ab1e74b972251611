#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the ingredients of the picture tool (tools/pictures):
#   - the C++ libraries it draws with (cairo, librsvg, FreeType), from Debian;
#   - the fonts and the emoji artwork it draws text and icons with, from the npm registry,
#     into a folder that is never committed (default: build-pictures/pictures-ingredients).
# The npm packages are the ones of tools/pictures/ingredients/package-lock.json, each pinned by
# its exact version and integrity hash (`npm ci` refuses a download that differs), so every run
# of the tool draws the same pixels. A folder that already holds that lockfile's install is
# left as it is, so a second run needs no registry.
# Usage: tools/pictures/setup.sh [INGREDIENTS_DIR]     (exit status 1 when anything failed)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
dest="${1:-${ZINDARA_PICTURES_INGREDIENTS:-$root/build-pictures/pictures-ingredients}}"
lock="$here/ingredients/package-lock.json"

fail() {
    echo "tools/pictures/setup.sh: $*" >&2
    exit 1
}

debs=(libcairo2-dev librsvg2-dev libfreetype-dev zlib1g-dev pkg-config)
missing=()
for p in "${debs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# npm comes with Node.js; Debian's npm package only where no npm is present.
command -v npm >/dev/null 2>&1 || missing+=(npm)
if [ "${#missing[@]}" -gt 0 ]; then
    sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null 2>&1 || fail "installing ${missing[*]} needs root"
        sudo=(sudo)
    fi
    { "${sudo[@]}" apt-get update &&
        DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends \
            "${missing[@]}"; } || fail "could not install ${missing[*]} from Debian"
fi

mkdir -p "$dest"
if cmp -s "$lock" "$dest/package-lock.json" && [ -f "$dest/node_modules/.package-lock.json" ]; then
    echo "ingredients already installed in $dest"
    exit 0
fi
cp "$here/ingredients/package.json" "$lock" "$dest/"
if ! npm ci --prefix "$dest" --no-audit --no-fund --ignore-scripts; then
    rm -f "$dest/package-lock.json"
    fail "npm could not install the fonts and artwork of $lock into $dest" \
        "(is the npm registry reachable, $(npm config get registry 2>/dev/null || echo '?')?)"
fi
echo "ingredients installed in $dest"
