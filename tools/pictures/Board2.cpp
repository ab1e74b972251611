// SPDX-License-Identifier: GPL-3.0-or-later
// The board's background, buttons, signs and the highscore name entry.

#include <algorithm>
#include <vector>

#include "Art.h"
#include "BoardWords.h"

namespace pictures {

namespace {

// Paints a set of numbered game pictures with cairo and hands each canvas to the Studio under its
// number, through opaque or keyed. Small helpers build the shared parts, such as sunk holes,
// labels, buttons, signs and lines of text, and the larger functions lay them out at fixed pixel
// positions. drawBoardPicturesLate draws with kBoardWords, while drawBoardWordPictures draws the
// pictures that carry words with the words it is given; both go through the same background, sign
// and name sheet functions. Within a canvas later shapes cover earlier ones, and colour, line
// width and path carry over from step to step. Picture 278 copies a piece of 222, so the
// background must be stored first.
std::unique_ptr<Canvas> canvas(int w, int h) {
    return std::make_unique<Canvas>(w, h);
}

// The hole looks sunk because its gradients run from dark at the top to light at the bottom, the
// reverse of roundButton. Both rims reach outside the given box, by 2.5 and by 1, so a 27 x 28
// hole covers 32 x 33 on the board.
void holeAt(cairo_t* cr, double x, double y, double w, double h, double r) {
    roundedRect(cr, x - 2.5, y - 2.5, w + 5, h + 5, r + 2.5);
    fillWith(cr, linear(0, y - 3, 0, y + h + 3, {{0, rgb(40, 24, 12)}, {1, rgb(190, 140, 80)}}));
    roundedRect(cr, x - 1, y - 1, w + 2, h + 2, r + 1);
    fillWith(cr, linear(0, y, 0, y + h, {{0, rgb(24, 14, 8)}, {1, rgb(70, 44, 24)}}));
}

// The words are painted twice: a dark, slightly transparent copy 0.7 lower, then the gold one over
// it, so a thin shadow shows below the letters. The second path is added without clearing, which
// relies on fillWords having used up the first.
void carvedLabel(cairo_t* cr, const std::string& text, double cx, double cy, double size,
                 double maxW, bool mixed) {
    cairo_new_path(cr);
    double thick = wordsPathCentred(cr, Face::CinzelBlack, size, text, cx, cy + 0.7, maxW, mixed);
    setColor(cr, rgb(40, 22, 10), 0.8);
    fillWords(cr, thick);
    thick = wordsPathCentred(cr, Face::CinzelBlack, size, text, cx, cy, maxW, mixed);
    setColor(cr, pal::goldLight);
    fillWords(cr, thick);
}

// A round gold button face at (cx, cy).
void roundButton(cairo_t* cr, double cx, double cy, double r) {
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    setColor(cr, pal::outline);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r - 1, 0, 2 * kPi);
    fillWith(cr, linear(0, cy - r, 0, cy + r,
                        {{0, pal::goldLight}, {0.55, pal::gold}, {1, pal::goldDark}}));
    cairo_arc(cr, cx, cy, r - 3, 0, 2 * kPi);
    fillWith(cr, linear(0, cy - r, 0, cy + r, {{0, rgb(120, 70, 30)}, {1, rgb(60, 30, 12)}}));
}

// A sign: parchment with torn edges on a wooden board.
void signBoard(Canvas& c, double x, double y, double w, double h, int seed) {
    cairo_t* cr = c.cr();
    woodPlaque(cr, x, y, w, h, 8, seed);
    for (double nx : {x + 6, x + w - 6}) {
        for (double ny : {y + 6, y + h - 6}) {
            nailHead(cr, nx, ny, 2);
        }
    }
    cairo_new_path(cr);
    tornRect(cr, x + 9, y + 9, w - 18, h - 18, 2.5, seed + 1);
    parchmentShape(c, cr, seed + 2);
}

void plaqueButton(Canvas& c, double x, double y, double w, double h, const std::string& text,
                  Rgb top, Rgb bottom, bool mixed) {
    cairo_t* cr = c.cr();
    roundedRect(cr, x, y, w, h, 4);
    setColor(cr, pal::outline);
    cairo_fill(cr);
    roundedRect(cr, x + 1, y + 1, w - 2, h - 2, 3);
    fillWith(cr, linear(0, y, 0, y + h, {{0, top}, {1, bottom}}));
    // A faint white layer over the upper half gives the button its gloss; it goes on before the
    // words so that they are not paled by it.
    roundedRect(cr, x + 1.5, y + 1.5, w - 3, h / 2 - 1, 2.5);
    setColor(cr, rgb(255, 255, 255), 0.18);
    cairo_fill(cr);
    double cy = y + h / 2;
    if (mixed) {
        // An accent that would rise onto the rim moves the word down into the room below it.
        cairo_new_path(cr);
        // This path is only measured, never painted. Face, size, centre and width limit must stay
        // the same as in the fancyWords call below, or the measured height would not be that of
        // the drawn word.
        wordsPathCentred(cr, Face::CinzelBlack, h * 0.8, text, x + w / 2, cy, w - 6, true);
        double x1, y1, x2, y2;
        cairo_path_extents(cr, &x1, &y1, &x2, &y2);
        cairo_new_path(cr);
        constexpr double kRim = 2.2;  // the rim and the letters' outline
        if (y1 < y + kRim) {
            // The word moves down by what it lacks at the top, but no further than the room at the
            // bottom, and never up. For y = 91 and h = 21 the letters should lie within 93.2 and
            // 109.8: with a top at 92 and a bottom at 107.5 it moves 1.2, with a bottom at 109
            // only 0.8.
            cy += std::min(y + kRim - y1, std::max(0.0, y + h - kRim - y2));
        }
    }
    fancyWords(cr, Face::CinzelBlack, h * 0.8, text, x + w / 2, cy, rgb(255, 250, 225),
               rgb(250, 214, 120), pal::outline, 1.1, w - 6, mixed);
}

// The centres of a sign's lines: its places', or for one line the middle between them.
std::vector<double> lineCentres(const std::vector<std::string>& lines, std::vector<double> places) {
    if (lines.size() == 1) {
        return {(places.front() + places.back()) / 2};
    }
    return places;
}

// The text in as many lines as `places` has, each centred on x at its place, added to the path;
// the thickest line's stroke, for fillWords.
double linesPathCentred(cairo_t* cr, Face face, double size, const std::string& text,
                        std::vector<double> places, double x, double width, bool mixed) {
    // The number of places is read here, before the next statement moves the vector away.
    const auto lines = wordLines(text, places.size());
    const auto centres = lineCentres(lines, std::move(places));
    double thick = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // All lines end up in one path that is painted with a single stroke width, so the largest
        // one is kept.
        thick = std::max(thick,
                         wordsPathCentred(cr, face, size, lines[i], x, centres[i], width, mixed));
    }
    return thick;
}

}  // namespace

// A pirate from the waist up, facing the viewer, in a box of 120 x 146 at (x, y) scaled by s.
// sabre: angle of the raised sword arm in radians (0 = held down at the side), grin 0..1.
void drawPirate(cairo_t* cr, double x, double y, double s, double sabre, double grin) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, s, s);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    const Rgb coat = rgb(170, 26, 30), coatDark = rgb(96, 10, 16), skin = rgb(236, 182, 136);
    const Rgb skinDark = rgb(180, 120, 80), hat = rgb(30, 24, 28);
    // The stroke is 3 wide and centred on the edge; the fill then covers its inner half, which
    // leaves an outline of 1.5 around the shape. The path is preserved between the two because
    // both need it.
    auto outlineFill = [&](cairo_pattern_t* p) {
        setColor(cr, pal::outline);
        cairo_set_line_width(cr, 3);
        cairo_stroke_preserve(cr);
        fillWith(cr, p);
    };
    // sword arm: shoulder at (88, 84); raise 0 holds the sabre down at the side, 1 holds it up,
    // swing tilts the raised forearm from -1 (over the head) to 1 (out to the right)
    const double raise = std::clamp(sabre, 0.0, 1.0);
    const double swing = sabre > 1.0 ? std::sin((sabre - 1.0) * 2.2) : 0.0;
    const double sx = 88, sy = 84;
    // Angles are in radians with y pointing down, so kPi / 2 hangs straight down and -kPi / 2
    // points straight up. Each angle is a weighted mean of its hanging and raised pose, and the
    // weights add up to 1.
    const double a1 = (kPi / 2 - 0.25) * (1 - raise) + (-kPi / 2 + 0.75) * raise;  // upper arm
    // The swing to the right is held to 0.2 radians because the raised elbow is already at x of
    // about 104. With the 0.9 used over the head, the hand alone would reach about 120, the edge
    // of the box.
    const double a2 = (kPi / 2 - 0.6) * (1 - raise) +
                      (-kPi / 2 + (swing > 0 ? 0.2 : 0.9) * swing) * raise;  // forearm
    const double ex = sx + 24 * std::cos(a1), ey = sy + 24 * std::sin(a1);
    const double hx = ex + 20 * std::cos(a2), hy = ey + 20 * std::sin(a2);
    const double bladeA = a2 - 0.15 * raise - 0.35 * (1 - raise);
    {
        const double len = 44;
        const double tx = hx + len * std::cos(bladeA), ty = hy + len * std::sin(bladeA);
        // This is the unit vector across the blade, used to set the width on either side of its
        // middle line. One edge bulges by 6 and the other by just 1, which makes the sabre curved.
        const double nx = -std::sin(bladeA), ny = std::cos(bladeA);
        cairo_move_to(cr, hx + nx * 2.5, hy + ny * 2.5);
        cairo_curve_to(cr, hx + (tx - hx) * 0.5 + nx * 6, hy + (ty - hy) * 0.5 + ny * 6,
                       tx + nx * 3, ty + ny * 3, tx, ty);
        cairo_curve_to(cr, tx - nx * 1, ty - ny * 1, hx + (tx - hx) * 0.5 - nx * 1,
                       hy + (ty - hy) * 0.5 - ny * 1, hx - nx * 2.5, hy - ny * 2.5);
        cairo_close_path(cr);
        outlineFill(
            linear(hx - nx * 3, hy - ny * 3, hx + nx * 3, hy + ny * 3,
                   {{0, rgb(250, 252, 255)}, {0.5, rgb(190, 200, 212)}, {1, rgb(110, 118, 132)}}));
        // guard
        cairo_arc(cr, hx, hy, 6, bladeA + kPi / 2, bladeA + 3 * kPi / 2);
        setColor(cr, pal::outline);
        cairo_set_line_width(cr, 4.5);
        cairo_stroke_preserve(cr);
        setColor(cr, pal::gold);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    }
    // arm
    cairo_move_to(cr, sx, sy);
    cairo_line_to(cr, ex, ey);
    cairo_line_to(cr, hx, hy);
    setColor(cr, pal::outline);
    cairo_set_line_width(cr, 17);
    cairo_stroke_preserve(cr);
    setColor(cr, coat);
    cairo_set_line_width(cr, 12);
    cairo_stroke(cr);
    cairo_arc(cr, hx, hy, 6, 0, 2 * kPi);
    outlineFill(linear(0, hy - 6, 0, hy + 6, {{0, skin}, {1, skinDark}}));
    // body
    cairo_move_to(cr, 18, 146);
    cairo_curve_to(cr, 18, 100, 28, 80, 60, 78);
    cairo_curve_to(cr, 92, 80, 102, 100, 102, 146);
    cairo_close_path(cr);
    outlineFill(linear(18, 0, 102, 0, {{0, coatDark}, {0.35, coat}, {0.7, coat}, {1, coatDark}}));
    // shirt and belt
    cairo_move_to(cr, 50, 80);
    cairo_line_to(cr, 60, 112);
    cairo_line_to(cr, 70, 80);
    cairo_close_path(cr);
    setColor(cr, rgb(244, 236, 220));
    cairo_fill(cr);
    cairo_rectangle(cr, 20, 122, 80, 10);
    setColor(cr, pal::outline);
    cairo_set_line_width(cr, 2);
    cairo_stroke_preserve(cr);
    setColor(cr, rgb(60, 36, 20));
    cairo_fill(cr);
    cairo_rectangle(cr, 54, 121, 12, 12);
    setColor(cr, pal::outline);
    cairo_stroke_preserve(cr);
    setColor(cr, pal::gold);
    cairo_fill(cr);
    // gold buttons
    for (int i = 0; i < 3; ++i) {
        // Both circles share one path, so cairo joins them with a straight line. That line leaves
        // the first circle at its rightmost point and runs level to the second's, so it encloses
        // no area and the fill does not show it.
        cairo_arc(cr, 44, 96 + i * 9, 2, 0, 2 * kPi);
        cairo_arc(cr, 76, 96 + i * 9, 2, 0, 2 * kPi);
        setColor(cr, pal::goldLight);
        cairo_fill(cr);
    }
    // other arm, hand on the belt
    cairo_move_to(cr, 30, 90);
    cairo_curve_to(cr, 16, 104, 18, 118, 30, 124);
    setColor(cr, pal::outline);
    cairo_set_line_width(cr, 16);
    cairo_stroke_preserve(cr);
    setColor(cr, coat);
    cairo_set_line_width(cr, 11);
    cairo_stroke(cr);
    // head
    cairo_arc(cr, 60, 52, 22, 0, 2 * kPi);
    outlineFill(radial(60, 52, 2, 24, {{0, skin}, {1, skinDark}}, 54, 44));
    // beard
    cairo_move_to(cr, 38, 52);
    cairo_curve_to(cr, 40, 86, 80, 86, 82, 52);
    cairo_curve_to(cr, 74, 62, 66, 60, 60, 60);
    cairo_curve_to(cr, 54, 60, 46, 62, 38, 52);
    cairo_close_path(cr);
    outlineFill(linear(0, 52, 0, 80, {{0, rgb(90, 44, 20)}, {1, rgb(50, 22, 10)}}));
    // mouth
    cairo_move_to(cr, 52, 64);
    // The control points sink with the grin, and the curve reaches three quarters of their depth:
    // its lowest point is y = 66.25 for grin 0 and 69.25 for grin 1.
    cairo_curve_to(cr, 56, 67 + 4 * grin, 64, 67 + 4 * grin, 68, 64);
    cairo_close_path(cr);
    setColor(cr, rgb(90, 20, 20));
    cairo_fill_preserve(cr);
    setColor(cr, pal::outline);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // The teeth reach down to y = 66, almost the full depth of a closed mouth, so they are left
    // out until the mouth is open enough.
    if (grin > 0.3) {
        cairo_rectangle(cr, 55, 64, 10, 2);
        setColor(cr, rgb(255, 255, 240));
        cairo_fill(cr);
    }
    // moustache
    cairo_move_to(cr, 60, 60);
    cairo_curve_to(cr, 54, 56, 46, 58, 43, 64);
    cairo_move_to(cr, 60, 60);
    cairo_curve_to(cr, 66, 56, 74, 58, 77, 64);
    setColor(cr, rgb(50, 22, 10));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // nose
    cairo_arc(cr, 60, 53, 4, 0, 2 * kPi);
    setColor(cr, rgb(214, 140, 100));
    cairo_fill(cr);
    // eye and patch
    cairo_arc(cr, 68, 45, 3, 0, 2 * kPi);
    setColor(cr, rgb(255, 255, 255));
    cairo_fill(cr);
    cairo_arc(cr, 68.5, 45.5, 1.6, 0, 2 * kPi);
    setColor(cr, pal::outline);
    cairo_fill(cr);
    // The patch and its strap use the outline colour still set from the pupil.
    cairo_arc(cr, 51, 45, 5, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_move_to(cr, 40, 38);
    cairo_line_to(cr, 80, 50);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    // tricorn hat with skull
    cairo_move_to(cr, 22, 36);
    cairo_curve_to(cr, 34, 28, 40, 8, 60, 6);
    cairo_curve_to(cr, 80, 8, 86, 28, 98, 36);
    cairo_curve_to(cr, 80, 30, 40, 30, 22, 36);
    cairo_close_path(cr);
    outlineFill(linear(0, 6, 0, 36, {{0, rgb(70, 60, 70)}, {1, hat}}));
    cairo_move_to(cr, 24, 35);
    cairo_curve_to(cr, 40, 29, 80, 29, 96, 35);
    setColor(cr, pal::gold);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    skullAndBones(cr, 60, 20, 16, rgb(250, 250, 240), pal::outline);
    cairo_restore(cr);
}

// 222: the board background (not keyed), its panel labelled in `words`
void drawBoardBackground(Studio& s, const BoardWords& words, bool mixed) {
    auto c = canvas(240, 320);
    cairo_t* cr = c->cr();
    Canvas planks(240, 320);
    paintWood(planks, 31, pal::wood, 2.6, true);
    c->draw(planks, 0, 0);
    // plank seams of the deck
    setColor(cr, pal::woodDark, 0.9);
    cairo_set_line_width(cr, 1);
    for (int px = 0; px < 240; px += 30) {
        // The half pixel puts a line of width 1 exactly on one pixel column: the seam at 30.5
        // fills 30 to 31. On a whole number it would be smeared over two columns.
        cairo_move_to(cr, px + 0.5, 0);
        cairo_line_to(cr, px + 0.5, 320);
    }
    cairo_stroke(cr);
    // the bottom panel: a darker shelf of horizontal boards
    Canvas shelf(240, 90);
    paintWood(shelf, 32, pal::panel, 2.2);
    c->draw(shelf, 0, 236);
    setColor(cr, pal::woodDark);
    cairo_set_line_width(cr, 1);
    for (double py : {265.5, 295.5}) {
        cairo_move_to(cr, 0, py);
        cairo_line_to(cr, 240, py);
    }
    cairo_stroke(cr);
    cairo_rectangle(cr, 0, 234, 240, 3);
    fillWith(cr, linear(0, 234, 0, 237, {{0, pal::goldLight}, {1, pal::goldDark}}));
    // the frame around the grid (9..232 x 10..233): gold moulding and a rope
    roundedRect(cr, 3, 4, 234, 234, 5);
    setColor(cr, pal::outline);
    cairo_fill(cr);
    roundedRect(cr, 4, 5, 232, 232, 4);
    fillWith(cr,
             linear(0, 4, 240, 238, {{0, pal::goldLight}, {0.5, pal::gold}, {1, pal::goldDark}}));
    cairo_rectangle(cr, 8, 9, 226, 226);
    setColor(cr, pal::outline);
    cairo_fill(cr);
    cairo_rectangle(cr, 9, 10, 224, 224);
    setColor(cr, pal::seaDeep);
    cairo_fill(cr);
    for (double nx : {5.5, 234.5}) {
        for (double ny : {6.5, 235.0}) {
            nailHead(cr, nx, ny, 1.4);
        }
    }
    // places of the widgets
    holeAt(cr, 20, 255, 35, 36, 17);   // combo gauge
    holeAt(cr, 81, 254, 17, 39, 7);    // time capsule
    holeAt(cr, 115, 260, 27, 28, 13);  // speaker button
    // Position and size match the piece that picture 278 copies out of this board, so the two must
    // be changed together.
    holeAt(cr, 145, 260, 27, 28, 13);  // back button
    // brass plates for the labels, nails at the ends of the boards
    for (auto [lx, lw] : {std::pair<double, double>{17, 41}, {77, 25}, {113, 31}, {143, 31}}) {
        const double ly = lx < 100 ? 240 : 247;
        roundedRect(cr, lx, ly, lw, 11, 2);
        setColor(cr, pal::outline);
        cairo_fill(cr);
        roundedRect(cr, lx + 0.8, ly + 0.8, lw - 1.6, 9.4, 1.6);
        fillWith(cr, linear(0, ly, 0, ly + 11, {{0, rgb(120, 80, 30)}, {1, rgb(70, 44, 16)}}));
    }
    for (double ny : {251.0, 281.0}) {
        nailHead(cr, 4, ny, 1.3);
        nailHead(cr, 236, ny, 1.3);
    }
    // The centres come from the plates: 17 + 41 / 2 = 37.5 here, and likewise 89.5, 128.5 and
    // 158.5. The width limits are a little below the plate widths, so a change to a plate needs
    // its label changed too.
    carvedLabel(cr, words.combo, 37.5, 246, 8.5, 40, mixed);
    carvedLabel(cr, words.time, 89.5, 245, 8.5, 24, mixed);
    carvedLabel(cr, words.sound, 128.5, 252, 7, 28, mixed);
    carvedLabel(cr, words.menu, 158.5, 252, 7, 28, mixed);
    // a shelf for the treasure chest
    cairo_rectangle(cr, 176, 290, 54, 5);
    fillWith(cr, linear(0, 290, 0, 295, {{0, pal::woodLight}, {1, pal::woodDark}}));
    // the strip under the level plate and the score panel
    cairo_rectangle(cr, 0, 296, 240, 24);
    setColor(cr, rgb(46, 28, 14));
    cairo_fill(cr);
    s.opaque(222, std::move(c), solid(pal::wood));
}

// 277, 209, 208: the back-to-menu sign and the signs of a won and a lost level, in `words`
void drawBoardSigns(Studio& s, const BoardWords& words, bool mixed) {
    // 277: back-to-menu sign; YES at 27..54 x 95..108, NO at 95..120 x 96..108 (drawn at (50, 50))
    {
        auto c = canvas(148, 140);
        cairo_t* cr = c->cr();
        signBoard(*c, 1, 1, 146, 138, 40);
        skullAndBones(cr, 74, 30, 30, rgb(250, 248, 236), pal::outline);
        cairo_new_path(cr);
        const double thick = linesPathCentred(cr, Face::CinzelBlack, 14, words.backQuestion,
                                              {58, 75}, 74, 120, mixed);
        setColor(cr, pal::ink);
        fillWords(cr, thick);
        // The plaque covers 23..59 x 91..112 and so surrounds the YES area noted above by about 4
        // pixels; the NO plaque does the same for its own area. Moving a plaque alone would part
        // the picture from that area.
        plaqueButton(*c, 23, 91, 36, 21, words.yes, rgb(70, 170, 60), rgb(20, 90, 20), mixed);
        plaqueButton(*c, 91, 91, 34, 21, words.no, rgb(220, 60, 40), rgb(120, 16, 10), mixed);
        s.keyed(277, std::move(c), solid(pal::night));
    }
    // 209: YOU WIN sign
    {
        auto c = canvas(140, 150);
        cairo_t* cr = c->cr();
        signBoard(*c, 1, 1, 138, 148, 50);
        drawChest(cr, 44, 74, 52, 44, 1, 0.8, 51);
        for (int i = 0; i < 4; ++i) {
            // The coins form two pairs beside the chest, which spans x 44..96: at x 24 and 36 on
            // the left, 104 and 116 on the right, with the second of each pair 5 higher.
            drawCoin(cr, i % 3 + 2, i < 2 ? 24 + i * 12 : 104 + (i - 2) * 12, 110 - (i % 2) * 5,
                     7.5, 0.4 * i);
        }
        const auto win = wordLines(words.youWin, 2);
        // A text that fits on one line is centred at y = 42.5, between the two places.
        const auto winY = lineCentres(win, {28, 57});
        for (std::size_t i = 0; i < win.size(); ++i) {
            fancyWords(cr, Face::DecoBlack, 30, win[i], 70, winY[i], pal::goldLight,
                       rgb(220, 130, 10), pal::outline, 2.2, 110, mixed);
        }
        fancyWords(cr, Face::CinzelBlack, 11, words.tapToGoOn, 70, 132, rgb(120, 40, 20),
                   rgb(80, 20, 10), pal::parchment, 0.0, 110, mixed);
        s.keyed(209, std::move(c), solid(mix(pal::tile, pal::sea, 0.45)));
    }
    // 208: YOU LOSE sign
    {
        auto c = canvas(140, 140);
        cairo_t* cr = c->cr();
        signBoard(*c, 1, 1, 138, 138, 60);
        // The skull is painted before the words, so lettering that reaches down to it stays
        // readable on top.
        skullAndBones(cr, 70, 88, 50, rgb(250, 248, 236), pal::outline);
        const auto lose = wordLines(words.youLose, 2);
        const auto loseY = lineCentres(lose, {27, 54});
        for (std::size_t i = 0; i < lose.size(); ++i) {
            fancyWords(cr, Face::DecoBlack, 28, lose[i], 70, loseY[i], rgb(255, 150, 120),
                       rgb(170, 20, 10), pal::outline, 2.0, i == 1 ? 116 : 110, mixed);
        }
        s.keyed(208, std::move(c), solid(mix(pal::tile, pal::sea, 0.45)));
    }
}

// 258: the WELL DONE sheet with a skull and a line inviting the player to write a name
void drawNameSheet(Studio& s, const BoardWords& words, bool mixed) {
    auto c = canvas(240, 200);
    cairo_t* cr = c->cr();
    cairo_new_path(cr);
    tornRect(cr, 1, 1, 238, 198, 3, 258);
    parchmentShape(*c, cr, 259);
    emojiOutlined(*c, "1f3f4-200d-2620-fe0f", 10, 6, 30, pal::outline, 1.2);
    fancyWords(cr, Face::DecoBlack, 23, words.wellDone, 132, 22, pal::goldLight, rgb(200, 110, 10),
               pal::outline, 1.6, 184, mixed);
    // frames for the letters
    roundedRect(cr, 87, 43, 63, 64, 6);
    setColor(cr, pal::parchmentDark, 0.6);
    cairo_fill_preserve(cr);
    setColor(cr, pal::ink);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_new_path(cr);
    const double hand =
        linesPathCentred(cr, Face::FellItalic, 15, words.invitation, {118, 135}, 120, 226, mixed);
    setColor(cr, pal::ink);
    fillWords(cr, hand);
    // the line the name is written on: letters at x 80..220, y 150..167
    cairo_new_path(cr);
    const double thick =
        wordsPathCentred(cr, Face::CinzelBlack, 11, words.name, 46, 160, 60, mixed);
    setColor(cr, pal::inkRed);
    fillWords(cr, thick);
    // The rule fills pixel row 168, just under the letters, and runs 4 past them at both ends. The
    // letter area of 140 x 17 is the size of seven cells of picture 261.
    cairo_move_to(cr, 76, 168.5);
    cairo_line_to(cr, 224, 168.5);
    setColor(cr, pal::ink);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    s.keyed(258, std::move(c), solid(mix(pal::tile, pal::sea, 0.45)));
}

// The background call has to stay ahead of picture 278, which reads 222 back from the Studio. The
// pictures without words are drawn in this function itself, the worded ones by the shared
// functions.
void drawBoardPicturesLate(Studio& s) {
    drawBoardBackground(s, kBoardWords, false);
    // 278: back button (not keyed): the panel under it, a round gold button with a curled arrow
    {
        auto c = canvas(27, 28);
        cairo_t* cr = c->cr();
        // Picture 278 is stored opaque, so its corners outside the round button must already show
        // the board; copying that patch of 222 makes the button blend in.
        c->drawPart(s.get(222), 145, 260, 27, 28, 0, 0);
        roundButton(cr, 13.5, 14, 12.5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // cairo lowers the end angle by a full turn until it is below the start, so the arc runs
        // from 0.2 back over the top to about -2.54. It ends near (9, 12), where the arrowhead is
        // placed.
        cairo_arc_negative(cr, 13.5, 15, 5.5, 0.2, kPi + 0.6);
        setColor(cr, pal::goldLight);
        cairo_set_line_width(cr, 2.2);
        cairo_stroke(cr);
        cairo_move_to(cr, 5, 9.5);
        cairo_line_to(cr, 8.5, 15.5);
        cairo_line_to(cr, 11.5, 9.5);
        cairo_close_path(cr);
        cairo_fill(cr);
        s.opaque(278, std::move(c), solid(pal::panel));
    }
    drawBoardSigns(s, kBoardWords, false);
    // 210: pirate waving a sabre, 8 frames of 120 x 146 (frame 0 at rest)
    {
        auto c = canvas(960, 146);
        // These are sabre values for drawPirate. Frame 1 has the arm nearly up, frame 4 swings out
        // to the right and frame 6 over the head; frames 5 and 7 share the pose in between, so the
        // swing passes through the same place both ways.
        const double angles[8] = {0.0, 0.9, 1.0, 1.35, 1.7, 2.4, 2.9, 2.4};
        for (int f = 0; f < 8; ++f) {
            cairo_save(c->cr());
            // The clip keeps a frame out of its neighbours. At rest the blade's tip lies at x of
            // about 141, well past the 120 wide cell, and would otherwise show in the next frame.
            cairo_rectangle(c->cr(), 120 * f, 0, 120, 146);
            cairo_clip(c->cr());
            drawPirate(c->cr(), 120 * f, 0, 1.0, angles[f], f == 0 ? 0 : 1);
            cairo_restore(c->cr());
        }
        s.keyed(210, std::move(c), solid(mix(pal::tile, pal::sea, 0.45)));
    }
    // 253: skull for the zoom (stretched)
    {
        auto c = canvas(160, 160);
        skullAndBones(c->cr(), 80, 84, 128, rgb(250, 248, 236), pal::outline);
        s.keyed(253, std::move(c), solid(pal::night));
    }
    drawNameSheet(s, kBoardWords, false);
    // 259: big letters A..Z, 57 wide, five shimmering rows of 60
    {
        // The sheet is 26 cells of 57 by 5 rows of 60, and the loops below must agree with it.
        auto c = canvas(1482, 300);
        cairo_t* cr = c->cr();
        for (int row = 0; row < 5; ++row) {
            for (int l = 0; l < 26; ++l) {
                const double cx = 57 * l + 28.5, cy = 60 * row + 31;
                const std::string t(1, char('A' + l));
                // A new clip is intersected with the current one, so without the restore at the
                // end of the loop the second cell would already have nothing left to draw in.
                cairo_save(cr);
                cairo_rectangle(cr, 57 * l, 60 * row, 57, 60);
                cairo_clip(cr);
                cairo_new_path(cr);
                textPathCentred(cr, Face::CinzelBlack, 54, t, cx, cy, 50);
                setColor(cr, pal::outline);
                cairo_set_line_width(cr, 4);
                cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                cairo_stroke_preserve(cr);
                // a bright band sweeps across the letter from row to row
                const double sweep = -20 + row * 18.0;
                cairo_pattern_t* p =
                    cairo_pattern_create_linear(cx - 28 + sweep, cy - 30, cx + sweep, cy + 30);
                cairo_pattern_add_color_stop_rgb(p, 0, 0.86, 0.55, 0.08);
                cairo_pattern_add_color_stop_rgb(p, 0.45, 1.0, 0.85, 0.35);
                cairo_pattern_add_color_stop_rgb(p, 0.5, 1.0, 1.0, 0.9);
                cairo_pattern_add_color_stop_rgb(p, 0.55, 1.0, 0.85, 0.35);
                cairo_pattern_add_color_stop_rgb(p, 1, 0.7, 0.4, 0.05);
                fillWith(cr, p);
                cairo_restore(cr);
            }
        }
        s.keyed(259, std::move(c), solid(pal::parchment));
    }
    // 260: name-entry buttons: rows cross, tick, left arrow, right arrow; 5 frames of 22 x 25
    {
        auto c = canvas(110, 100);
        cairo_t* cr = c->cr();
        for (int row = 0; row < 4; ++row) {
            for (int f = 0; f < 5; ++f) {
                const double cx = 22 * f + 11, cy = 25 * row + 12.5;
                // The cosine completes one turn in five frames: 0, 0.35, 0.90, 0.90, 0.35. Frame 4
                // therefore leads back to frame 0 without a jump.
                const double pulse = 0.5 - 0.5 * std::cos(f * 2 * kPi / 5);
                roundButton(cr, cx, cy, 10.5);
                cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                const double g = 1.0 + 0.12 * pulse;
                cairo_save(cr);
                cairo_translate(cr, cx, cy);
                // Scaling about the button's centre enlarges the symbol alone, since the button is
                // already painted. The stroke below is made before the restore, so its width of 3
                // grows along with the symbol.
                cairo_scale(cr, g, g);
                if (row == 0) {
                    cairo_move_to(cr, -4, -4);
                    cairo_line_to(cr, 4, 4);
                    cairo_move_to(cr, 4, -4);
                    cairo_line_to(cr, -4, 4);
                    setColor(cr, mix(rgb(230, 40, 30), rgb(255, 140, 110), pulse));
                } else if (row == 1) {
                    cairo_move_to(cr, -4.5, 0);
                    cairo_line_to(cr, -1.5, 3.5);
                    cairo_line_to(cr, 4.5, -4);
                    setColor(cr, mix(rgb(70, 220, 60), rgb(190, 255, 160), pulse));
                } else {
                    // d mirrors one arrow shape: with -1 the tip is at x = -3.5 and points left,
                    // with 1 it is at 3.5 and points right.
                    const double d = row == 2 ? -1 : 1;
                    cairo_move_to(cr, -d * 2.5, -5);
                    cairo_line_to(cr, d * 3.5, 0);
                    cairo_line_to(cr, -d * 2.5, 5);
                    setColor(cr, mix(pal::goldLight, rgb(255, 255, 255), pulse));
                }
                cairo_set_line_width(cr, 3);
                cairo_stroke(cr);
                cairo_restore(cr);
            }
        }
        s.keyed(260, std::move(c), solid(pal::parchment));
    }
    // 261: small letters A..Z, 20 x 17
    {
        // The strip is 26 cells of 20, and a letter's centre is 20 * l + 10, so C is centred at x
        // = 50.
        auto c = canvas(520, 17);
        cairo_t* cr = c->cr();
        for (int l = 0; l < 26; ++l) {
            cairo_new_path(cr);
            textPathCentred(cr, Face::CinzelBlack, 17, std::string(1, char('A' + l)), 20 * l + 10,
                            8.5, 17);
            setColor(cr, pal::ink);
            cairo_fill(cr);
        }
        s.keyed(261, std::move(c), solid(pal::parchment), 0.35);
    }
}

// Picture 278 needs no new drawing when the words change: the patch it copies from the background
// starts at y = 260, while the label plates end at 258.
void drawBoardWordPictures(Studio& s, const BoardWords& words, bool mixed) {
    drawBoardBackground(s, words, mixed);
    drawLevelPlate(s, words, mixed);
    drawBoardSigns(s, words, mixed);
    drawNameSheet(s, words, mixed);
}

}  // namespace pictures
