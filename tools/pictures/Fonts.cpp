// SPDX-License-Identifier: GPL-3.0-or-later
// The three bitmap fonts of the front end: help 318, credits 300, highscores 301.
// The top row holds pure red marker pixels right after each glyph, at the columns the game's
// text lists expect; everything else in that row is the key colour.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Art.h"
#include "Words.h"
#include "lang/Lettering.h"

namespace pictures {

namespace {

// Marker columns of the 57 common glyphs .
const int kCommonMarkers[57] = {
    10,  19,  29,  41,  50,  58,  69,  80,  86,  93,  104, 113, 127, 138, 150, 159, 171, 181, 190,
    200, 211, 223, 237, 247, 257, 266, 274, 281, 289, 297, 305, 313, 320, 328, 335, 343, 347, 354,
    362, 370, 383, 394, 402, 407, 413, 422, 429, 437, 442, 446, 451, 455, 461, 468, 478, 489, 492};

// The text of each common glyph, in charset order (UTF-8; the pound sign is Latin-1 0xA3 in the
// game).
const char* kCommonText[57] = {"A", "B",  "C",        "D", "E", "F", "G", "H", "I", "J", "K", "L",
                               "M", "N",  "O",        "P", "Q", "R", "S", "T", "U", "V", "W", "X",
                               "Y", "Z",  "0",        "1", "2", "3", "4", "5", "6", "7", "8", "9",
                               "!", "\"", "\xC2\xA3", "$", "%", "&", "/", "(", ")", "=", "?", "^",
                               ";", ":",  ",",        ".", "-", "_", "@", " ", ""};

std::unique_ptr<Canvas> fontCanvas(int w, int h) {
    return std::make_unique<Canvas>(w, h);
}

// Draws the 57 common glyphs: capitals 13 pixels tall (rows 1..13), ink on parchment.
void commonGlyphs(Canvas& c) {
    cairo_t* cr = c.cr();
    // Column 0 counts as the marker before the first glyph, so the first cell starts at column 1.
    int prev = 0;
    for (int k = 0; k < 57; ++k) {
        // The markers at 10 and 19 give cells 1..9 and 11..18; the marker columns themselves
        // belong to no glyph.
        const int left = prev + 1, right = kCommonMarkers[k] - 1;  // inclusive columns of the glyph
        prev = kCommonMarkers[k];
        const std::string t = kCommonText[k];
        // Blank entries draw nothing but still own a cell. prev has already moved on, so the next
        // glyph starts in the right place.
        if (t.empty() || t == " ") {
            continue;
        }
        const double w = right - left + 1;
        useFont(cr, Face::CinzelBlack, 16.2);
        TextBox b = measure(cr, t);
        // fill the cell (one pixel of air on the right), stretching narrow letters a little
        const double target = w - 1.0;
        // A 10 pixel wide letter in a 9 pixel cell has a target of 8 and is squeezed to 0.8. The
        // cap of 1.4 keeps a thin glyph from being smeared across its whole cell.
        const double sx = std::min(1.4, target / b.w);
        // All glyphs share one baseline instead of being centred by height, so commas, quotes and
        // dashes keep their natural positions.
        const double baseline = 12.7;
        cairo_save(cr);
        // Clips to the cell, so ink cannot reach the marker row above or a neighbouring glyph.
        cairo_rectangle(cr, left, 1, w, 13);
        cairo_clip(cr);
        cairo_new_path(cr);
        cairo_save(cr);
        // Centres on the cell without its last column. For cell 1..9 the centre is x = 5, so ink 8
        // wide covers columns 1 to 8 and column 9 stays empty.
        cairo_translate(cr, left + (w - 1) / 2.0, baseline);
        cairo_scale(cr, sx, 1);
        cairo_move_to(cr, -b.x - b.w / 2, 0);
        cairo_text_path(cr, t.c_str());
        // Undoing the shift and squeeze before the fill puts the gradient in canvas coordinates,
        // so all glyphs are shaded over the same rows. The outer restore then lifts the clip.
        cairo_restore(cr);
        fillWith(cr, linear(0, 2, 0, 13, {{0, rgb(110, 50, 22)}, {1, rgb(44, 22, 10)}}));
        cairo_restore(cr);
    }
}

std::string utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// The cell width of common glyph k (the columns between its markers).
int commonCell(int k) {
    return kCommonMarkers[k] - (k > 0 ? kCommonMarkers[k - 1] : 0) - 1;
}

constexpr double kLetterSize = 16.2;  // Cinzel Black, as the common glyphs
constexpr double kBaseline = 12.7;
constexpr double kForumBold = 0.95;  // Forum has one light weight: a stroke brings it to Black's
constexpr int kExtraLettersHeight = 16;  // three rows below the line for tails and hooks

// The marks above a capital, drawn as whole pixels of their own in rows 1 and 2 ('#' ink), so at
// 13 pixels a mark reads as clearly as the letter under it.
struct Mark {
    const char* rows[2];
    const char* narrow[2];  // for a cell of fewer than five free columns (I), or nullptr
};
constexpr Mark kAcute{{"..##", ".##."}, {nullptr, nullptr}};
constexpr Mark kGrave{{"##..", ".##."}, {nullptr, nullptr}};
constexpr Mark kCircumflex{{".##.", "#..#"}, {nullptr, nullptr}};
constexpr Mark kTilde{{".##.#", "#.##."}, {nullptr, nullptr}};
constexpr Mark kDiaeresis{{"##.##", "##.##"}, {"#..#", "#..#"}};
constexpr Mark kDotAbove{{"##", "##"}, {nullptr, nullptr}};
constexpr Mark kBreve{{"#....#", ".####."}, {"#..#", ".##."}};

// A capital with a mark above: its body is the plain capital, lowered to leave row 3 clear.
struct MarkedLetter {
    char32_t letter;
    char32_t body;
    const Mark* mark;
};
constexpr MarkedLetter kMarkedLetters[] = {
    {U'À', 'A', &kGrave},      {U'Á', 'A', &kAcute},      {U'Â', 'A', &kCircumflex},
    {U'Ã', 'A', &kTilde},      {U'Ä', 'A', &kDiaeresis},  {U'È', 'E', &kGrave},
    {U'É', 'E', &kAcute},      {U'Ê', 'E', &kCircumflex}, {U'Ë', 'E', &kDiaeresis},
    {U'Ì', 'I', &kGrave},      {U'Í', 'I', &kAcute},      {U'Î', 'I', &kCircumflex},
    {U'Ï', 'I', &kDiaeresis},  {U'Ñ', 'N', &kTilde},      {U'Ò', 'O', &kGrave},
    {U'Ó', 'O', &kAcute},      {U'Ô', 'O', &kCircumflex}, {U'Õ', 'O', &kTilde},
    {U'Ö', 'O', &kDiaeresis},  {U'Ù', 'U', &kGrave},      {U'Ú', 'U', &kAcute},
    {U'Û', 'U', &kCircumflex}, {U'Ü', 'U', &kDiaeresis},  {U'Ÿ', 'Y', &kDiaeresis},
    {U'Ć', 'C', &kAcute},      {U'Ń', 'N', &kAcute},      {U'Ś', 'S', &kAcute},
    {U'Ź', 'Z', &kAcute},      {U'Ż', 'Z', &kDotAbove},   {U'Й', U'И', &kBreve},
};
constexpr double kBodyTop = 4;  // a marked capital's top: mark in rows 1-2, row 3 empty

const MarkedLetter* markedLetter(char32_t c) {
    for (const MarkedLetter& m : kMarkedLetters) {
        if (m.letter == c) {
            return &m;
        }
    }
    return nullptr;
}

struct ExtraGlyph {
    Face face;
    double size;
    double stroke;
    std::string text;
    TextBox box;
    int cell;
    const Mark* mark;
};

// The face an extra letter (or a marked letter's body) is drawn from, its size and stroke.
void chooseFace(ExtraGlyph& g, char32_t c, double forumSize) {
    g.face = Face::CinzelBlack;
    g.size = kLetterSize;
    g.stroke = 0.0;
    if (!faceHas(Face::CinzelBlack, c)) {
        g.face = faceHas(Face::CinzelBlackExt, c) ? Face::CinzelBlackExt : Face::Forum;
    }
    if (g.face == Face::Forum) {
        g.size = forumSize;
        g.stroke = kForumBold;
    }
}

// How every extra letter is set: its face (Cinzel Black, its Latin Extended part, or Forum at
// Cinzel's capital height), and its cell: a base capital's, or its own width condensed as much
// as the common capitals are on average.
std::vector<ExtraGlyph> extraGlyphs(cairo_t* cr) {
    useFont(cr, Face::CinzelBlack, kLetterSize);
    const double capital = -measure(cr, "H").y;
    double condensed = 0;
    for (int k = 0; k < 26; ++k) {
        condensed += std::min(1.4, (commonCell(k) - 1.0) / measure(cr, kCommonText[k]).w) / 26;
    }
    useFont(cr, Face::Forum, kLetterSize);
    const double forumSize = kLetterSize * capital / -measure(cr, "\xD0\x9D").y;  // Cyrillic En
    std::vector<ExtraGlyph> glyphs;
    for (const zindara::ExtraLetter& letter : zindara::kExtraLetters) {
        ExtraGlyph g{Face::CinzelBlack, kLetterSize, 0.0, utf8(letter.letter), {}, 0, nullptr};
        chooseFace(g, letter.letter, forumSize);
        useFont(cr, g.face, g.size);
        g.box = measure(cr, g.text);
        g.cell = letter.cell != 0
                     ? commonCell(static_cast<int>(letter.cell - 'A'))
                     : std::max(3, static_cast<int>(std::ceil(g.box.w * condensed + g.stroke)) + 1);
        if (const MarkedLetter* marked = markedLetter(letter.letter)) {
            g.text = utf8(marked->body);
            g.mark = marked->mark;
            chooseFace(g, marked->body, forumSize);
            useFont(cr, g.face, g.size);
            g.box = measure(cr, g.text);
        }
        glyphs.push_back(g);
    }
    return glyphs;
}

// Clears the top row and sets the markers.
void markers(Canvas& c, const std::vector<int>& columns) {
    // Has to come after all drawing, since it wipes whatever reached row 0 and any later drawing
    // there could disturb the markers. Cleared pixels have alpha 0, which writeKeyed turns into
    // the key colour.
    c.flush();
    for (int x = 0; x < c.w(); ++x) {
        c.put(x, 0, 0, 0, 0, 0);
    }
    for (int x : columns) {
        // Full alpha and pure red are what writeKeyed needs to keep the marker exact instead of
        // blending it with the matte.
        c.put(x, 0, 1, 0, 0, 1);
    }
    c.dirty();
}

std::vector<int> withPictureGlyphs(const std::vector<int>& widths) {
    std::vector<int> m(kCommonMarkers, kCommonMarkers + 57);
    int x = m.back();
    for (int w : widths) {
        // Each picture takes its width plus one marker column. After the last common marker at
        // 492, a picture 150 wide fills 493..642 and its marker stands at 643. The callers'
        // drawing positions follow the same steps.
        x += w + 1;
        m.push_back(x);
    }
    return m;
}

// Recolours a drawn trophy: 0 gold (as drawn), 1 silver, 2 bronze, 3 iron, 4 wood.
void tint(Canvas& c, int x0, int y0, int w, int h, int kind) {
    if (kind == 0) {
        return;
    }
    // Pixels are read and written directly from here on, hence the flush now and the dirty at the
    // end.
    c.flush();
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            double r, g, b, a;
            c.get(x, y, r, g, b, a);
            if (a == 0) {
                continue;
            }
            // The brightness of the gold pixel picks a place on the new metal's dark-to-light
            // ramp, so the drawn shading survives the change of hue. For silver, 0.5 becomes
            // 0.575, which gives a red of about 169.
            const double l = 0.3 * r + 0.59 * g + 0.11 * b;
            const double sat = std::max({r, g, b}) - std::min({r, g, b});
            // Greys have nearly equal channels and so a small spread, whatever their brightness.
            if (sat < 0.15) {
                continue;  // keep outlines and white highlights
            }
            Rgb out;
            switch (kind) {
                case 1:
                    out = mix(rgb(60, 70, 84), rgb(250, 252, 255), std::min(1.0, l * 1.15));
                    break;
                case 2:
                    out = mix(rgb(70, 30, 10), rgb(255, 180, 120), std::min(1.0, l * 1.1));
                    break;
                case 3:
                    out = mix(rgb(40, 44, 50), rgb(170, 176, 186), std::min(1.0, l));
                    break;
                default:
                    out = mix(rgb(60, 34, 16), rgb(200, 140, 80), std::min(1.0, l));
                    break;
            }
            // Keeps the old alpha, so smoothed edges stay smooth.
            c.put(x, y, out.r, out.g, out.b, a);
        }
    }
    c.dirty();
}

// A small board patch for the help illustrations: cols x rows cells of the given items.
struct Patch {
    // The top-left corner of the first cell; the frame reaches 3 pixels further out on each side.
    double x, y;
    int cols, rows;
};

// Cells are numbered row by row, and items needs an entry for each of the cols * rows cells. A
// negative item leaves the cell empty. A cell listed in holes loses its floor tile but still shows
// its item, if it has one.
void patchBoard(Studio& s, Canvas& c, Patch p, const std::vector<int>& items,
                const std::vector<int>& holes = {}) {
    cairo_t* cr = c.cr();
    const double w = 28.0 * p.cols, h = 28.0 * p.rows;
    roundedRect(cr, p.x - 3, p.y - 3, w + 6, h + 6, 3);
    fillWith(cr, linear(0, p.y - 3, 0, p.y + h + 3, {{0, pal::goldLight}, {1, pal::goldDark}}));
    // The dark box reaches 1 pixel beyond the cells and the gold one 3, so 2 pixels of gold stay
    // visible around a thin dark line.
    cairo_rectangle(cr, p.x - 1, p.y - 1, w + 2, h + 2);
    setColor(cr, pal::outline);
    cairo_fill(cr);
    // The background goes under the entire patch first, so it is what shows through wherever a
    // floor tile is left out.
    c.drawPart(s.get(220), 40, 60, static_cast<int>(w), static_cast<int>(h), p.x, p.y);
    for (int r = 0; r < p.rows; ++r) {
        for (int q = 0; q < p.cols; ++q) {
            const int i = r * p.cols + q;
            bool hole = false;
            for (int hIdx : holes) {
                hole = hole || hIdx == i;
            }
            if (!hole) {
                c.drawPart(s.get(128), 0, 0, 28, 28, p.x + 28 * q, p.y + 28 * r);
            }
            const int item = items[i];
            if (item >= 0) {
                // Picture 310 is used as a vertical strip of 28 x 28 items, so item 4 starts at
                // row 112.
                c.drawPart(s.get(310), 0, 28 * item, 28, 28, p.x + 28 * q, p.y + 28 * r);
            }
        }
    }
}

// Red capitals under an illustration; in another language from the mixed faces, Forum thickened as
// for Cinzel Black at this size.
void illustrationWords(cairo_t* cr, const char* words, double cx, double cy, bool mixed) {
    constexpr double kSize = 11;
    cairo_new_path(cr);
    if (mixed) {
        const MixedFaces faces{Face::CinzelBlack, Face::CinzelBlackExt, 0.95 * kSize / 15};
        const double thick = mixedTextPathCentred(cr, kSize, words, cx, cy, 140, faces);
        setColor(cr, pal::inkRed);
        fillWords(cr, thick);
        return;
    }
    textPathCentred(cr, Face::CinzelBlack, kSize, words, cx, cy, 140);
    setColor(cr, pal::inkRed);
    cairo_fill(cr);
}

void helpIllustration(Studio& s, Canvas& c, int which, double x0, const char* const (&words)[2],
                      bool mixed) {
    cairo_t* cr = c.cr();
    const Patch p{x0 + 5, 12, 5, 3};
    auto cell = [&](int q, int r) { return std::pair<double, double>{p.x + 28 * q, p.y + 28 * r}; };
    auto ring = [&](double x, double y, double w, double h) {
        roundedRect(cr, x - 1.5, y - 1.5, w + 3, h + 3, 5);
        setColor(cr, pal::outline);
        cairo_set_line_width(cr, 3.2);
        cairo_stroke_preserve(cr);
        setColor(cr, rgb(255, 230, 90));
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
    };
    switch (which) {
        case 0: {  // a: three in a column
            patchBoard(s, c, p, {3, 1, 4, 2, 6, 2, 0, 4, 5, 3, 5, 3, 4, 0, 1});
            auto [x, y] = cell(2, 0);
            (void)y;
            c.drawPart(s.get(310), 0, 28 * 4, 28, 28, x, p.y + 56);
            c.drawPart(s.get(128), 0, 0, 28, 28, x, p.y);
            c.drawPart(s.get(310), 0, 28 * 4, 28, 28, x, p.y);
            ring(x, p.y, 28, 84);
            break;
        }
        case 1: {  // b: three in a row
            patchBoard(s, c, p, {3, 1, 4, 2, 6, 1, 0, 0, 0, 3, 5, 3, 4, 6, 1});
            auto [x, y] = cell(1, 1);
            ring(x, y, 84, 28);
            break;
        }
        case 2: {  // c: one cell selected
            patchBoard(s, c, p, {3, 1, 4, 2, 6, 0, 2, 1, 5, 3, 5, 3, 4, 6, 1});
            auto [x, y] = cell(2, 1);
            c.drawPart(s.get(140), 0, 0, 28, 28, x, y);
            break;
        }
        case 3: {  // d: two neighbours selected, with the swap arrows
            patchBoard(s, c, p, {3, 1, 4, 2, 6, 0, 2, 1, 5, 3, 5, 3, 4, 6, 1});
            auto [x, y] = cell(2, 1);
            c.drawPart(s.get(140), 0, 0, 28, 28, x, y);
            c.drawPart(s.get(140), 0, 0, 28, 28, x + 28, y);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            for (int side = 0; side < 2; ++side) {
                const double ay = side ? y + 33 : y - 5, dir = side ? -1 : 1;
                cairo_move_to(cr, x + 14, ay);
                cairo_curve_to(cr, x + 22, ay - dir * 5, x + 34, ay - dir * 5, x + 42, ay);
                setColor(cr, pal::outline);
                cairo_set_line_width(cr, 3.5);
                cairo_stroke_preserve(cr);
                setColor(cr, rgb(255, 255, 255));
                cairo_set_line_width(cr, 1.6);
                cairo_stroke(cr);
            }
            break;
        }
        case 4: {  // e: exploding items with points
            patchBoard(s, c, p, {3, 1, 4, 2, 6, 1, -1, -1, -1, 3, 5, 3, 4, 6, 1});
            for (int q = 1; q <= 3; ++q) {
                auto [x, y] = cell(q, 1);
                cairo_save(cr);
                cairo_translate(cr, x + 14, y + 14);
                cairo_scale(cr, 0.55, 0.55);
                cairo_set_source_surface(cr, s.get(310).surface(), -14, -14 - 28 * 0);
                cairo_rectangle(cr, -14, -14, 28, 28);
                cairo_clip(cr);
                cairo_paint_with_alpha(cr, 0.8);
                cairo_restore(cr);
                // fragments
                for (int i = 0; i < 4; ++i) {
                    const double fx = x + 14 + (i % 2 ? 10 : -12), fy = y + 14 + (i / 2 ? 9 : -11);
                    c.drawPart(s.get(310), 7 * (i % 2), 7 * (i / 2), 7, 7, fx, fy, 0.8);
                }
                cairo_arc(cr, x + 14, y + 14, 9, 0, 2 * kPi);
                fillWith(cr, radial(x + 14, y + 14, 0, 10,
                                    {{0, rgb(255, 255, 220)},
                                     {0.5, rgb(255, 200, 60)},
                                     {1, rgb(255, 100, 20)}}));
            }
            auto [x, y] = cell(2, 0);
            c.drawPart(s.get(129), 210, 27 * 5, 21, 27, x - 8, y - 4);
            c.drawPart(s.get(129), 21, 27 * 5, 21, 27, x + 12, y - 4);
            break;
        }
        case 5:  // f: floor vanished under some cells
            patchBoard(s, c, p, {3, 1, 4, 2, 6, 1, 2, -1, 5, 3, 5, -1, 4, 6, 1},
                       {2, 6, 7, 8, 11, 12});
            break;
        case 6: {  // g: the combo gauge, empty, half and full, then a bonus piece
            Canvas& g = s.get(157);
            const double y = 30;
            c.drawPart(g, 0, 0, 35, 36, x0 + 4, y);
            c.drawPart(g, 0, 0, 35, 36, x0 + 44, y);
            c.drawPart(g, 0, 36 + 18, 35, 18, x0 + 44, y + 18);
            c.drawPart(g, 0, 36, 35, 36, x0 + 84, y);
            c.drawPart(s.get(255), 0, 0, 28, 28, x0 + 122, y + 4);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            for (double ax : {x0 + 40, x0 + 80, x0 + 119}) {
                cairo_move_to(cr, ax - 2, y + 18 - 3);
                cairo_line_to(cr, ax + 1, y + 18);
                cairo_line_to(cr, ax - 2, y + 18 + 3);
                setColor(cr, pal::ink);
                cairo_set_line_width(cr, 1.6);
                cairo_stroke(cr);
            }
            illustrationWords(cr, words[0], x0 + 75, 84, mixed);
            break;
        }
        default: {  // h: the time capsule running down, green to red
            Canvas& t = s.get(228);
            const double y = 24;
            for (int f = 0; f < 4; ++f) {
                const double x = x0 + 14 + 34 * f;
                const int top = f * 9;
                c.drawPart(t, 17 * f, top, 17, 39 - top, x, y + top);
            }
            illustrationWords(cr, words[1], x0 + 75, 80, mixed);
            break;
        }
    }
}

}  // namespace

// 318: the help font, then illustrations a..h of 150 x 100
void drawHelpFont(Studio& s, Studio& art, const char* const (&words)[2], bool mixed) {
    auto c = fontCanvas(1701, 100);
    commonGlyphs(*c);
    for (int i = 0; i < 8; ++i) {
        const double x0 = 493 + 151 * i;
        cairo_save(c->cr());
        cairo_rectangle(c->cr(), x0, 1, 150, 99);
        cairo_clip(c->cr());
        helpIllustration(art, *c, i, x0, words, mixed);
        cairo_restore(c->cr());
    }
    markers(*c, withPictureGlyphs({150, 150, 150, 150, 150, 150, 150, 150}));
    s.keyed(318, std::move(c), solid(pal::parchment), 0.3);
}

// 300: the credits font, then b c g x m (icons), l (banner), j (icon)
void drawCreditsFont(Studio& s, const char* banner, bool mixed) {
    const std::vector<int> widths = {18, 26, 20, 22, 24, 180, 20};
    auto c = fontCanvas(810, 28);
    cairo_t* cr = c->cr();
    commonGlyphs(*c);
    const char* icons[7] = {"1f4a1", "1f4bb", "1f58c", "1f50a", "1f3b8", nullptr, "1f579"};
    double x = 493;
    for (int i = 0; i < 7; ++i) {
        const double w = widths[i];
        if (icons[i] != nullptr) {
            const double size = std::min(w - 2, 15.0);
            emojiOutlined(*c, icons[i], x + (w - size) / 2, 1, size, pal::outline, 0.8);
        } else {
            // the banner: a ribbon with swallow tails
            cairo_move_to(cr, x + 1, 6);
            cairo_line_to(cr, x + 16, 6);
            cairo_line_to(cr, x + 16, 24);
            cairo_line_to(cr, x + 1, 24);
            cairo_line_to(cr, x + 7, 15);
            cairo_close_path(cr);
            cairo_move_to(cr, x + w - 1, 6);
            cairo_line_to(cr, x + w - 16, 6);
            cairo_line_to(cr, x + w - 16, 24);
            cairo_line_to(cr, x + w - 1, 24);
            cairo_line_to(cr, x + w - 7, 15);
            cairo_close_path(cr);
            setColor(cr, pal::outline);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke_preserve(cr);
            setColor(cr, rgb(130, 16, 16));
            cairo_fill(cr);
            roundedRect(cr, x + 10, 2, w - 20, 20, 2);
            setColor(cr, pal::outline);
            cairo_stroke_preserve(cr);
            fillWith(cr, linear(0, 2, 0, 22, {{0, rgb(230, 60, 40)}, {1, rgb(150, 20, 16)}}));
            if (mixed) {
                fancyMixedText(cr, 13, banner, x + w / 2, 12.5, pal::goldLight, pal::gold,
                               pal::outline, 1.0, w - 32,
                               {Face::DecoBlack, Face::DecoBlackExt, 0.95 * 13 / 15});
            } else {
                fancyText(cr, Face::DecoBlack, 13, banner, x + w / 2, 12.5, pal::goldLight,
                          pal::gold, pal::outline, 1.0, w - 32);
            }
        }
        x += w + 1;
    }
    markers(*c, withPictureGlyphs(widths));
    s.keyed(300, std::move(c), solid(pal::parchment), 0.3);
}

void drawFontPictures(Studio& s) {
    // 330: the letters beyond the common 57, shared by the three lists. A capital with a mark
    // above is its plain capital lowered under a pixel mark; tails hang below the line.
    {
        auto probe = fontCanvas(8, 8);
        const std::vector<ExtraGlyph> glyphs = extraGlyphs(probe->cr());
        std::vector<int> columns;
        int x = 0;
        for (const ExtraGlyph& g : glyphs) {
            x += g.cell + 1;
            columns.push_back(x);
        }
        auto c = fontCanvas(x + 1, kExtraLettersHeight);
        cairo_t* cr = c->cr();
        useFont(cr, Face::CinzelBlack, kLetterSize);
        const double capital = -measure(cr, "H").y;
        int left = 1;
        for (const ExtraGlyph& g : glyphs) {
            const double w = g.cell;
            const double sx = std::min(1.4, (w - 1.0 - g.stroke) / g.box.w);
            const double top = g.mark != nullptr ? kBodyTop : 1.0;
            const double sy = g.mark != nullptr ? (kBaseline - kBodyTop) / capital : 1.0;
            cairo_save(cr);
            cairo_rectangle(cr, left, top, w, kExtraLettersHeight - top);
            cairo_clip(cr);
            cairo_new_path(cr);
            cairo_save(cr);
            cairo_translate(cr, left + (w - 1) / 2.0, kBaseline);
            cairo_scale(cr, sx, sy);
            useFont(cr, g.face, g.size);
            cairo_move_to(cr, -g.box.x - g.box.w / 2, 0);
            cairo_text_path(cr, g.text.c_str());
            cairo_restore(cr);
            cairo_pattern_t* ink =
                linear(0, 2, 0, 13, {{0, rgb(110, 50, 22)}, {1, rgb(44, 22, 10)}});
            cairo_set_source(cr, ink);
            if (g.stroke > 0) {
                cairo_set_line_width(cr, g.stroke);
                cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                cairo_fill_preserve(cr);
                cairo_stroke(cr);
            } else {
                cairo_fill(cr);
            }
            cairo_restore(cr);
            if (g.mark != nullptr) {
                const bool narrow = g.cell - 1 < 5 && g.mark->narrow[0] != nullptr;
                const char* const* rows = narrow ? g.mark->narrow : g.mark->rows;
                const int markLeft =
                    left + (g.cell - 1 - static_cast<int>(std::strlen(rows[0]))) / 2;
                for (int r = 0; r < 2; ++r) {
                    for (int i = 0; rows[r][i] != '\0'; ++i) {
                        if (rows[r][i] == '#') {
                            cairo_rectangle(cr, markLeft + i, 1 + r, 1, 1);
                        }
                    }
                }
                cairo_set_source(cr, ink);
                cairo_fill(cr);
            }
            cairo_pattern_destroy(ink);
            left += g.cell + 1;
        }
        markers(*c, columns);
        s.keyed(330, std::move(c), solid(pal::parchment), 0.3);
    }
    drawHelpFont(s, s, kHelpPictureWords, false);
    drawCreditsFont(s, kCreditsBannerWords, false);
    // 301: highscore font, then trophies a..e (28 x 60), plank p (148), coin m (15), clock n (16)
    {
        const std::vector<int> widths = {28, 28, 28, 28, 28, 148, 15, 16};
        auto c = fontCanvas(820, 60);
        cairo_t* cr = c->cr();
        commonGlyphs(*c);
        double x = 493;
        for (int i = 0; i < 5; ++i) {
            emojiOutlined(*c, "1f3c6", x + 1, 2, 26, pal::outline, 1.0);
            tint(*c, static_cast<int>(x), 0, 28, 30, i);
            roundedRect(cr, x + 5, 30, 18, 16, 3);
            setColor(cr, pal::outline);
            cairo_fill(cr);
            roundedRect(cr, x + 6, 31, 16, 14, 2);
            fillWith(cr, linear(0, 31, 0, 45, {{0, pal::woodLight}, {1, pal::woodDark}}));
            fancyText(cr, Face::CinzelBlack, 13, std::to_string(i + 1), x + 14, 38, pal::goldLight,
                      pal::gold, pal::outline, 0.8);
            x += 29;
        }
        // plank
        woodPlaque(cr, x + 1, 4, 146, 7, 2, 77);
        nailHead(cr, x + 5, 7.5);
        nailHead(cr, x + 143, 7.5);
        x += 149;
        drawCoin(cr, 2, x + 7.5, 7.5, 6.3, 0.0);
        x += 16;
        emojiOutlined(*c, "23f1", x + 1, 0.5, 14, pal::outline, 0.8);
        markers(*c, withPictureGlyphs(widths));
        s.keyed(301, std::move(c), solid(pal::parchment), 0.3);
    }
}

}  // namespace pictures
