// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/TextPages.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "lang/Lettering.h"

namespace zindara {

namespace {

// Leading spaces (11 pixels) and s (3 pixels) place every line; an illustration line ("    sX")
// hangs 100 pixels down, so the lines below it stay empty.
constexpr std::array<const char*, 173> kHelpLines = {
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",  // 1 to 30
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    " PLAYERS MUST MATCH",   // 31
    " THE ITEMS ON SCREEN",  // 32
    " IN LINES OF THREE",    // 33
    " (OR MORE) ITEMS OF",   // 34
    " SAME TYPE.",           // 35
    "",
    "",                     // 36 to 37
    "     THEY CAN MATCH",  // 38
    "      HORIZONTALLY",   // 39
    "    sb",               // 40
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",                    // 41 to 48
    "     OR VERTICALLY",  // 49
    "    sa",              // 50
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",                    // 51 to 59
    " YOU MUST SWAP TWO",  // 60
    " CELLS IN ORDER TO",  // 61
    " MATCH THE CORRECT",  // 62
    " SEQUENCE.",          // 63
    "",
    "",                      // 64 to 65
    "    SELECT THE FIRST",  // 66
    "     CELL WITH YOUR",   // 67
    "        STYLUS",        // 68
    "    sc",                // 69
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",                     // 70 to 77
    "    THEN SELECT THE",  // 78
    "     SECOND CELL",     // 79
    "    sd",               // 80
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",                       // 81 to 88
    " SELECTED CELLS WILL",   // 89
    " BE SWAPPED. THREE OR",  // 90
    " MORE CONSECUTIVE",      // 91
    " ITEMS OF SAME TYPE",    // 92
    " WILL EXPLODE",          // 93
    "    se",                 // 94
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",                      // 95 to 102
    " CELLS WILL BACK TO",   // 103
    " THEIR ORIGINAL",       // 104
    " POSITION IF MOVE IS",  // 105
    " NOT VALID. YOU ARE",   // 106
    " ONLY ALLOWED TO",      // 107
    " MAKE A SWAP IF IT",    // 108
    " WILL RESULT IN",       // 109
    " ITEMS DESTROY!",       // 110
    "",
    "",                     // 111 to 112
    " WHEN SOME ITEMS",     // 113
    " ARE DESTROYED, THE",  // 114
    " FLOOR UNDER THEM",    // 115
    " WILL VANISH",         // 116
    "    sf",               // 117
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",                    // 118 to 125
    " WHEN ENTIRE FLOOR",  // 126
    " IS VANISHED THE",    // 127
    " LEVEL IS",           // 128
    " COMPLETED!",         // 129
    "",
    "",
    "",                    // 130 to 132
    " IN NORMAL MODE",     // 133
    " YOU MUST COMPLETE",  // 134
    " LEVEL BEFORE THE",   // 135
    " END OF GREEN",       // 136
    " TIMEBAR AT THE",     // 137
    " BOTTOM OF SCREEN",   // 138
    "    sh",              // 139
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",                  // 140 to 147
    " WHEN YOU MAKE",    // 148
    " POINTS YOU ALSO",  // 149
    " GAIN COMBO!",      // 150
    "    sg",            // 151
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",                       // 152 to 159
    " WHEN COMBO GAUGE",      // 160
    " IS FULL, A BONUS",      // 161
    " WILL APPEAR ON",        // 162
    " THE SCREEN.",           // 163
    " BONUS PIECES ARE",      // 164
    " NEUTRAL AND WILL",      // 165
    " EXPLODE WHEN YOU",      // 166
    " PLACE THEM NEAR",       // 167
    " TWO OR MORE ITEMS",     // 168
    " OF SAME TYPE.",         // 169
    " SEVERAL BONUSES ARE",   // 170
    " AVAILABLE AND EACH",    // 171
    " BONUS HAVE DIFFERENT",  // 172
    " EFFECT ON GAMEFIELD!",  // 173
};
// In the credits font b, c, g, x, m and j are role icons and l is the banner. Every part of the
// game was made by its own developers; the libraries and ingredients are named where they served,
// in the short form of the notices in CREDITS (which docs/PICTURES.md repeats).
constexpr std::array<const char*, 76> kCreditsLines = {
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",  // 1 to 25
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "     ZINDARA V1.2",      // 26
    "   ZINDARA DEVELOPERS",  // 27: the maker
    "     GPL 3 OR LATER",    // 28: the licence (the project has no web site)
    "",
    "",
    "",
    "",                       // 29 to 32
    "     bCREATED BY",       // 33
    "   ZINDARA DEVELOPERS",  // 34
    "",
    "",
    "",                       // 35 to 37
    "   cPROGRAMMED BY",      // 38
    "   ZINDARA DEVELOPERS",  // 39
    "",
    "",
    "",                       // 40 to 42
    "   sADDITIONAL CODING",  // 43
    "     SDL2, SDL2_IMAGE",  // 44
    "         LIBXMP",        // 45
    "",
    "",
    "",                         // 46 to 48
    "     gGRAPHIC BY",         // 49
    "   ZINDARA DEVELOPERS",    // 50
    "  CINZEL, IM FELL (OFL)",  // 51: the fonts of every picture
    " TWEMOJI: TWITTER CC-BY",  // 52: the emoji artwork (CC BY 4.0), changed
    "",
    "",
    "",                       // 53 to 55
    "     xSOUND BY",         // 56
    "   ZINDARA DEVELOPERS",  // 57
    "",
    "",
    "",                       // 58 to 60
    "   smINGAME MUSIC BY",   // 61
    "   ZINDARA DEVELOPERS",  // 62
    "   l",                   // 63
    "",
    "",
    "",                       // 64 to 66
    "   jBETATESTING BY",     // 67
    "   ZINDARA DEVELOPERS",  // 68
    "       GOOGLETEST",      // 69
    "   ADDRESSSANITIZER",    // 70
    "    THE REPLAY TOOL",    // 71
    "",
    "",
    "",                     // 72 to 74
    "     AVAILABLE ON",    // 75
    "     LINUX DESKTOPS",  // 76
};

}  // namespace

std::span<const char* const> helpLines() {
    return kHelpLines;
}
std::span<const char* const> creditsLines() {
    return kCreditsLines;
}

namespace {

constexpr int kLineHeight = 13;
constexpr int kHelpFirstOffset = 380;  // the first text line 10 pixels below the top
constexpr int kHelpLastLineY = 256;
// The help text ends left of the arrows (x 212), as the English page's widest line does.
constexpr int kHelpRight = 211;
constexpr int kHelpIndent = 11;  // one space
constexpr int kScreenWidth = 240;
constexpr int kCentre = 120;

// The help page's paragraphs. Every translation is in capitals (the fonts have no small letters)
// and is broken into lines by the game, at 200 pixels of the help font (about 18 letters); a word
// may not be wider than that. The illustrations stand between the paragraphs, in this order.
constexpr std::array<HelpParagraph, 15> kHelpParagraphs = {{
    {31, 35, false,
     // TRANSLATORS: help page, lines of at most 200 pixels (help font), capitals only.
     N_("PLAYERS MUST MATCH THE ITEMS ON SCREEN IN LINES OF THREE (OR MORE) ITEMS OF SAME "
        "TYPE.")},
    {38, 39, true,
     // TRANSLATORS: help page, centred lines of at most 200 pixels (help font), capitals only; a
     // caption centred above the picture of three items in a row.
     N_("THEY CAN MATCH HORIZONTALLY")},
    {49, 49, true,
     // TRANSLATORS: help page, centred lines of at most 200 pixels (help font), capitals only; a
     // caption centred above the picture of three items in a column.
     N_("OR VERTICALLY")},
    {60, 63, false,
     // TRANSLATORS: help page, lines of at most 200 pixels (help font), capitals only.
     N_("YOU MUST SWAP TWO CELLS IN ORDER TO MATCH THE CORRECT SEQUENCE.")},
    {66, 68, true,
     // TRANSLATORS: help page, centred lines of at most 200 pixels (help font), capitals only;
     // centred above a board with one cell framed.
     N_("SELECT THE FIRST CELL WITH YOUR STYLUS")},
    {78, 79, true,
     // TRANSLATORS: help page, centred lines of at most 200 pixels (help font), capitals only;
     // centred above a board with two neighbouring cells framed.
     N_("THEN SELECT THE SECOND CELL")},
    {89, 93, false,
     // TRANSLATORS: help page, lines of at most 200 pixels (help font), capitals only; above the
     // picture of exploding items.
     N_("SELECTED CELLS WILL BE SWAPPED. THREE OR MORE CONSECUTIVE ITEMS OF SAME TYPE WILL "
        "EXPLODE")},
    {103, 110, false,
     // TRANSLATORS: help page, lines of at most 200 pixels (help font), capitals only.
     N_("CELLS WILL BACK TO THEIR ORIGINAL POSITION IF MOVE IS NOT VALID. YOU ARE ONLY "
        "ALLOWED TO MAKE A SWAP IF IT WILL RESULT IN ITEMS DESTROY!")},
    {113, 116, false,
     // TRANSLATORS: help page, lines of at most 200 pixels (help font), capitals only; above a
     // board whose floor has partly vanished.
     N_("WHEN SOME ITEMS ARE DESTROYED, THE FLOOR UNDER THEM WILL VANISH")},
    {126, 129, false,
     // TRANSLATORS: help page, lines of at most 200 pixels (help font), capitals only.
     N_("WHEN ENTIRE FLOOR IS VANISHED THE LEVEL IS COMPLETED!")},
    {133, 138, false,
     // TRANSLATORS: help page, lines of at most 200 pixels (help font), capitals only; above the
     // picture of the time bar; NORMAL MODE is the menu's caption.
     N_("IN NORMAL MODE YOU MUST COMPLETE LEVEL BEFORE THE END OF GREEN TIMEBAR AT THE "
        "BOTTOM OF SCREEN")},
    {148, 150, false,
     // TRANSLATORS: help page, lines of at most 200 pixels (help font), capitals only; above the
     // picture of the combo gauge.
     N_("WHEN YOU MAKE POINTS YOU ALSO GAIN COMBO!")},
    {160, 163, false,
     // TRANSLATORS: help page, lines of at most 200 pixels (help font), capitals only.
     N_("WHEN COMBO GAUGE IS FULL, A BONUS WILL APPEAR ON THE SCREEN.")},
    {164, 169, false,
     // TRANSLATORS: help page, lines of at most 200 pixels (help font), capitals only.
     N_("BONUS PIECES ARE NEUTRAL AND WILL EXPLODE WHEN YOU PLACE THEM NEAR TWO OR MORE "
        "ITEMS OF SAME TYPE.")},
    {170, 173, false,
     // TRANSLATORS: help page, lines of at most 200 pixels (help font), capitals only.
     N_("SEVERAL BONUSES ARE AVAILABLE AND EACH BONUS HAVE DIFFERENT EFFECT ON GAMEFIELD!")},
}};

// The credits' words that are not names; a line of the roll whose text is one of them is shown
// translated, centred with its icon. Names of people, programs and fonts stay as they are.
constexpr std::array<const char*, 12> kCreditsWords = {
    // TRANSLATORS: credits, at most 240 pixels with its icon (credits font, about 20
    // capitals); a heading after the light-bulb icon.
    N_("CREATED BY"),
    // TRANSLATORS: credits, at most 240 pixels with its icon (credits font, about 20
    // capitals); a heading after the laptop icon.
    N_("PROGRAMMED BY"),
    // TRANSLATORS: credits, at most 240 pixels with its icon (credits font, about 20
    // capitals); a heading; the libraries follow.
    N_("ADDITIONAL CODING"),
    // TRANSLATORS: credits, at most 240 pixels with its icon (credits font, about 20
    // capitals); a heading after the paint-brush icon.
    N_("GRAPHIC BY"),
    // TRANSLATORS: credits, at most 240 pixels with its icon (credits font, about 20
    // capitals); a heading after the loudspeaker icon.
    N_("SOUND BY"),
    // TRANSLATORS: credits, at most 240 pixels with its icon (credits font, about 20
    // capitals); a heading after the guitar icon.
    N_("INGAME MUSIC BY"),
    // TRANSLATORS: credits, at most 240 pixels with its icon (credits font, about 20
    // capitals); a heading after the joystick icon.
    N_("BETATESTING BY"),
    // TRANSLATORS: credits, at most 240 pixels with its icon (credits font, about 20
    // capitals); the last heading, before LINUX DESKTOPS.
    N_("AVAILABLE ON"),
    // TRANSLATORS: credits, at most 240 pixels with its icon (credits font, about 20
    // capitals); the makers of the game, in place of a person's name.
    N_("ZINDARA DEVELOPERS"),
    // TRANSLATORS: credits, at most 240 pixels with its icon (credits font, about 20
    // capitals); our own program that plays the game by itself, among the testers.
    N_("THE REPLAY TOOL"),
    // TRANSLATORS: credits, at most 240 pixels with its icon (credits font, about 20
    // capitals); where the game runs, after AVAILABLE ON.
    N_("LINUX DESKTOPS"),
    // TRANSLATORS: credits, at most 240 pixels (credits font, about 20 capitals); the game's
    // licence, the GNU General Public License version 3 or any later version.
    N_("GPL 3 OR LATER"),
};

// TRANSLATORS: the title of a highscore table, after two spaces: at most 218 pixels (highscores
// font, about 18 capitals).
constexpr const char* kNormalScores = N_("NORMAL MODE SCORES");
// TRANSLATORS: the title of a highscore table, after two spaces: at most 218 pixels (highscores
// font, about 18 capitals).
constexpr const char* kPracticeScores = N_("PRACTICE MODE SCORES");
// TRANSLATORS: short for "level", before the level a highscore reached, as in "ANNE (LV.3)"; at
// most 4 capitals and signs.
constexpr const char* kLevel = N_("LV.");

int textWidth(std::string_view text, const GlyphTables& glyphs) {
    int width = 0;
    for (const char c : text) {
        width += glyphs.advance(static_cast<unsigned char>(c));
    }
    return width;
}

// Spaces and 3-pixel nudges that move a line right by about `pixels`, never more.
std::string indentBy(int pixels, const GlyphTables& glyphs) {
    const int space = std::max(glyphs.advance(' '), 1);
    const int nudge = std::max(glyphs.advance('s'), 1);
    pixels = std::max(pixels, 0);
    std::string out(static_cast<std::size_t>(pixels / space), ' ');
    out.append(static_cast<std::size_t>(pixels % space / nudge), 's');
    return out;
}

// The translation as font text, or nothing when it has none or the font lacks a letter.
std::optional<std::string> translated(const Translation& t, std::string_view english) {
    const auto text = t.catalogue->find(english);
    if (!text) {
        return std::nullopt;
    }
    return fontText(*text, t.language);
}

// Greedy breaking at spaces, and after the hyphen inside a word: every line within `width`
// pixels. Nothing when a piece alone is wider.
std::optional<std::vector<std::string>> breakLines(std::string_view text, int width,
                                                   const GlyphTables& glyphs) {
    std::vector<std::string> lines;
    std::string line;
    bool spaced = false;  // a space stands before the next piece
    while (!text.empty()) {
        if (text.front() == ' ') {
            text.remove_prefix(1);
            spaced = true;
            continue;
        }
        const std::size_t hyphen = text.find('-');
        const std::size_t end =
            std::min(text.find(' '), hyphen == std::string_view::npos ? hyphen : hyphen + 1);
        const std::string_view piece = text.substr(0, end);
        text.remove_prefix(piece.size());
        if (textWidth(piece, glyphs) > width) {
            return std::nullopt;
        }
        const std::string joined = line + (line.empty() || !spaced ? "" : " ") + std::string(piece);
        if (line.empty() || textWidth(joined, glyphs) <= width) {
            line = joined;
        } else {
            lines.push_back(line);
            line = std::string(piece);
        }
        spaced = false;
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

// As few lines as at `width`, but as even as they go: a caption centred over a picture reads
// better as two halves than as a line and a word.
std::optional<std::vector<std::string>> balancedLines(std::string_view text, int width,
                                                      const GlyphTables& glyphs) {
    auto best = breakLines(text, width, glyphs);
    while (best && width > 1) {
        auto narrower = breakLines(text, width - 1, glyphs);
        if (!narrower || narrower->size() != best->size()) {
            break;
        }
        best = std::move(narrower);
        --width;
    }
    return best;
}

// A line centred on the screen's middle, its pen kept from `left` to `right`.
std::string centred(std::string_view text, int left, int right, const GlyphTables& glyphs) {
    const int width = textWidth(text, glyphs);
    const int x = std::clamp(kCentre - width / 2, left, std::max(left, right - width));
    return indentBy(x, glyphs) + std::string(text);
}

std::vector<std::string> englishPage(std::span<const char* const> lines) {
    return std::vector<std::string>(lines.begin(), lines.end());
}

// The leading run of spaces and nudges of a credits line, its icon letters, and its words.
struct CreditsLine {
    std::string_view indent;
    std::string_view icons;
    std::string_view words;
};

CreditsLine splitCreditsLine(std::string_view line) {
    const std::size_t iconsAt = std::min(line.find_first_not_of(" s"), line.size());
    std::size_t wordsAt = iconsAt;
    while (wordsAt < line.size() && line[wordsAt] >= 'a' && line[wordsAt] <= 'z') {
        ++wordsAt;
    }
    return {line.substr(0, iconsAt), line.substr(iconsAt, wordsAt - iconsAt), line.substr(wordsAt)};
}

}  // namespace

std::vector<std::string> helpPage(const Translation* translation, const GlyphTables& glyphs) {
    if (translation == nullptr || translation->isEnglish()) {
        return englishPage(kHelpLines);
    }
    std::vector<std::string> page;
    int next = 1;  // the next English line to copy
    for (const HelpParagraph& p : kHelpParagraphs) {
        for (; next < p.first; ++next) {
            page.emplace_back(kHelpLines[static_cast<std::size_t>(next - 1)]);
        }
        next = p.last + 1;
        if (!translation->catalogue->find(p.text)) {
            page.insert(page.end(), kHelpLines.begin() + (p.first - 1),
                        kHelpLines.begin() + p.last);
            continue;
        }
        const auto text = translated(*translation, p.text);
        const int width = kHelpRight - kHelpIndent;
        const auto lines = !text       ? std::nullopt
                           : p.centred ? balancedLines(*text, width, glyphs)
                                       : breakLines(*text, width, glyphs);
        if (!lines) {
            return englishPage(kHelpLines);
        }
        for (const std::string& line : *lines) {
            page.push_back(p.centred ? centred(line, kHelpIndent, kHelpRight, glyphs)
                                     : indentBy(kHelpIndent, glyphs) + line);
        }
    }
    for (; next <= static_cast<int>(kHelpLines.size()); ++next) {
        page.emplace_back(kHelpLines[static_cast<std::size_t>(next - 1)]);
    }
    return page;
}

std::vector<std::string> creditsPage(const Translation* translation, const GlyphTables& glyphs) {
    if (translation == nullptr || translation->isEnglish()) {
        return englishPage(kCreditsLines);
    }
    std::vector<std::string> page;
    for (const char* english : kCreditsLines) {
        const CreditsLine line = splitCreditsLine(english);
        const bool known = std::find(kCreditsWords.begin(), kCreditsWords.end(), line.words) !=
                           kCreditsWords.end();
        if (!known || !translation->catalogue->find(line.words)) {
            page.emplace_back(english);
            continue;
        }
        const auto words = translated(*translation, line.words);
        const std::string shown = std::string(line.icons) + words.value_or("");
        if (!words || textWidth(shown, glyphs) > kScreenWidth) {
            return englishPage(kCreditsLines);
        }
        page.push_back(centred(shown, 0, kScreenWidth, glyphs));
    }
    return page;
}

HighscoreWords highscoreWords(const Translation* translation, const GlyphTables& glyphs) {
    const auto english = [] {
        return HighscoreWords{std::string("  ") + kNormalScores,
                              std::string("  ") + kPracticeScores, kLevel};
    };
    if (translation == nullptr || translation->isEnglish()) {
        return english();
    }
    const auto shown = [&](const char* message) {
        return translation->catalogue->find(message) ? translated(*translation, message)
                                                     : std::optional<std::string>(message);
    };
    const auto normal = shown(kNormalScores);
    const auto practice = shown(kPracticeScores);
    const auto level = shown(kLevel);
    const int titleRoom = kScreenWidth - 2 * glyphs.advance(' ');
    if (!normal || !practice || !level || textWidth(*normal, glyphs) > titleRoom ||
        textWidth(*practice, glyphs) > titleRoom) {
        return english();
    }
    return HighscoreWords{"  " + *normal, "  " + *practice, *level};
}

std::span<const HelpParagraph> helpParagraphs() {
    return kHelpParagraphs;
}

int helpScrollLimit(int lineCount) {
    return std::max(kHelpFirstOffset, (lineCount - 1) * kLineHeight - kHelpLastLineY);
}

std::vector<std::string_view> pageMessages() {
    std::vector<std::string_view> messages;
    for (const HelpParagraph& p : kHelpParagraphs) {
        messages.emplace_back(p.text);
    }
    messages.insert(messages.end(), kCreditsWords.begin(), kCreditsWords.end());
    messages.insert(messages.end(), {kNormalScores, kPracticeScores, kLevel});
    return messages;
}

}  // namespace zindara
