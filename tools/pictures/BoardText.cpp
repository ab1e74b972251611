// SPDX-License-Identifier: GPL-3.0-or-later
// The lettering of the board's pictures in every language: each letter from the first face of
// its picture's family that has it, so a translation keeps the look of the English words.

#include <cstdio>
#include <string>
#include <vector>

#include "Art.h"

namespace pictures {

namespace {

// Forum's one weight next to a Black face: thickened by a stroke this wide at 15 pixels.
constexpr double kForumBoldAt15 = 0.95;
// The slant and the stroke that give Forum's upright letters the hand of IM Fell's italic.
constexpr double kHandSlant = 0.22;
constexpr double kHandBold = 0.4;

bool gLetterMissing = false;

struct Letter {
    char32_t code;
    std::string bytes;
};

std::vector<Letter> lettersOf(const std::string& text) {
    std::vector<Letter> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = n == 1 ? lead : lead & (0xFF >> (n + 1));
        for (std::size_t k = 1; k < n && i + k < text.size(); ++k) {
            c = c << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        out.push_back({c, text.substr(i, n)});
        i += n;
    }
    return out;
}

// The faces that a family's letters come from, the first that has a letter drawing it.
std::vector<Face> familyOf(Face f) {
    if (f == Face::DecoBlack) {
        return {Face::DecoBlack, Face::DecoBlackExt, Face::Forum};
    }
    if (f == Face::FellItalic) {
        return {Face::ForumLatin, Face::ForumLatinExt, Face::Forum};
    }
    return {f, Face::CinzelBlackExt, Face::Forum};
}

double heightOf(cairo_t* cr, Face f, double size, const char* sample) {
    useFont(cr, f, size);
    return -measure(cr, sample).y;
}

bool allIn(Face f, const std::string& text) {
    for (const Letter& l : lettersOf(text)) {
        if (!faceHas(f, l.code)) {
            return false;
        }
    }
    return true;
}

// Adds the letters' outlines from the current point on, each face scaled to the first one's
// capitals (its small letters for the hand); true when Forum drew a letter.
bool familyPath(cairo_t* cr, Face f, double size, const std::string& text, bool hand) {
    const std::vector<Face> faces = familyOf(f);
    // Forum's Cyrillic and Latin parts share their proportions, so its Latin sample sizes both.
    const char* const sample = hand ? "x" : "H";
    const double wanted = heightOf(cr, f, size, sample);
    bool forum = false;
    for (const Letter& l : lettersOf(text)) {
        Face chosen = faces.front();
        bool found = false;
        for (Face candidate : faces) {
            if (faceHas(candidate, l.code)) {
                chosen = candidate;
                found = true;
                break;
            }
        }
        if (!found) {
            std::fprintf(stderr, "zindara-pictures: no font has U+%04X of \"%s\"\n",
                         static_cast<unsigned>(l.code), text.c_str());
            gLetterMissing = true;
            continue;
        }
        const bool isForum =
            chosen == Face::Forum || chosen == Face::ForumLatin || chosen == Face::ForumLatinExt;
        // A Latin Extended part shares its face's proportions; Forum takes the face's height.
        const double sz =
            isForum ? size * wanted / heightOf(cr, Face::ForumLatin, size, sample) : size;
        useFont(cr, chosen, sz);
        if (hand) {
            cairo_matrix_t m;
            cairo_matrix_init(&m, sz, 0, -kHandSlant * sz, sz, 0, 0);
            cairo_set_font_matrix(cr, &m);
        }
        forum = forum || isForum;
        cairo_text_path(cr, l.bytes.c_str());
    }
    return forum;
}

// Adds the family's outline centred on (cx, cy), squeezed to maxWidth; the thickening it needs.
double familyPathCentred(cairo_t* cr, Face f, double size, const std::string& text, double cx,
                         double cy, double maxWidth, bool hand) {
    // Measured on a path of its own; the lines added before stay.
    cairo_path_t* before = cairo_copy_path(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 0);
    const bool forum = familyPath(cr, f, size, text, hand);
    double x1, y1, x2, y2;
    cairo_path_extents(cr, &x1, &y1, &x2, &y2);
    cairo_new_path(cr);
    cairo_append_path(cr, before);
    cairo_path_destroy(before);
    const double thick = !forum ? 0.0 : hand ? kHandBold : kForumBoldAt15 * size / 15;
    const double w = x2 - x1 + thick;
    const double sx = w > maxWidth ? maxWidth / w : 1.0;
    // Capitals stand centred on their own height, so that accents rise above it, as they do
    // in the font lines, instead of pushing the line down; the hand is centred as a whole.
    const double baseline = hand ? -y1 - (y2 - y1) / 2 : heightOf(cr, f, size, "H") / 2;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, sx, 1.0);
    cairo_move_to(cr, -x1 - (x2 - x1) / 2, baseline);
    familyPath(cr, f, size, text, hand);
    cairo_restore(cr);
    return thick;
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
        if (allIn(Face::FellItalic, text)) {
            textPathCentred(cr, f, size, text, cx, cy, maxWidth);
            return 0.0;
        }
        return familyPathCentred(cr, f, size, text, cx, cy, maxWidth, true);
    }
    return familyPathCentred(cr, f, size, text, cx, cy, maxWidth, false);
}

void fillWords(cairo_t* cr, double thick) {
    if (thick > 0) {
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, thick);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
    }
}

void fancyWords(cairo_t* cr, Face f, double size, const std::string& text, double cx, double cy,
                Rgb top, Rgb bottom, Rgb outline, double outlineWidth, double maxWidth,
                bool mixed) {
    if (!mixed) {
        fancyText(cr, f, size, text, cx, cy, top, bottom, outline, outlineWidth, maxWidth);
        return;
    }
    cairo_new_path(cr);
    const double thick = wordsPathCentred(cr, f, size, text, cx, cy, maxWidth, true);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (outlineWidth > 0) {
        setColor(cr, outline);
        cairo_set_line_width(cr, outlineWidth * 2 + thick);
        cairo_stroke_preserve(cr);
    }
    double x1, y1, x2, y2;
    cairo_path_extents(cr, &x1, &y1, &x2, &y2);
    cairo_pattern_t* ink = linear(0, y1, 0, y2, {{0, top}, {1, bottom}});
    cairo_set_source(cr, ink);
    fillWords(cr, thick);
    cairo_pattern_destroy(ink);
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

bool lettersMissing() {
    return gLetterMissing;
}

}  // namespace pictures
