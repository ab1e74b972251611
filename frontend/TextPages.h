// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/TextScroller.h"
#include "lang/Catalogue.h"

namespace zindara {

// The help page, 173 lines in the help font: rules in capitals with illustrations a..h.
std::span<const char* const> helpLines();
// The credits roll, 76 lines in the credits font.
std::span<const char* const> creditsLines();

// The pages in the player's language, measured with the glyphs of the font they are set in.
// English (or a null translation) gives the lines above. Another language's paragraphs are
// broken to the page's width, with the illustrations and the empty lines below them where the
// English page has them; a page whose words the font cannot show, or that would not fit, stays
// English, so a player never sees a missing letter or a cut line.
std::vector<std::string> helpPage(const Translation* translation, const GlyphTables& glyphs);
std::vector<std::string> creditsPage(const Translation* translation, const GlyphTables& glyphs);

// The highscores screen's words, as font text.
struct HighscoreWords {
    std::string normalTitle;    // "  NORMAL MODE SCORES"
    std::string practiceTitle;  // "  PRACTICE MODE SCORES"
    std::string level;          // "LV." before a place's level
};
HighscoreWords highscoreWords(const Translation* translation, const GlyphTables& glyphs);

// A paragraph of the English help page: its lines (counted from 1) and its words, the message
// that the translations carry. Centred ones stand as captions above an illustration.
struct HelpParagraph {
    int first;
    int last;
    bool centred;
    const char* text;
};
std::span<const HelpParagraph> helpParagraphs();

// The help offset that shows a page's last line at the bottom of its scroll range (y = 256): 1980
// for the English page's 173 lines.
int helpScrollLimit(int lineCount);

// Every message of the pages, in the order of the template; for the catalogue's tests.
std::vector<std::string_view> pageMessages();

}  // namespace zindara
