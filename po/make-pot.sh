#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the translations' template po/zindara.pot from the sources named in po/POTFILES.
#   po/make-pot.sh            rewrites po/zindara.pot and brings every po/LANG.po up to it
#   po/make-pot.sh --check    only says whether the committed template is current and every
#                             catalogue passes msgfmt's checks and holds every message (exit 1)
# The template has no creation date and names files without line numbers, so it changes only
# when a message or its translator comment does.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t sources < <(grep -v '^#' po/POTFILES | grep .)
fresh=$(mktemp)
errors=$(mktemp)
trap 'rm -f "$fresh" "$errors"' EXIT
# The template's header names no address for reports, and xgettext's warning about it is dropped.
# The desktop entry, the AppStream template and the page's script are read each as its own
# language (the metainfo with the rules in packaging/its/, which msgfmt merges by) and follow the
# C++ sources' messages;
# the man page's paragraphs, headings and table rows come from po4a, which the build translates
# the page with.
code=() others=() pages=()
for source in "${sources[@]}"; do
    case "$source" in
    *.desktop) others+=("--language=Desktop $source") ;;
    *.metainfo.xml.in) others+=("--its=packaging/its/zindara-metainfo.its $source") ;;
    *.[1-9].in) pages+=("$source") ;;
    *.js) others+=("--language=JavaScript $source") ;;
    *) code+=("$source") ;;
    esac
done
parts=("$fresh.code")
trap 'rm -f "$fresh" "$errors" "$fresh".*' EXIT
xgettext --language=C++ --from-code=UTF-8 --keyword= --keyword=N_ \
    --add-comments=TRANSLATORS: --add-location=file --sort-by-file \
    --package-name=zindara --copyright-holder="the Zindara developers" \
    --msgid-bugs-address="" \
    -o "${parts[0]}" "${code[@]}" 2>"$errors"
for ((i = 0; i < ${#others[@]}; ++i)); do
    read -r how source <<<"${others[i]}"
    parts+=("$fresh.$i")
    # A script's messages are marked N_('...') as the C++ sources' are.
    keywords=()
    [[ "$how" == --language=JavaScript ]] && keywords=(--keyword= --keyword=N_)
    xgettext "$how" "${keywords[@]}" --from-code=UTF-8 --add-comments=TRANSLATORS: \
        --add-location=file --omit-header -o "${parts[-1]}" "$source" 2>>"$errors"
done
if [[ ${#pages[@]} -gt 0 ]] && ! command -v po4a-updatepo >/dev/null; then
    echo "po/make-pot.sh: po4a-updatepo is missing (package po4a, which tools/install-deps.sh installs)" >&2
    exit 1
fi
for ((i = 0; i < ${#pages[@]}; ++i)); do
    parts+=("$fresh.page$i")
    po4a-updatepo --format man --master "${pages[i]}" --master-charset UTF-8 --porefs file \
        --po "${parts[-1]}" >/dev/null 2>>"$errors"
    # po4a keeps the space after the troff comment's quote mark; xgettext's comments have none.
    # The page's messages have their own context, so that a heading such as NAME is translated
    # apart from the game's word (the build takes the context off again for po4a).
    awk '/^#\.  / { sub(/^#\.  /, "#. ") } /^msgid / && seen++ { print "msgctxt \"man page\"" } { print }' \
        "${parts[-1]}" >"${parts[-1]}.ctx"
    mv "${parts[-1]}.ctx" "${parts[-1]}"
done
# msgcat merges a message that two files share; it wants a real charset while it does, and the
# template gets back the placeholder that translators' tools expect.
sed -i 's/charset=CHARSET/charset=UTF-8/' "${parts[0]}"
msgcat --use-first --add-location=file -o - "${parts[@]}" 2>>"$errors" |
    sed -e '/^"POT-Creation-Date:/d' -e "1s/.*/# The words that Zindara's players read./" \
        -e '2s/YEAR/2026/' -e 's/^"Content-Type: text\/plain; charset=UTF-8\\n"$/"Content-Type: text\/plain; charset=CHARSET\\n"/' >"$fresh"
grep -v -e "msgid-bugs-address" -e "Makevars" -e "MSGID_BUGS_ADDRESS" -e "command line option" \
    -e "po4a-updatepo is deprecated" \
    "$errors" >&2 || true

if [[ "${1:-}" == --check ]]; then
    status=0
    if ! cmp -s "$fresh" po/zindara.pot; then
        echo "po/zindara.pot is not what the sources give: run po/make-pot.sh" >&2
        diff -u po/zindara.pot "$fresh" >&2 || true
        status=1
    fi
    while read -r language; do
        [[ "$language" =~ ^[A-Za-z] ]] || continue
        if ! msgfmt --check --statistics -o /dev/null "po/$language.po" 2>"$errors"; then
            cat "$errors" >&2
            status=1
        # Every message translated, none fuzzy, none left over from an older template.
        elif ! grep -q "^[0-9]* translated messages\.$" "$errors"; then
            echo "po/$language.po: $(cat "$errors")" >&2
            status=1
        elif ! msgcmp --use-untranslated "po/$language.po" po/zindara.pot; then
            status=1
        fi
    done <po/LINGUAS
    exit $status
fi

mv "$fresh" po/zindara.pot
trap 'rm -f "$errors"' EXIT
while read -r language; do
    [[ "$language" =~ ^[A-Za-z] ]] || continue
    msgmerge --quiet --update --backup=none --no-fuzzy-matching --add-location=file \
        "po/$language.po" po/zindara.pot
done <po/LINGUAS
