#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the translated man pages against the English one:
#   - man --warnings (as lintian runs it) reports nothing, and lexgrog reads a whatis line
#     "zindara - ..." from the NAME section, for every page;
#   - each translation has the English page's sections, its title and version, its synopsis
#     and the tags of OPTIONS, FILES and ENVIRONMENT word for word (options, paths and
#     variables are not translated), and every option the English page names;
#   - its NAME line is translated.
#   check_man_pages.py ENGLISH_PAGE LANGUAGE=PAGE...
import os
import re
import subprocess
import sys

# The sections whose tags (and, for the synopsis, every word) stay as the English page has them.
KEPT_SECTIONS = ("SYNOPSIS", "OPTIONS", "FILES", "ENVIRONMENT")


def troff_text(line):
    """The text a line shows: a font macro's arguments (alternating ones joined), escapes read."""
    macro = re.match(r"^\.(B|I|BR|RB|BI|IB|IR|RI)\s+(.*)$", line)
    if macro:
        args = [a[1:-1] if a.startswith('"') else a for a in re.findall(r'"[^"]*"|\S+', macro.group(2))]
        line = ("" if len(macro.group(1)) == 2 else " ").join(args)
    line = re.sub(r"\\f[BIRP]|\\f\[[A-Z]*\]", "", line)
    return line.replace("\\-", "-").replace("\\(mu", "×")


def parse(path):
    """The page's title arguments, and its sections as (heading, text lines, tags of .TP)."""
    with open(path, encoding="utf-8") as f:
        lines = [l.rstrip("\n") for l in f if not l.startswith('.\\"')]
    title, sections = None, []
    for i, line in enumerate(lines):
        if line.startswith(".TH "):
            title = [a.strip('"') for a in re.findall(r'"[^"]*"|\S+', line[4:])]
        elif line.startswith(".SH "):
            sections.append((line[4:].strip('"'), [], []))
        elif sections:
            if line == ".TP" or line.startswith(".TP "):
                sections[-1][2].append(troff_text(lines[i + 1]))
            elif not re.match(r"^\.(br|PP|TP|P|LP)\b", line):
                sections[-1][1].append(troff_text(line))
    return title, sections


def options(sections):
    return {m for _, text, tags in sections for line in text + tags
            for m in re.findall(r"(?<![\w-])--?[A-Za-z][\w-]*", line)}


def tool_findings(path):
    found = []
    env = dict(os.environ, LC_ALL="C.UTF-8", MANROFFSEQ="", MANWIDTH="80")
    man = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", path],
                         env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if man.returncode != 0 or man.stderr:
        found.append(f"man --warnings ({man.returncode}): {man.stderr.strip()}")
    whatis = subprocess.run(["lexgrog", path], env=env, capture_output=True, text=True)
    if whatis.returncode != 0 or '"zindara - ' not in whatis.stdout:
        found.append(f"lexgrog finds no whatis line 'zindara - ...': {whatis.stdout.strip()}")
    return found


def main(argv):
    if len(argv) < 3:
        print(f"usage: {argv[0]} ENGLISH_PAGE LANGUAGE=PAGE...", file=sys.stderr)
        return 2
    english_title, english = parse(argv[1])
    headings = [h for h, _, _ in english]
    failures = [f"{argv[1]}: {f}" for f in tool_findings(argv[1])]
    for pair in argv[2:]:
        language, path = pair.split("=", 1)
        found = tool_findings(path)
        title, sections = parse(path)
        if title is None or title[:2] != english_title[:2] or title[3:4] != english_title[3:4]:
            found.append(f"title {title} is not {english_title[:2]} with '{english_title[3]}'")
        if len(sections) != len(english):
            found.append(f"{len(sections)} sections instead of the English {len(english)}")
        else:
            for (heading, text, tags), (_, own_text, own_tags) in zip(english, sections):
                if heading == "SYNOPSIS" and " ".join(own_text) != " ".join(text):
                    found.append(f"the synopsis reads '{' '.join(own_text)}', not '{' '.join(text)}'")
                if heading in KEPT_SECTIONS and own_tags != tags:
                    found.append(f"{heading} has the tags {own_tags}, not {tags}")
            name = headings.index("NAME")
            own_name = " ".join(sections[name][1])
            if not own_name.startswith("zindara - ") or own_name == " ".join(english[name][1]):
                found.append(f"the NAME line '{own_name}' is not a translated 'zindara - ...'")
        missing = options(english) - options(sections)
        if missing:
            found.append(f"lacks the options {sorted(missing)}")
        failures += [f"{language} ({path}): {f}" for f in found]
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
