#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the ingredients of the picture tool (tools/pictures):
#   - the C++ libraries it draws with (cairo, librsvg, FreeType), from Debian;
#   - the fonts and the emoji artwork it draws text and icons with, from the npm registry,
#     into a folder that is never committed (default: build-pictures/pictures-ingredients).
# Usage: tools/pictures/setup.sh [INGREDIENTS_DIR]
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
dest="${1:-${ZINDARA_PICTURES_INGREDIENTS:-$root/build-pictures/pictures-ingredients}}"

debs=(libcairo2-dev librsvg2-dev libfreetype-dev pkg-config)
missing=()
for p in "${debs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# npm comes with Node.js; Debian's npm package only where no npm is present.
command -v npm >/dev/null 2>&1 || missing+=(npm)
if [ "${#missing[@]}" -gt 0 ]; then
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

# Exact versions, so that every run of the tool draws the same pixels.
npm_packages=(
    @fontsource/cinzel@5.3.0
    @fontsource/cinzel-decorative@5.3.0
    @fontsource/im-fell-english@5.3.0
    @discordapp/twemoji@16.0.1
)
mkdir -p "$dest"
if [ ! -f "$dest/package.json" ]; then
    printf '{ "name": "zindara-picture-ingredients", "private": true }\n' >"$dest/package.json"
fi
npm install --prefix "$dest" --no-audit --no-fund --ignore-scripts --save-exact "${npm_packages[@]}"
echo "ingredients installed in $dest"
