#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package as a packager would, from a copy of the tracked files (so it works
# from a clean clone and leaves the work tree as it was), and checks it:
#   - dpkg-buildpackage -us -uc -b succeeds;
#   - lintian --pedantic reports nothing at all (every tag it may show for a reason is
#     overridden in debian/zindara.lintian-overrides, with that reason);
#   - the package holds the game in /usr/games, its helper in /usr/libexec/zindara, the man page
#     in English and in every language of po/LINGUAS, and has no maintainer scripts (nothing
#     runs for anyone's home when it is installed or removed);
#   - the game, its helper and the library are built with the distribution's hardening flags.
# The package, the build log and lintian's report are kept in OUT_DIR.
#   tests/deb/check-package.sh OUT_DIR
set -euo pipefail

if [[ $# -ne 1 ]]; then
    echo "usage: $0 OUT_DIR" >&2
    exit 2
fi
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
for tool in dpkg-buildpackage dh lintian fakeroot dpkg-deb; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "check-package: $tool is missing (tools/install-deps.sh test installs it)" >&2
        exit 1
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
tree="$work/zindara-$version"
mkdir "$tree"
# The files a clone has (tracked ones, with their changes in the work tree, and new ones not
# yet added); nothing that git ignores, such as build folders.
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard | while IFS= read -r -d '' f; do
        [[ -e "$f" ]] && printf '%s\0' "$f"
    done) | tar -C "$source_dir" --null -T - -cf - | tar -C "$tree" -xf -
else
    tar -C "$source_dir" --exclude='./build*' -cf - . | tar -C "$tree" -xf -
fi

rm -f "$out"/*.deb "$out"/*.buildinfo "$out"/*.changes
jobs=$(nproc 2>/dev/null || echo 2)
echo "check-package: building zindara $version"
if ! (cd "$tree" && DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -us -uc -b) \
    >"$out/build.log" 2>&1; then
    tail -n 40 "$out/build.log" | cut -c1-300 >&2
    echo "check-package: dpkg-buildpackage failed (log: $out/build.log)" >&2
    exit 1
fi
cp "$work"/*.deb "$work"/*.buildinfo "$work"/*.changes "$out/"
deb=$(ls "$out"/zindara_"$version"_*.deb)

failed=0
fail() {
    echo "check-package: $*" >&2
    failed=1
}

# Everything lintian says, informational and pedantic tags included, counts.
# (Its note that it runs as root is no finding.)
lintian --pedantic --display-info --fail-on none "$out"/zindara_"$version"_*.changes 2>&1 |
    grep -v "^running with root privileges is not recommended!$" >"$out/lintian.txt" || true
if [[ -s "$out/lintian.txt" ]]; then
    cat "$out/lintian.txt" >&2
    fail "lintian --pedantic has something to say (above)"
fi

listing=$(dpkg-deb -c "$deb" | awk '{print $6}')
for file in ./usr/games/zindara ./usr/libexec/zindara/zindara-setup-run \
    ./usr/libexec/zindara/libzindara-setup.so ./usr/share/applications/org.zindara.zindara.desktop \
    ./usr/share/metainfo/org.zindara.zindara.metainfo.xml ./usr/share/man/man6/zindara.6.gz \
    ./usr/share/icons/hicolor/scalable/apps/zindara.svg ./usr/share/doc/zindara/copyright \
    ./usr/share/doc/zindara/CREDITS; do
    grep -qxF "$file" <<<"$listing" || fail "$deb lacks $file"
done
# The man page in every language of po/LINGUAS.
while read -r language; do
    [[ "$language" =~ ^[A-Za-z] ]] || continue
    file=./usr/share/man/$language/man6/zindara.6.gz
    grep -qxF "$file" <<<"$listing" || fail "$deb lacks $file"
done <"$source_dir/po/LINGUAS"
dpkg-deb -e "$deb" "$work/control"
for script in preinst postinst prerm postrm config; do
    [[ -e "$work/control/$script" ]] && fail "$deb has a $script script"
done

# Hardening, read from the binaries: PIE, full RELRO (BIND_NOW), the stack protector and
# _FORTIFY_SOURCE's checked functions where the code calls one.
dpkg-deb -x "$deb" "$work/root"
for elf in usr/games/zindara usr/libexec/zindara/zindara-setup-run \
    usr/libexec/zindara/libzindara-setup.so; do
    headers=$(readelf -W -h -l -d "$work/root/$elf")
    symbols=$(readelf -W --dyn-syms "$work/root/$elf")
    grep -q "GNU_RELRO" <<<"$headers" || fail "$elf has no RELRO"
    grep -Eq "BIND_NOW|FLAGS_1.*NOW" <<<"$headers" || fail "$elf is not linked with BIND_NOW"
    if [[ $elf != *.so ]]; then
        grep -Eq "Type: +DYN" <<<"$headers" || fail "$elf is not a position-independent executable"
    fi
    grep -q "__stack_chk_fail" <<<"$symbols" || fail "$elf has no stack protector"
done
grep -q "_chk@" <<<"$(readelf -W --dyn-syms "$work/root/usr/games/zindara")" ||
    fail "usr/games/zindara calls no checked (_FORTIFY_SOURCE) function"
grep -q -- "-D_FORTIFY_SOURCE=2" "$out/build.log" || fail "the build did not use -D_FORTIFY_SOURCE"

if [[ $failed -ne 0 ]]; then
    exit 1
fi
echo "check-package: $deb built, lintian --pedantic clean, hardened"
