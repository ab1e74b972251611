// SPDX-License-Identifier: GPL-3.0-or-later
// The lettering of the board's pictures in every language: the mixed letters of Canvas.h, each
// text's face with its own family, so a translation keeps the look of the English words.

#include <string>
#include <vector>

#include "Art.h"

namespace pictures {

namespace {

// Forum's one weight next to a Black face: thickened by a stroke this wide at 15 pixels.
constexpr double kForumBoldAt15 = 0.95;
// The slant and the stroke that give Forum's upright letters the hand of IM Fell's italic.
constexpr Hand kBoardHand{0.22, 0.4};

MixedFaces familyOf(Face f, double size) {
    const Face ext = f == Face::DecoBlack ? Face::DecoBlackExt : Face::CinzelBlackExt;
    return MixedFaces{f, ext, kForumBoldAt15 * size / 15};
}

}  // namespace

double wordsPathCentred(cairo_t* cr, Face f, double size, const std::string& text, double cx,
                        double cy, double maxWidth, bool mixed) {
    if (!mixed) {
        textPathCentred(cr, f, size, text, cx, cy, maxWidth);
        return 0.0;
    }
    if (f == Face::FellItalic) {
        // The whole text in one hand: IM Fell's where it has every letter, else Forum's.
        return handTextPathCentred(cr, f, size, text, cx, cy, maxWidth, kBoardHand);
    }
    return mixedTextPathCentred(cr, size, text, cx, cy, maxWidth, familyOf(f, size),
                                Centring::kCapitalMetrics);
}

void fancyWords(cairo_t* cr, Face f, double size, const std::string& text, double cx, double cy,
                Rgb top, Rgb bottom, Rgb outline, double outlineWidth, double maxWidth,
                bool mixed) {
    if (!mixed) {
        fancyText(cr, f, size, text, cx, cy, top, bottom, outline, outlineWidth, maxWidth);
        return;
    }
    fancyMixedText(cr, size, text, cx, cy, top, bottom, outline, outlineWidth, maxWidth,
                   familyOf(f, size), Centring::kCapitalMetrics);
}

std::vector<std::string> wordLines(const std::string& text, std::size_t places) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? end : end - start);
        if (lines.size() == places && places > 0) {
            lines.back() += " " + line;  // more lines than places: the last place takes them
        } else {
            lines.push_back(line);
        }
        if (end == std::string::npos) {
            return lines;
        }
        start = end + 1;
    }
}

}  // namespace pictures
