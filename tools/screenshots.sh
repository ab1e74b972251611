#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Redraws the README's screenshots with the replay tool: ./tools/screenshots.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
replay=${1:-build}/tools/replay/zindara-replay
out=docs/screenshots
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# The front end: title, menu and each sub-screen.
# English whatever the locale says: the README shows these beside its English text.
"$replay" --language en --settings "$work/front.dat" <<EOS
frames 570
shot $out/title.png
tap 70 278
frames 50
shot $out/menu.png
tap 120 143
frames 40
shot $out/highscores.png
tap 195 308
frames 80
tap 120 189
frames 40
shot $out/help.png
tap 120 308
frames 80
tap 120 263
frames 300
shot $out/credits.png
tap 10 10
frames 80
tap 210 300
frames 5
shot $out/chest.png
EOS

# A board in play, and one a few levels on.
"$replay" --language en --settings "$work/board.dat" <<EOS
play 1500
shot $out/board.png
play 6000
shot $out/board-later.png
EOS
# The text screens in three other languages, over highscores that autoplay has earned.
"$replay" --language en --settings "$work/scores.dat" <<EOS >/dev/null
play 100000
EOS
for language in de ru pl; do
    cp "$work/scores.dat" "$work/$language.dat"
    "$replay" --language "$language" --settings "$work/$language.dat" <<EOS
frames 570
tap 70 278
frames 50
tap 120 143
frames 60
shot $out/highscores-$language.png
tap 195 308
frames 80
tap 120 189
frames 40
shot $out/help-$language.png
tap 120 308
frames 80
tap 120 263
frames 640
shot $out/credits-$language.png
EOS
done
echo "screenshots written to $out/"
