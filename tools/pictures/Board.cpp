// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures of the puzzle board.

#include <algorithm>
#include <cstdio>
#include <vector>

#include "Art.h"
#include "BoardWords.h"

namespace pictures {

namespace {

// Paints the board's sprite sheets with cairo and, for the sea and some recolouring, pixel by
// pixel. drawBoardPictures builds one canvas per sheet, places the frames or kinds in equal cells,
// and moves the finished canvas into the Studio under its id with a matte colour for the edges.
// Most helpers take a cell's upper left corner and draw at fixed offsets from it, and animated
// ones also take a frame number. They share the canvas's cairo context, so colour, line width and
// clip carry over unless saved and restored.
struct P {
    double x, y;
};

std::unique_ptr<Canvas> canvas(int w, int h) {
    return std::make_unique<Canvas>(w, h);
}

// Drops any path in progress, then leaves the closed outline as the current path for the caller to
// fill, stroke or clip. An empty list leaves no path.
void polygon(cairo_t* cr, const std::vector<P>& pts) {
    cairo_new_path(cr);
    for (std::size_t i = 0; i < pts.size(); ++i) {
        if (i == 0) {
            cairo_move_to(cr, pts[i].x, pts[i].y);
        } else {
            cairo_line_to(cr, pts[i].x, pts[i].y);
        }
    }
    cairo_close_path(cr);
}

// Brightness of a facet whose outward direction is (dx, dy), light from the upper left.
double facetLight(double dx, double dy) {
    const double len = std::hypot(dx, dy);
    // A zero direction has no angle to the light and would divide zero by zero, so it gets the
    // middle brightness.
    if (len == 0) {
        return 0.5;
    }
    // The light vector (-0.6, -0.8) has length 1, so the result stays within 0 to 1. A facet
    // facing straight up gives 0.5 + 0.5 * 0.8 = 0.9, and one facing right gives 0.2.
    return 0.5 + 0.5 * ((-0.6 * dx - 0.8 * dy) / len);
}

Rgb shade(Rgb base, double l) {
    // l 0 dark .. 1 bright; bright end goes toward white
    if (l < 0.6) {
        return scale(base, 0.45 + l);
    }
    return mix(base, rgb(255, 255, 255), (l - 0.6) * 1.1);
}

// Builds a four-pointed star from long tips at r and notches at 0.2 r. It does not clear the
// current path first, so the caller must have used up its own path or that would be filled white
// too.
void sparkle(cairo_t* cr, double x, double y, double r, double a = 0.95) {
    setColor(cr, rgb(255, 255, 255), a);
    cairo_move_to(cr, x - r, y);
    cairo_line_to(cr, x - r * 0.2, y - r * 0.2);
    cairo_line_to(cr, x, y - r);
    cairo_line_to(cr, x + r * 0.2, y - r * 0.2);
    cairo_line_to(cr, x + r, y);
    cairo_line_to(cr, x + r * 0.2, y + r * 0.2);
    cairo_line_to(cr, x, y + r);
    cairo_line_to(cr, x - r * 0.2, y + r * 0.2);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// A cut gem: outer outline, an inner table, facets between them.
void facetedGem(cairo_t* cr, const std::vector<P>& outer, P centre, double table, Rgb base) {
    std::vector<P> inner;
    for (auto p : outer) {
        // Pulls each outer corner toward the centre, keeping the order, so inner[i] always belongs
        // to outer[i]. For the sapphire, the top corner 11.5 above the centre with table 0.45
        // lands 5.175 above it.
        inner.push_back({centre.x + (p.x - centre.x) * table, centre.y + (p.y - centre.y) * table});
    }
    // dark outline first (drawn wide, the facets cover its inner half)
    polygon(cr, outer);
    setColor(cr, pal::outline);
    cairo_set_line_width(cr, 2.2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    const std::size_t n = outer.size();
    for (std::size_t i = 0; i < n; ++i) {
        // One facet is the quad between an outer edge and its inner copy. The modulo closes the
        // ring, and going out along a to b and back along c to d keeps the quad from crossing
        // itself.
        const P a = outer[i], b = outer[(i + 1) % n], c = inner[(i + 1) % n], d = inner[i];
        // The middle of the outer edge, seen from the centre, serves as the facet's outward
        // direction. This works for either winding of the outline.
        const double mx = (a.x + b.x) / 2 - centre.x, my = (a.y + b.y) / 2 - centre.y;
        polygon(cr, {a, b, c, d});
        setColor(cr, shade(base, facetLight(mx, my)));
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 0.5);
        setColor(cr, shade(base, 0.95), 0.35);
        cairo_stroke(cr);
    }
    polygon(cr, inner);
    double x1, y1, x2, y2;
    // The table's gradient runs along the diagonal of its own bounding box, so it fits any gem
    // shape. The extents come from the current path and must be read before the fill.
    cairo_path_extents(cr, &x1, &y1, &x2, &y2);
    fillWith(cr,
             linear(x1, y1, x2, y2,
                    {{0, shade(base, 0.85)}, {0.55, shade(base, 0.55)}, {1, shade(base, 0.35)}}));
}

void gemHeart(cairo_t* cr, double x, double y) {
    const Rgb base = rgb(214, 24, 40);
    // Builds the heart's outline scaled about (x + 14, y + 14.5). Factor 1 gives the silhouette
    // and 0.55 the inner facet line. The last two curves mirror the first two.
    auto heart = [&](double s) {
        cairo_new_path(cr);
        const double cx = x + 14, cy = y + 14.5;
        cairo_move_to(cr, cx, cy + 10.5 * s);
        cairo_curve_to(cr, cx - 6 * s, cy + 5 * s, cx - 12.5 * s, cy + 0 * s, cx - 12 * s,
                       cy - 5 * s);
        cairo_curve_to(cr, cx - 11.5 * s, cy - 10.5 * s, cx - 4 * s, cy - 12.5 * s, cx,
                       cy - 6.5 * s);
        cairo_curve_to(cr, cx + 4 * s, cy - 12.5 * s, cx + 11.5 * s, cy - 10.5 * s, cx + 12 * s,
                       cy - 5 * s);
        cairo_curve_to(cr, cx + 12.5 * s, cy + 0 * s, cx + 6 * s, cy + 5 * s, cx, cy + 10.5 * s);
        cairo_close_path(cr);
    };
    heart(1.0);
    setColor(cr, pal::outline);
    cairo_set_line_width(cr, 2.2);
    cairo_stroke_preserve(cr);
    fillWith(cr, radial(x + 11, y + 10, 1, 15,
                        {{0, rgb(255, 120, 110)}, {0.5, base}, {1, rgb(110, 6, 18)}}));
    // facet lines
    cairo_set_line_width(cr, 0.7);
    setColor(cr, rgb(255, 170, 160), 0.55);
    heart(0.55);
    cairo_stroke(cr);
    // The centre line runs from the notch between the lobes, 14.5 - 6.5 = 8, down to the tip, 14.5
    // + 10.5 = 25. Changing the heart's curves means moving these ends too.
    cairo_move_to(cr, x + 14, y + 8);
    cairo_line_to(cr, x + 14, y + 25);
    cairo_move_to(cr, x + 4, y + 11);
    cairo_line_to(cr, x + 9, y + 13);
    cairo_move_to(cr, x + 24, y + 11);
    cairo_line_to(cr, x + 19, y + 13);
    cairo_stroke(cr);
    sparkle(cr, x + 8.5, y + 8.5, 3.2);
}

void pearl(cairo_t* cr, double x, double y) {
    // a pearl in a small gold shell cup
    cairo_new_path(cr);
    cairo_move_to(cr, x + 3, y + 19);
    cairo_curve_to(cr, x + 5, y + 27, x + 23, y + 27, x + 25, y + 19);
    cairo_close_path(cr);
    setColor(cr, pal::outline);
    cairo_set_line_width(cr, 2);
    cairo_stroke_preserve(cr);
    fillWith(cr, linear(0, y + 19, 0, y + 26, {{0, pal::goldLight}, {1, pal::goldDark}}));
    // Drawn after the cup, so the pearl hides the cup's upper middle and seems to sit in it.
    cairo_arc(cr, x + 14, y + 13, 10, 0, 2 * kPi);
    setColor(cr, pal::outline);
    cairo_stroke_preserve(cr);
    fillWith(cr, radial(x + 14, y + 13, 0.5, 10.5,
                        {{0, rgb(255, 255, 255)},
                         {0.4, rgb(234, 230, 238)},
                         {0.8, rgb(166, 168, 196)},
                         {1, rgb(112, 116, 150)}},
                        x + 10.5, y + 9));
    // iridescent rim light
    cairo_arc(cr, x + 14, y + 13, 8.3, 0.2, 1.9);
    setColor(cr, rgb(200, 226, 255), 0.7);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    cairo_arc(cr, x + 10.5, y + 9, 2.2, 0, 2 * kPi);
    setColor(cr, rgb(255, 255, 255), 0.95);
    cairo_fill(cr);
}

void starGem(cairo_t* cr, double x, double y) {
    const Rgb base = rgb(255, 132, 24);
    const P c{x + 14, y + 14.8};
    std::vector<P> pts;
    for (int i = 0; i < 10; ++i) {
        // Ten corners 36 degrees apart, starting straight up. Even ones are tips at radius 13.2
        // and odd ones are notches at 6.
        const double a = -kPi / 2 + i * kPi / 5;
        const double r = (i % 2 == 0) ? 13.2 : 6.0;
        pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    polygon(cr, pts);
    setColor(cr, pal::outline);
    cairo_set_line_width(cr, 2.2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    for (int i = 0; i < 10; ++i) {
        const P a = pts[i], b = pts[(i + 1) % 10];
        polygon(cr, {c, a, b});
        const double mx = (a.x + b.x) / 2 - c.x, my = (a.y + b.y) / 2 - c.y;
        // the two halves of each point face different ways
        const double l = facetLight(mx + (i % 2 ? 1 : -1) * my * 0.3, my);
        setColor(cr, shade(base, l));
        cairo_fill(cr);
    }
    sparkle(cr, x + 10, y + 8, 2.8);
}

// Centres the emoji in the 28-unit cell. The default size 24 leaves 2 units on each side, enough
// for the 1.3 outline.
void emojiItem(Canvas& c, const char* code, double x, double y, double size = 24) {
    emojiOutlined(c, code, x + (28 - size) / 2, y + (28 - size) / 2, size, pal::outline, 1.3);
}

}  // namespace

// Kinds outside 0 to 14 fall through to the diamond. x and y should be whole numbers, and the cell
// should hold nothing else: kinds 7 and 14 truncate the position to pixels and recolour whatever
// in the 28x28 cell matches their colour test.
void drawItem(Canvas& c, int kind, double x, double y) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    switch (kind) {
        case 0:  // ruby heart (red)
            gemHeart(cr, x, y);
            break;
        case 1: {  // sapphire rhombus (blue)
            std::vector<P> o = {
                {x + 14, y + 1.5}, {x + 24.5, y + 14}, {x + 14, y + 26.5}, {x + 3.5, y + 14}};
            facetedGem(cr, o, {x + 14, y + 13}, 0.45, rgb(30, 80, 230));
            sparkle(cr, x + 11, y + 9, 2.6);
            break;
        }
        case 2: {  // emerald, step cut rectangle (green)
            std::vector<P> o = {{x + 6, y + 5},   {x + 22, y + 5},  {x + 26, y + 9},
                                {x + 26, y + 19}, {x + 22, y + 23}, {x + 6, y + 23},
                                {x + 2, y + 19},  {x + 2, y + 9}};
            facetedGem(cr, o, {x + 14, y + 14}, 0.55, rgb(20, 170, 70));
            sparkle(cr, x + 9, y + 9, 2.4);
            break;
        }
        case 3: {  // topaz trillion (yellow)
            std::vector<P> o = {{x + 14, y + 2}, {x + 26.5, y + 24.5}, {x + 1.5, y + 24.5}};
            // The centre at y + 17 is the triangle's centroid, (2 + 24.5 + 24.5) / 3, so the table
            // stays evenly set between the three sides.
            facetedGem(cr, o, {x + 14, y + 17}, 0.42, rgb(250, 206, 20));
            sparkle(cr, x + 12, y + 11, 2.4);
            break;
        }
        case 4: {  // amethyst hexagon (purple)
            std::vector<P> o;
            for (int i = 0; i < 6; ++i) {
                // The first corner lies at angle 0, so the hexagon points left and right and has
                // flat edges at the top and bottom.
                const double a = i * kPi / 3;
                o.push_back({x + 14 + 12.5 * std::cos(a), y + 14 + 12.5 * std::sin(a)});
            }
            facetedGem(cr, o, {x + 14, y + 14}, 0.5, rgb(150, 50, 210));
            sparkle(cr, x + 10, y + 8.5, 2.6);
            break;
        }
        case 5:  // pearl (white)
            pearl(cr, x, y);
            break;
        case 6:  // fire opal star (orange)
            starGem(cr, x, y);
            break;
        case 7:  // red coral (the emoji's orange coral deepened to crimson)
            emojiItem(c, "1fab8", x, y);
            // Pending cairo drawing must reach the pixels before they are read directly, and cairo
            // must be told afterwards that they changed. Hence the flush and dirty pair around the
            // loop.
            c.flush();
            for (int py = 0; py < 28; ++py) {
                for (int px = 0; px < 28; ++px) {
                    double r, g, b, a;
                    c.get(static_cast<int>(x) + px, static_cast<int>(y) + py, r, g, b, a);
                    // Only clearly reddish pixels change. The dark outline's red exceeds its green
                    // by just 0.05, so it stays. A pixel of (1.0, 0.5, 0.3) becomes (0.92, 0.15,
                    // 0.23).
                    if (a > 0 && r > g + 0.15) {
                        c.put(static_cast<int>(x) + px, static_cast<int>(y) + py, r * 0.92, g * 0.3,
                              b * 0.5 + 0.08, a);
                    }
                }
            }
            c.dirty();
            break;
        case 8:  // anchor (blue)
            emojiItem(c, "2693", x, y);
            break;
        case 9:  // parrot (green)
            emojiItem(c, "1f99c", x, y);
            break;
        case 10:  // crown (yellow)
            emojiItem(c, "1f451", x, y);
            break;
        case 11:  // crystal ball (purple)
            emojiItem(c, "1f52e", x, y);
            break;
        case 12:  // skull (white)
            emojiItem(c, "1f480", x, y);
            break;
        case 13:  // money bag (orange)
            emojiItem(c, "1f4b0", x, y);
            break;
        case 14: {  // gold ring with a ruby (the emoji's blue stone turned red)
            emojiItem(c, "1f48d", x, y);
            c.flush();
            for (int py = 0; py < 28; ++py) {
                for (int px = 0; px < 28; ++px) {
                    double r, g, b, a;
                    c.get(static_cast<int>(x) + px, static_cast<int>(y) + py, r, g, b, a);
                    // The stone is tested before the band. Its blue value becomes the red one:
                    // (0.2, 0.5, 0.9) turns into about (0.95, 0.13, 0.06). The band's test also
                    // needs r above 0.35, because the dark outline is close enough to grey to pass
                    // the other two comparisons.
                    if (a > 0 && b > r + 0.08 && b > g - 0.05) {
                        c.put(static_cast<int>(x) + px, static_cast<int>(y) + py,
                              std::min(1.0, b * 1.05), g * 0.25, r * 0.3, a);
                    } else if (a > 0 && std::fabs(r - g) < 0.06 && std::fabs(g - b) < 0.08 &&
                               r > 0.35) {
                        // grey band to gold
                        c.put(static_cast<int>(x) + px, static_cast<int>(y) + py,
                              std::min(1.0, r * 1.15), r * 0.85, r * 0.3, a);
                    }
                }
            }
            c.dirty();
            break;
        } break;
        default:  // diamond (blue)
            emojiItem(c, "1f48e", x, y);
            break;
    }
    cairo_restore(cr);
}

void drawTile(Canvas& c, int frame, double x, double y) {
    // Frame 4 and beyond draw nothing, which leaves the last cell of the floor sheet empty as the
    // tile that is gone.
    if (frame >= 4) {
        return;
    }
    cairo_t* cr = c.cr();
    cairo_save(cr);
    // Draws the complete tile at its resting place. Frame 0 uses it once; the broken frames call
    // it for each piece under a clip and a transform, so the marble and the border move with the
    // piece.
    auto tileBody = [&]() {
        // white marble with a thin gold border
        cairo_rectangle(cr, x, y, 28, 28);
        setColor(cr, rgb(150, 104, 30));
        cairo_fill(cr);
        cairo_rectangle(cr, x + 0.8, y + 0.8, 26.4, 26.4);
        fillWith(cr,
                 linear(x, y, x + 28, y + 28,
                        {{0, pal::goldLight}, {0.5, rgb(236, 192, 80)}, {1, rgb(170, 120, 36)}}));
        cairo_rectangle(cr, x + 2.2, y + 2.2, 23.6, 23.6);
        fillWith(
            cr,
            linear(x, y, x + 28, y + 28,
                   {{0, rgb(255, 254, 250)}, {0.6, rgb(244, 240, 231)}, {1, rgb(226, 219, 204)}}));
        setColor(cr, rgb(212, 202, 186), 0.55);
        cairo_set_line_width(cr, 0.6);
        cairo_move_to(cr, x + 4, y + 21);
        cairo_curve_to(cr, x + 10, y + 16, x + 15, y + 19, x + 24, y + 7);
        cairo_move_to(cr, x + 12, y + 17.5);
        cairo_curve_to(cr, x + 14, y + 22, x + 18, y + 23, x + 22, y + 24);
        cairo_stroke(cr);
    };
    if (frame == 0) {
        tileBody();
        cairo_restore(cr);
        return;
    }
    // the tile cracks (frame 1), breaks into pieces that drop and shrink (2) and crumbles away (3)
    const P hub{x + 15, y + 13};
    const std::vector<P> rim = {{x, y},           {x + 9, y},       {x + 21, y},
                                {x + 28, y},      {x + 28, y + 10}, {x + 28, y + 20},
                                {x + 28, y + 28}, {x + 17, y + 28}, {x + 6, y + 28},
                                {x, y + 28},      {x, y + 17},      {x, y + 7}};
    // pieces: hub plus consecutive rim points (corners stay with their piece)
    const std::vector<std::vector<int>> pieces = {{0, 1},    {1, 2}, {2, 3, 4},  {4, 5},
                                                  {5, 6, 7}, {7, 8}, {8, 9, 10}, {10, 11, 0}};
    // The fixed seed makes the result repeatable. One jitter value is drawn per piece before any
    // piece is skipped, so a piece has the same jitter in every frame; drawing it after the skip
    // would shift the values.
    Rng rng(128);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        std::vector<P> poly = {hub};
        for (int k : pieces[i]) {
            poly.push_back(rim[k]);
        }
        double cx = 0, cy = 0;
        for (auto& q : poly) {
            cx += q.x;
            cy += q.y;
        }
        // The mean of the piece's corners, hub included, is the pivot for its shrinking and
        // turning, and its offset from the hub gives the direction it flies in.
        cx /= poly.size();
        cy /= poly.size();
        const double jitter = rng.range(0.8, 1.2);
        double sc = 1.0, dx = 0, dy = 0, alpha = 1.0;
        if (frame == 2) {
            sc = 0.84;
            dx = (cx - hub.x) * 0.12 * jitter;
            dy = (cy - hub.y) * 0.12 * jitter + 1.5;
        } else if (frame == 3) {
            // Leaves out pieces 1, 4 and 7, so five of the eight remain.
            if (i % 3 == 1) {
                continue;  // some pieces are gone already
            }
            sc = 0.5 * jitter;
            dx = (cx - hub.x) * 0.3;
            dy = (cy - hub.y) * 0.3 + 4;
            alpha = 0.85;
        }
        cairo_save(cr);
        // This clip is set before the transform and stays fixed to the cell, so a falling piece
        // cannot spill into the neighbouring frame. The second clip, below, moves with the piece.
        cairo_rectangle(cr, x, y, 28, 28);
        cairo_clip(cr);
        // Read from the last call to the first: the piece's centre goes to the origin, is turned
        // and shrunk there, and is then put at its new place. Another order would also scale or
        // turn the offset.
        cairo_translate(cr, cx + dx, cy + dy);
        cairo_scale(cr, sc, sc);
        // Neighbouring pieces turn in opposite directions, by 0.12 radians in frame 2 and 0.24 in
        // frame 3. Frame 1 leaves them in place.
        cairo_rotate(cr, frame == 1 ? 0 : (i % 2 ? 0.12 : -0.12) * (frame - 1));
        cairo_translate(cr, -cx, -cy);
        polygon(cr, poly);
        cairo_clip(cr);
        // The tile is several layers painted on each other. Collecting them in a group lets alpha
        // act once on the finished piece instead of letting lower layers show through upper ones.
        cairo_push_group(cr);
        tileBody();
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
        cairo_restore(cr);
    }
    if (frame == 1) {
        // dark cracks from the point of impact
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            // Neighbouring pieces share a rim point, so taking each piece's first one gives every
            // seam exactly one crack.
            const P r = rim[pieces[i][0]];
            cairo_move_to(cr, hub.x, hub.y);
            // The kink lies a third of the way out, pushed by (1, -1). For the upper left corner
            // it falls at about (11, 7.7) within the tile.
            cairo_line_to(cr, (hub.x * 2 + r.x) / 3 + 1, (hub.y * 2 + r.y) / 3 - 1);
            cairo_line_to(cr, r.x, r.y);
        }
        setColor(cr, rgb(70, 50, 40), 0.85);
        cairo_set_line_width(cr, 1.1);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

namespace {

// ---- bonus pieces
// --------------------------------------------------------------------------------

void seaMine(cairo_t* cr, double x, double y, int f) {
    const double cx = x + 14, cy = y + 14.5;
    // Spikes are pi / 4 apart, so after four frames the mine looks as it did at the start. The
    // eight-frame strip therefore loops without a jump.
    const double rot = f * kPi / 16;  // the spikes turn slowly
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 8; ++i) {
        const double a = rot + i * kPi / 4;
        // Spikes start at radius 7, inside the ball of radius 9 painted later, so their inner ends
        // are hidden. The grey stroke stops 0.6 short of the dark one to keep an edge at the tip.
        const double x0 = cx + 7 * std::cos(a), y0 = cy + 7 * std::sin(a);
        const double x1 = cx + 12.6 * std::cos(a), y1 = cy + 12.6 * std::sin(a);
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        setColor(cr, pal::outline);
        cairo_set_line_width(cr, 4.2);
        cairo_stroke(cr);
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1 - 0.6 * std::cos(a), y1 - 0.6 * std::sin(a));
        setColor(cr, rgb(120, 124, 134));
        cairo_set_line_width(cr, 2.0);
        cairo_stroke(cr);
    }
    cairo_arc(cr, cx, cy, 9, 0, 2 * kPi);
    setColor(cr, pal::outline);
    cairo_set_line_width(cr, 2);
    cairo_stroke_preserve(cr);
    fillWith(cr, radial(cx, cy, 0.5, 9.5,
                        {{0, rgb(120, 126, 140)}, {0.6, rgb(44, 46, 56)}, {1, rgb(14, 14, 20)}},
                        cx - 3, cy - 3.5));
    // a band of rivets
    cairo_set_line_width(cr, 1);
    setColor(cr, rgb(150, 156, 170), 0.6);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // The squeeze turns the half circle into a flat arc. It is undone before the stroke, which
    // keeps the line's width even; the path survives the restore because it is not part of the
    // saved state.
    cairo_scale(cr, 1, 0.35);
    cairo_arc(cr, 0, 0, 8.8, 0, kPi);
    cairo_restore(cr);
    cairo_stroke(cr);
    // blinking red light
    const double blink = 0.5 + 0.5 * std::cos(f * kPi / 4);
    cairo_arc(cr, cx, cy - 3, 2.4, 0, 2 * kPi);
    fillWith(cr, radial(cx, cy - 3, 0, 2.6,
                        {{0, mix(rgb(120, 20, 20), rgb(255, 230, 200), blink)},
                         {1, mix(rgb(90, 10, 10), rgb(255, 40, 30), blink)}}));
    cairo_arc(cr, cx - 4, cy - 5, 1.5, 0, 2 * kPi);
    setColor(cr, rgb(255, 255, 255), 0.6);
    cairo_fill(cr);
    cairo_restore(cr);
}

void dynamite(cairo_t* cr, double x, double y, int f) {
    cairo_save(cr);
    // three red sticks tied with a cord
    for (int i = 0; i < 3; ++i) {
        // Sticks are 6 wide at steps of 6.2, so they span 5 to 23.4 and the cord, from 4.5 to 24,
        // reaches past both outer ones.
        const double sx = x + 5 + i * 6.2;
        roundedRect(cr, sx, y + 9, 6, 17, 1.5);
        setColor(cr, pal::outline);
        cairo_set_line_width(cr, 1.8);
        cairo_stroke_preserve(cr);
        fillWith(cr,
                 linear(sx, 0, sx + 6, 0,
                        {{0, rgb(255, 110, 90)}, {0.4, rgb(214, 30, 24)}, {1, rgb(110, 8, 8)}}));
    }
    cairo_rectangle(cr, x + 4.5, y + 15, 19.5, 3);
    setColor(cr, rgb(60, 40, 24));
    cairo_fill(cr);
    // fuse
    cairo_move_to(cr, x + 14, y + 9);
    cairo_curve_to(cr, x + 14, y + 4, x + 18, y + 6, x + 20, y + 3);
    setColor(cr, pal::outline);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    // burning spark, flickering
    Rng rng(500 + f);
    const double fx = x + 20.5, fy = y + 3;
    const double s = 2.5 + 1.5 * std::fabs(std::sin(f * 1.3));
    for (int i = 0; i < 6; ++i) {
        const double a = rng.range(0, 2 * kPi);
        const double r = rng.range(2, 4.5);
        cairo_move_to(cr, fx, fy);
        cairo_line_to(cr, fx + r * std::cos(a), fy + r * std::sin(a));
    }
    setColor(cr, rgb(255, 220, 90), 0.9);
    cairo_set_line_width(cr, 0.9);
    cairo_stroke(cr);
    cairo_arc(cr, fx, fy, s * 0.7, 0, 2 * kPi);
    fillWith(cr,
             radial(fx, fy, 0, s * 0.7,
                    {{0, rgb(255, 255, 230)}, {0.5, rgb(255, 200, 60)}, {1, rgb(240, 90, 20)}}));
    cairo_restore(cr);
}

void poisonFlask(cairo_t* cr, double x, double y, int f) {
    cairo_save(cr);
    const double cx = x + 14, cy = y + 18;
    // flask outline: round body and a neck
    auto flask = [&]() {
        cairo_new_path(cr);
        cairo_move_to(cr, cx - 3, y + 4);
        cairo_line_to(cr, cx - 3, cy - 7.5);
        // Goes the long way round, counterclockwise, leaving a gap of 0.68 radians at the top.
        // Half the gap measures 9 * sin(0.34), about 3, which matches the neck's half width. A
        // change to the radius or the neck needs a new angle.
        cairo_arc_negative(cr, cx, cy, 9, -kPi / 2 - 0.34, -kPi / 2 + 0.34 - 2 * kPi);
        cairo_line_to(cr, cx + 3, y + 4);
        cairo_close_path(cr);
    };
    flask();
    setColor(cr, pal::outline);
    cairo_set_line_width(cr, 2.2);
    cairo_stroke_preserve(cr);
    setColor(cr, rgb(200, 240, 220), 0.9);
    cairo_fill(cr);
    // green poison inside
    cairo_save(cr);
    // The fill above used up the path, so the flask is traced again as a clip. The liquid can then
    // be a plain rectangle that is larger than the glass.
    flask();
    cairo_clip(cr);
    const double level = cy - 3 + std::sin(f * kPi / 4) * 0.8;
    cairo_rectangle(cr, x, level, 28, 28);
    fillWith(cr, linear(0, level, 0, y + 27,
                        {{0, rgb(150, 255, 80)}, {0.5, rgb(40, 190, 40)}, {1, rgb(10, 90, 20)}}));
    // bubbles rising
    for (int i = 0; i < 3; ++i) {
        // Each bubble climbs 10 units in eight frames, a third of a cycle apart from the next, and
        // wraps to the bottom. In frame 4 bubble 2 has phase 0.5 + 0.67 - 1 = 0.17 and sits at
        // about y + 23.3. The climb ends at y + 15, the liquid's mean level.
        const double ph = std::fmod(f / 8.0 + i / 3.0, 1.0);
        const double bx = cx - 4 + i * 4, by = y + 25 - ph * 10;
        cairo_arc(cr, bx, by, 1.0 + 0.5 * i, 0, 2 * kPi);
        setColor(cr, rgb(220, 255, 190), 0.8);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    // cork
    roundedRect(cr, cx - 4, y + 1, 8, 4, 1);
    setColor(cr, pal::outline);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke_preserve(cr);
    setColor(cr, rgb(180, 130, 70));
    cairo_fill(cr);
    // small skull on the glass
    skullAndBones(cr, cx, cy + 3, 9, rgb(250, 250, 240), pal::outline);
    // glass glint
    cairo_arc(cr, cx - 4.5, cy - 3, 2, 0, 2 * kPi);
    setColor(cr, rgb(255, 255, 255), 0.75);
    cairo_fill(cr);
    cairo_restore(cr);
}

// ---- the board background
// --------------------------------------------------------------------------

void nail(cairo_t* cr, double x, double y) {
    cairo_arc(cr, x, y, 1.6, 0, 2 * kPi);
    fillWith(cr, radial(x, y, 0, 1.8, {{0, rgb(230, 220, 200)}, {1, rgb(60, 50, 40)}}, x - 0.5,
                        y - 0.5));
}

}  // namespace

void drawBoardPicturesLate(Studio& s);

// 216: the level plate, "Lv." in `words`, with an inset for three digits at x 40..79
void drawLevelPlate(Studio& s, const BoardWords& words, bool mixed) {
    // The words stand between the nail and the inset.
    constexpr double kWordsWidth = 30;
    auto c = canvas(86, 24);
    cairo_t* cr = c->cr();
    woodPlaque(cr, 0.5, 0.5, 85, 23, 5, 12);
    roundedRect(cr, 38, 2, 44, 20, 3);
    setColor(cr, pal::inset);
    cairo_fill(cr);
    fancyWords(cr, Face::DecoBlack, 17, words.level, 20, 12, pal::goldLight, pal::gold,
               pal::outline, 1.2, kWordsWidth, mixed);
    nail(cr, 4, 12);
    s.keyed(216, std::move(c), solid(pal::panel));
}

void drawBoardPictures(Studio& s) {
    // 310: items
    {
        Canvas icons(28, 448);
        for (int k = 0; k < 16; ++k) {
            drawItem(icons, k, 0, 28 * k);
        }
        // a soft shadow to the lower right lifts every item off the floor
        auto c = canvas(28, 448);
        icons.flush();
        c->flush();
        for (int y = 0; y < 448; ++y) {
            for (int x = 0; x < 28; ++x) {
                const bool sameCell = (y - 1) / 28 == y / 28 && y >= 1 && x >= 1;
                const double a = sameCell ? icons.alpha(x - 1, y - 1) * 0.6 : 0.0;
                c->put(x, y, 0.12, 0.08, 0.06, a);
            }
        }
        c->dirty();
        c->draw(icons, 0, 0);
        // edges blended halfway between the floor tile and the sea
        s.keyed(310, std::move(c), solid(mix(pal::tile, pal::sea, 0.45)));
    }
    // 255: bonus pieces
    {
        auto c = canvas(224, 84);
        for (int f = 0; f < 8; ++f) {
            seaMine(c->cr(), 28 * f, 0, f);
            dynamite(c->cr(), 28 * f, 28, f);
            poisonFlask(c->cr(), 28 * f, 56, f);
        }
        s.keyed(255, std::move(c), solid(mix(pal::tile, pal::sea, 0.45)));
    }
    // 140: selection marker, a red frame whose corners pulse
    {
        auto c = canvas(112, 28);
        cairo_t* cr = c->cr();
        for (int f = 0; f < 4; ++f) {
            const double x = 28 * f;
            const double pulse = 0.5 + 0.5 * std::cos(f * kPi / 2);
            roundedRect(cr, x + 1.5, 1.5, 25, 25, 4);
            setColor(cr, rgb(60, 0, 0));
            cairo_set_line_width(cr, 3.6);
            cairo_stroke(cr);
            roundedRect(cr, x + 1.5, 1.5, 25, 25, 4);
            setColor(cr, mix(rgb(220, 16, 16), rgb(255, 90, 60), pulse));
            cairo_set_line_width(cr, 2.2);
            cairo_stroke(cr);
            // corner brackets, moving in and out
            const double d = 1 + (1 - pulse) * 1.2;
            setColor(cr, mix(rgb(255, 70, 40), rgb(255, 230, 160), pulse));
            cairo_set_line_width(cr, 1.4);
            for (int cx = 0; cx < 2; ++cx) {
                for (int cy = 0; cy < 2; ++cy) {
                    const double px = x + (cx ? 27 - d : 1 + d), py = cy ? 27 - d : 1 + d;
                    const double sx = cx ? -1 : 1, sy = cy ? -1 : 1;
                    cairo_move_to(cr, px, py + sy * 6);
                    cairo_line_to(cr, px, py);
                    cairo_line_to(cr, px + sx * 6, py);
                }
            }
            cairo_stroke(cr);
        }
        s.keyed(140, std::move(c), solid(pal::tile));
    }
    // 172: hint arrow pointing down, bobbing
    {
        auto c = canvas(168, 45);
        cairo_t* cr = c->cr();
        for (int f = 0; f < 6; ++f) {
            const double x = 28 * f + 14;
            const double bob = 3.0 * (0.5 - 0.5 * std::cos(f * kPi / 3));
            const double tip = 44 - 3 + bob;
            std::vector<P> arrow = {{x - 5, 6 + bob},   {x + 5, 6 + bob}, {x + 5, tip - 13},
                                    {x + 11, tip - 13}, {x, tip},         {x - 11, tip - 13},
                                    {x - 5, tip - 13}};
            polygon(cr, arrow);
            setColor(cr, pal::outline);
            cairo_set_line_width(cr, 2.6);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke_preserve(cr);
            fillWith(cr,
                     linear(x - 11, 0, x + 11, 0,
                            {{0, pal::goldLight}, {0.5, rgb(255, 214, 60)}, {1, pal::goldDark}}));
            cairo_move_to(cr, x - 2.5, 9 + bob);
            cairo_line_to(cr, x - 2.5, tip - 15);
            setColor(cr, rgb(255, 255, 230), 0.8);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
        }
        s.keyed(172, std::move(c), solid(mix(pal::tile, pal::sea, 0.3)));
    }
    // 220: the sea, 13 frames that loop
    {
        auto c = canvas(2912, 224);
        c->flush();
        for (int f = 0; f < 13; ++f) {
            const double t = 2 * kPi * f / 13.0;
            for (int y = 0; y < 224; ++y) {
                for (int x = 0; x < 224; ++x) {
                    const double u = x / 224.0 * 2 * kPi, v = y / 224.0 * 2 * kPi;
                    // waves travel; every phase speed is a whole multiple of the loop
                    double w1 = std::sin(3 * u + 2 * v - t) + std::sin(-2 * u + 4 * v - 2 * t) +
                                std::sin(5 * u - 1 * v + t) * 0.7 +
                                std::sin(1 * u + 6 * v - 3 * t) * 0.5;
                    double w2 = std::sin(4 * u + 5 * v + 2 * t + std::sin(2 * u - t)) +
                                std::sin(-5 * u + 3 * v - t + std::sin(3 * v + t));
                    double w3 =
                        std::sin(7 * u - 4 * v + 3 * t + std::sin(3 * u + 2 * v - 2 * t) * 1.3) +
                        std::sin(2 * u + 8 * v - 2 * t + std::sin(4 * u - t) * 1.1);
                    const double caustic =
                        std::pow(std::max(0.0, 1.0 - std::fabs(w2) * 0.8), 9.0) * 0.34 +
                        std::pow(std::max(0.0, 1.0 - std::fabs(w3) * 0.8), 11.0) * 0.22;
                    const double depth =
                        0.45 + 0.17 * w1 + 0.1 * std::sin(u + v) + 0.12 * (1 - (x + y) / 448.0);
                    Rgb col = mix(pal::seaDeep, pal::sea, std::clamp(depth, 0.0, 1.0));
                    col = mix(col, pal::seaLight, std::min(1.0, caustic * (0.7 + 0.3 * w1)));
                    if (caustic > 0.3 && w1 > 1.4) {
                        col = mix(col, pal::foam, 0.45);
                    }
                    c->put(224 * f + x, y, col.r, col.g, col.b, 1.0);
                }
            }
        }
        c->dirty();
        s.keyed(220, std::move(c), solid(pal::sea));
    }
    // 128: floor tile
    {
        auto c = canvas(140, 28);
        for (int f = 0; f < 5; ++f) {
            drawTile(*c, f, 28 * f, 0);
        }
        s.keyed(128, std::move(c), solid(pal::sea));
    }
    // 157: combo gauge, empty pearl over full gold pearl
    {
        auto c = canvas(35, 72);
        cairo_t* cr = c->cr();
        for (int f = 0; f < 2; ++f) {
            const double cy = 36 * f + 18, cx = 17.5;
            // gold claw setting
            cairo_arc(cr, cx, cy, 16.5, 0, 2 * kPi);
            setColor(cr, pal::outline);
            cairo_fill(cr);
            cairo_arc(cr, cx, cy, 15.5, 0, 2 * kPi);
            fillWith(cr, linear(0, cy - 16, 0, cy + 16,
                                {{0, pal::goldLight}, {0.5, pal::gold}, {1, pal::goldDark}}));
            cairo_arc(cr, cx, cy, 13, 0, 2 * kPi);
            setColor(cr, pal::outline);
            cairo_fill(cr);
            cairo_arc(cr, cx, cy, 12.2, 0, 2 * kPi);
            if (f == 0) {
                fillWith(cr, radial(cx, cy, 0.5, 12.5,
                                    {{0, rgb(255, 255, 255)},
                                     {0.5, rgb(226, 226, 232)},
                                     {1, rgb(150, 150, 170)}},
                                    cx - 4, cy - 4));
            } else {
                fillWith(cr, radial(cx, cy, 0.5, 12.5,
                                    {{0, rgb(255, 250, 200)},
                                     {0.45, rgb(255, 200, 40)},
                                     {1, rgb(160, 90, 0)}},
                                    cx - 4, cy - 4));
            }
            cairo_arc(cr, cx - 4, cy - 4.5, 2.6, 0, 2 * kPi);
            setColor(cr, rgb(255, 255, 255), 0.85);
            cairo_fill(cr);
            for (int k = 0; k < 4; ++k) {
                const double a = kPi / 4 + k * kPi / 2;
                nail(cr, cx + 14.3 * std::cos(a), cy + 14.3 * std::sin(a));
            }
        }
        s.keyed(157, std::move(c), solid(pal::panel));
    }
    // 228: time capsules green, blue, yellow, red
    {
        auto c = canvas(68, 39);
        cairo_t* cr = c->cr();
        const Rgb liquids[4] = {rgb(60, 210, 70), rgb(50, 130, 255), rgb(255, 216, 40),
                                rgb(240, 40, 30)};
        for (int f = 0; f < 4; ++f) {
            const double x = 17 * f;
            roundedRect(cr, x + 1, 1, 15, 37, 7);
            setColor(cr, pal::outline);
            cairo_fill(cr);
            roundedRect(cr, x + 2, 2, 13, 35, 6.2);
            setColor(cr, rgb(220, 236, 240));
            cairo_fill(cr);
            roundedRect(cr, x + 3, 3, 11, 33, 5.5);
            fillWith(cr, linear(x + 3, 0, x + 14, 0,
                                {{0, mix(liquids[f], rgb(255, 255, 255), 0.45)},
                                 {0.45, liquids[f]},
                                 {1, scale(liquids[f], 0.5)}}));
            // brass caps
            for (double cyy : {1.0, 34.0}) {
                roundedRect(cr, x + 2, cyy, 13, 4, 1.5);
                fillWith(cr, linear(x, 0, x + 17, 0, {{0, pal::goldLight}, {1, pal::goldDark}}));
            }
            cairo_move_to(cr, x + 5.5, 7);
            cairo_line_to(cr, x + 5.5, 31);
            setColor(cr, rgb(255, 255, 255), 0.7);
            cairo_set_line_width(cr, 1.6);
            cairo_stroke(cr);
        }
        s.keyed(228, std::move(c), solid(pal::panel));
    }
    // 205: digits, gold with a dark edge, for the dark insets
    {
        auto c = canvas(130, 18);
        cairo_t* cr = c->cr();
        for (int d = 0; d < 10; ++d) {
            fancyText(cr, Face::CinzelBlack, 19, std::string(1, char('0' + d)), 13 * d + 6.5, 9.5,
                      pal::goldLight, rgb(220, 140, 20), pal::outline, 1.0, 11.5);
        }
        s.keyed(205, std::move(c), solid(pal::inset), 0.4);
    }
    drawLevelPlate(s, kBoardWords, false);
    // 204: score panel with an inset for ten digits at x 7..147
    {
        auto c = canvas(152, 24);
        cairo_t* cr = c->cr();
        woodPlaque(cr, 0.5, 0.5, 151, 23, 5, 13);
        roundedRect(cr, 5, 2, 143, 20, 3);
        setColor(cr, pal::inset);
        cairo_fill(cr);
        nail(cr, 2.8, 12);
        nail(cr, 149.5, 12);
        s.keyed(204, std::move(c), solid(pal::panel));
    }
    // 129: popup glyphs 0..9 and + in six styles
    {
        auto c = canvas(231, 162);
        cairo_t* cr = c->cr();
        const Rgb styles[6][2] = {
            {rgb(180, 255, 160), rgb(30, 170, 40)},  {rgb(190, 255, 255), rgb(0, 170, 210)},
            {rgb(240, 255, 150), rgb(130, 210, 0)},  {rgb(255, 190, 160), rgb(220, 30, 20)},
            {rgb(255, 200, 230), rgb(236, 90, 160)}, {rgb(255, 250, 180), rgb(250, 190, 0)}};
        const char* glyphs = "0123456789+";
        for (int st = 0; st < 6; ++st) {
            for (int g = 0; g < 11; ++g) {
                fancyText(cr, Face::CinzelBlack, 27, std::string(1, glyphs[g]), 21 * g + 10.5,
                          27 * st + 14, styles[st][0], styles[st][1], pal::outline, 1.6, 18);
            }
        }
        s.keyed(129, std::move(c), solid(mix(pal::tile, pal::sea, 0.45)));
    }
    // 196: coins, five kinds, 13 spin frames
    {
        auto c = canvas(364, 140);
        for (int k = 0; k < 5; ++k) {
            for (int f = 0; f < 13; ++f) {
                drawCoin(c->cr(), k, 28 * f + 14, 28 * k + 14, 10.5, f * 2 * kPi / 13);
            }
        }
        s.keyed(196, std::move(c), solid(mix(pal::tile, pal::sea, 0.45)));
    }
    // 198: treasure chest, 13 frames of 50
    {
        auto c = canvas(650, 62);
        cairo_t* cr = c->cr();
        const double lid[12] = {0, 0.35, 0.7, 1, 1, 1, 1, 1, 1, 1, 0.7, 0.35};
        for (int f = 0; f < 12; ++f) {
            const double glitter = (f >= 3 && f <= 9) ? (f - 3) / 6.0 + 0.05 : 0;
            drawChest(cr, 50 * f + 2, 8, 46, 53, lid[f], glitter, 900 + f);
        }
        // frame 12: the chest's front edge alone (drawn over the coins that drop in)
        {
            Canvas full(50, 62);
            drawChest(full.cr(), 2, 8, 46, 53, 1, 0, 900);
            cairo_save(cr);
            cairo_rectangle(cr, 600, 8 + 53 * 0.45 - 2, 50, 62);
            cairo_clip(cr);
            cairo_set_source_surface(cr, full.surface(), 600, 0);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        s.keyed(198, std::move(c), solid(pal::panel));
    }
    // 256: speaker button, frames 0..2 sound waves, 3 quiet, 4 crossed out
    {
        auto c = canvas(135, 28);
        cairo_t* cr = c->cr();
        for (int f = 0; f < 5; ++f) {
            const double x = 27 * f, cx = x + 13.5, cy = 14;
            cairo_arc(cr, cx, cy, 12.5, 0, 2 * kPi);
            setColor(cr, pal::outline);
            cairo_fill(cr);
            cairo_arc(cr, cx, cy, 11.5, 0, 2 * kPi);
            fillWith(cr, linear(0, 2, 0, 26,
                                {{0, pal::goldLight}, {0.55, pal::gold}, {1, pal::goldDark}}));
            cairo_arc(cr, cx, cy, 9.5, 0, 2 * kPi);
            fillWith(cr, linear(0, 4, 0, 24, {{0, rgb(120, 70, 30)}, {1, rgb(60, 30, 12)}}));
            // speaker
            std::vector<P> spk = {{cx - 7, cy - 2.5}, {cx - 4, cy - 2.5}, {cx, cy - 6},
                                  {cx, cy + 6},       {cx - 4, cy + 2.5}, {cx - 7, cy + 2.5}};
            polygon(cr, spk);
            setColor(cr, pal::goldLight);
            cairo_fill(cr);
            const int waves = f <= 2 ? f + 1 : 0;
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            for (int wv = 0; wv < waves; ++wv) {
                cairo_arc(cr, cx, cy, 2.5 + 2.5 * wv, -0.8, 0.8);
                setColor(cr, pal::goldLight, 1.0 - 0.2 * wv);
                cairo_set_line_width(cr, 1.4);
                cairo_stroke(cr);
            }
            if (f == 4) {
                cairo_move_to(cr, cx + 2, cy - 4);
                cairo_line_to(cr, cx + 7, cy + 4);
                cairo_move_to(cr, cx + 7, cy - 4);
                cairo_line_to(cr, cx + 2, cy + 4);
                setColor(cr, rgb(230, 40, 30));
                cairo_set_line_width(cr, 2);
                cairo_stroke(cr);
            }
        }
        s.keyed(256, std::move(c), solid(pal::panel));
    }
    drawBoardPicturesLate(s);
}

}  // namespace pictures
