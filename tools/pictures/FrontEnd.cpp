// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures of the front end.

#include <algorithm>
#include <vector>

#include "Art.h"
#include "Words.h"

namespace pictures {

namespace {

// The canvas comes back as a unique_ptr because each finished picture is moved into the Studio by
// `keyed` or `opaque`.
std::unique_ptr<Canvas> canvas(int w, int h) {
    return std::make_unique<Canvas>(w, h);
}

double smooth(double e0, double e1, double x) {
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Flame colour ramp: v 0 (tip, dark red, transparent) .. 1 (root, white-yellow).
Rgb flameColour(double v) {
    // Neighbouring pieces of the ramp share their end colours at 0.75 and 0.4, so a change to one
    // of those colours must be made on both sides or a visible step appears in the fire.
    if (v > 0.75) {
        return mix(rgb(255, 220, 90), rgb(255, 255, 220), (v - 0.75) / 0.25);
    }
    if (v > 0.4) {
        return mix(rgb(255, 110, 20), rgb(255, 220, 90), (v - 0.4) / 0.35);
    }
    return mix(rgb(170, 20, 10), rgb(255, 110, 20), v / 0.4);
}

// ---- the sunset over the sea
// -----------------------------------------------------------------------

constexpr int kHorizon = 196;
// The sun's centre lies 4 pixels above the horizon at 196. With a radius of 26 the disc would
// reach down to 218, and paintSunset clips those lower 22 rows away.
constexpr double kSunX = 160, kSunY = 192, kSunR = 26;

// Colour of one sample point: sky above kHorizon, water from there down. Only the water uses `t`,
// so the sky is the same in each frame. `t` enters as whole multiples inside sines, so a full turn
// of 2 pi brings the first frame back and the loop has no jump.
Rgb sunsetPixel(double x, double y, double t) {
    Rgb col;
    if (y < kHorizon) {
        // v runs from 0 at the top edge to 1 at the horizon through three bands that share their
        // border colours. Row 98 gives v = 0.5, which is the second band at 0.05 / 0.35 = 0.14 of
        // its way.
        const double v = y / kHorizon;
        if (v < 0.45) {
            col = mix(rgb(28, 24, 78), rgb(120, 50, 104), v / 0.45);
        } else if (v < 0.8) {
            col = mix(rgb(120, 50, 104), rgb(236, 110, 60), (v - 0.45) / 0.35);
        } else {
            col = mix(rgb(236, 110, 60), rgb(255, 196, 100), (v - 0.8) / 0.2);
        }
        // Stretching the vertical distance by 1.3 makes the glow wider than it is tall. It fades
        // exponentially: 34 pixels to the side of the sun its share is 0.75 / e, about 0.28.
        const double d = std::hypot(x - kSunX, (y - kSunY) * 1.3);
        col = mix(col, rgb(255, 226, 150), 0.75 * std::exp(-d / 34.0));
        // Dividing x by 70 but y by 9 draws the noise out sideways, which turns its blobs into
        // long flat banks of cloud.
        const double n = fbm(x / 70.0, y / 9.0, 5, 4);
        // The two row factors fade the clouds in between rows 20 and 60 and out again between 170
        // and 192, so the strip just above the horizon stays free of them.
        const double band = smooth(0.55, 0.75, n) * smooth(20, 60, y) * (1 - smooth(170, 192, y));
        const Rgb cloud = mix(rgb(80, 30, 70), rgb(255, 150, 90), smooth(0, 1, (y - 40) / 150.0));
        col = mix(col, cloud, band * 0.85);
        // Flooring the coordinates gives the four samples of a pixel the same noise value. A star
        // then fills its whole pixel instead of being averaged down to a faint quarter. The stars
        // dim toward row 70, where their share reaches 0.
        if (y < 70 && noise(std::floor(x) * 0.9, std::floor(y) * 0.9, 77) > 0.965) {
            col = mix(col, rgb(255, 250, 230), 0.5 * (1 - y / 70.0));
        }
        return col;
    }
    const double d = (y - kHorizon) / (320.0 - kHorizon);  // 0 far .. 1 near
    // The exponent below 1 brings the dark near colour in quickly: at d = 0.1 the mix is already
    // at about 0.35.
    col = mix(rgb(132, 60, 84), rgb(10, 28, 64), std::pow(d, 0.45));
    // swell: rows of waves, wider and taller toward the viewer, rolling with the frame
    const double depth = 1.0 / (0.05 + d);  // perspective distance
    // `row` falls from 100 at the horizon to about 4.8 at the bottom edge, and one wave takes 3
    // units of it. Many thin waves therefore crowd in the distance and a few broad ones lie in
    // front. The 0.05 in `depth` keeps it finite at d = 0.
    const double row = depth * 5.0;         // wave rows
    const double wob = std::sin(x / (10 + 30 * d) + std::sin(row * 0.7) * 3) * 1.1;
    // A full turn of `t` shifts the pattern by exactly one wave, which lets the last frame run on
    // into the first.
    const double wv = std::sin(row * 2 * kPi / 3.0 + wob - t);
    // Cubing narrows the crests to thin bright lines while the troughs stay broad. The max comes
    // first, so a point in a trough has a crest of 0 and is never lit and darkened at once.
    const double crest = std::pow(std::max(0.0, wv), 3.0);
    const double trough = std::max(0.0, -wv);
    col = mix(col, rgb(250, 150, 100), crest * (0.35 - 0.15 * d));
    col = mix(col, rgb(4, 8, 30), trough * 0.28);
    // the sun's path of glitter on the water
    const double width = 12 + 80 * d;
    const double near = std::exp(-std::pow((x - kSunX) / width, 2.0));
    // Multiplying by `crest` keeps the glitter on the wave tops. It twinkles with 2 * t, twice per
    // loop, which still closes after the last frame; a fractional factor would not.
    const double glint = crest * (0.6 + 0.4 * std::sin(x / (2 + 2.5 * d) + 2 * t + row));
    col = mix(col, rgb(255, 236, 170), std::min(1.0, near * glint * 1.3));
    // A steady sheen under the glitter, independent of the waves, which fades out toward the
    // viewer.
    col = mix(col, rgb(255, 170, 110), near * 0.22 * (1 - d));
    return col;
}

// Paints one of the 8 looping frames onto a canvas that must be at least 240 x 320. The sky and
// water are set pixel by pixel first, and the sun, island and ship are then drawn over them with
// cairo.
void paintSunset(Canvas& c, int frame) {
    const double t = 2 * kPi * frame / 8.0;
    // Pixels are about to be written directly, so cairo's pending drawing has to be finished
    // first. The matching dirty() after the loops tells cairo that the surface changed behind its
    // back, and must come before it draws there again.
    c.flush();
    for (int y = 0; y < 320; ++y) {
        for (int x = 0; x < 240; ++x) {
            Rgb sum;
            for (int sy = 0; sy < 2; ++sy) {
                for (int sx = 0; sx < 2; ++sx) {
                    // Four samples per pixel, at 0.25 and 0.75 in each direction, are averaged.
                    // This softens the horizon and the fine far waves, which would otherwise
                    // flicker between frames.
                    Rgb p = sunsetPixel(x + 0.25 + 0.5 * sx, y + 0.25 + 0.5 * sy, t);
                    sum.r += p.r / 4;
                    sum.g += p.g / 4;
                    sum.b += p.b / 4;
                }
            }
            c.put(x, y, sum.r, sum.g, sum.b, 1.0);
        }
    }
    c.dirty();
    cairo_t* cr = c.cr();
    // the setting sun, cut by the horizon
    cairo_save(cr);
    // The clip leaves only the sky open to the sun. A cairo clip can only be narrowed, so the
    // surrounding save and restore are what open the whole picture again for the island and ship.
    cairo_rectangle(cr, 0, 0, 240, kHorizon);
    cairo_clip(cr);
    cairo_arc(cr, kSunX, kSunY, kSunR, 0, 2 * kPi);
    fillWith(cr,
             radial(kSunX, kSunY, 0, kSunR,
                    {{0, rgb(255, 250, 210)}, {0.7, rgb(255, 214, 120)}, {1, rgb(255, 150, 70)}}));
    cairo_restore(cr);
    // an island with palms on the horizon, and a ship far out
    const Rgb sil = rgb(40, 18, 40);
    // The base lies one pixel below the horizon so that no strip of bright water shows between
    // island and sea.
    cairo_move_to(cr, 8, kHorizon + 1);
    cairo_curve_to(cr, 20, kHorizon - 12, 40, kHorizon - 18, 58, kHorizon - 14);
    cairo_curve_to(cr, 74, kHorizon - 10, 86, kHorizon - 4, 96, kHorizon + 1);
    cairo_close_path(cr);
    setColor(cr, sil);
    cairo_fill(cr);
    // Draws a palm from its foot (bx, by): a trunk of height `h` whose top is shifted sideways by
    // `lean`, then six fronds from that top. It leaves the silhouette colour set as the source,
    // and the ship below depends on this.
    auto palm = [&](double bx, double by, double h, double lean) {
        cairo_move_to(cr, bx, by);
        cairo_curve_to(cr, bx + lean * 0.3, by - h * 0.5, bx + lean * 0.8, by - h * 0.8, bx + lean,
                       by - h);
        setColor(cr, sil);
        cairo_set_line_width(cr, 2.2);
        cairo_stroke(cr);
        const double tx = bx + lean, ty = by - h;
        for (int i = 0; i < 6; ++i) {
            // The angles run from -pi + 0.1 to 0.1 in steps of 36 degrees, a fan over the upper
            // half because y grows downward. The 6 pixels added to each end point make the tips
            // droop.
            const double a = -kPi + i * kPi / 5 + 0.1;
            cairo_move_to(cr, tx, ty);
            cairo_curve_to(cr, tx + 8 * std::cos(a), ty + 8 * std::sin(a) - 3,
                           tx + 14 * std::cos(a), ty + 14 * std::sin(a) + 1, tx + 16 * std::cos(a),
                           ty + 16 * std::sin(a) + 6);
            cairo_set_line_width(cr, 2.0);
            cairo_stroke(cr);
        }
    };
    palm(36, kHorizon - 14, 26, 6);
    palm(52, kHorizon - 15, 20, -5);
    // ship
    const double sx = 206, sy = kHorizon;
    // No colour is set for the hull, masts or sail: they are filled with the silhouette colour
    // left by the last palm.
    cairo_move_to(cr, sx - 13, sy - 5);
    cairo_line_to(cr, sx + 13, sy - 5);
    cairo_line_to(cr, sx + 9, sy);
    cairo_line_to(cr, sx - 9, sy);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_rectangle(cr, sx - 0.6, sy - 24, 1.2, 20);
    cairo_rectangle(cr, sx - 8.6, sy - 18, 1.2, 14);
    cairo_fill(cr);
    cairo_move_to(cr, sx - 6, sy - 22);
    cairo_curve_to(cr, sx - 2, sy - 18, sx - 2, sy - 11, sx - 6, sy - 8);
    cairo_line_to(cr, sx + 6, sy - 8);
    cairo_curve_to(cr, sx + 9, sy - 11, sx + 9, sy - 18, sx + 6, sy - 22);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// ---- small pieces
// ----------------------------------------------------------------------------------

void compassRose(cairo_t* cr, double cx, double cy, double r, Rgb a, Rgb b, double alpha) {
    // Each of the eight points is two triangles, one in `a` and one in `b`, which gives the folded
    // look. The caller must arrive with an empty path, because cairo_save does not put the current
    // path aside and the first fill would take it along.
    cairo_save(cr);
    for (int i = 0; i < 8; ++i) {
        const double ang = i * kPi / 4 - kPi / 2;
        // Even points are the long ones, starting straight up. For r = 34 they reach 34 pixels and
        // the ones between 20.4.
        const double len = (i % 2 == 0) ? r : r * 0.6;
        const double w = r * 0.16;
        for (int side = 0; side < 2; ++side) {
            cairo_move_to(cr, cx, cy);
            cairo_line_to(cr, cx + len * std::cos(ang), cy + len * std::sin(ang));
            const double sa = ang + (side ? 1 : -1) * kPi / 2;
            cairo_line_to(cr, cx + w * std::cos(sa), cy + w * std::sin(sa));
            cairo_close_path(cr);
            setColor(cr, side ? a : b, alpha);
            cairo_fill(cr);
        }
    }
    // At 0.72 of the radius the ring passes outside the short points, which end at 0.6, and
    // crosses the long ones.
    cairo_arc(cr, cx, cy, r * 0.72, 0, 2 * kPi);
    setColor(cr, b, alpha);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// (x, y) is the top left corner of a 70 x 70 cell. The bird is drawn facing right around an origin
// at (35, 38) in it, and `left` mirrors it about that origin. The parts go from back to front: far
// wing, body, tail, head, near wing.
void seagull(cairo_t* cr, double x, double y, int frame, bool left) {
    cairo_save(cr);
    cairo_translate(cr, x + 35, y + 38);
    if (left) {
        cairo_scale(cr, -1, 1);
    }
    const double ph = 2 * kPi * frame / 8.0;
    // A cosine over 8 frames: 1 in frame 0, 0 in frame 2, -1 in frame 4, and back up, so the flap
    // loops smoothly.
    const double lift = std::cos(ph);  // 1 wings up, -1 down
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // a wing along a spine shoulder - wrist - tip, widest at the shoulder
    auto wing = [&](double depth, bool tipOnly) {
        const double sxp = 2, syp = -3;
        // `depth` is 0 for the near wing and 1 for the far one, which moves the wrist 2 and the
        // tip 4 pixels forward so that the two wings do not coincide.
        const double wx = -6 + depth * 2, wy = syp - 19 * lift;
        // The tip swings further than the wrist, which bends the wing. At lift 1 the wrist is at
        // -22 and the tip at -25; at lift 0 they are at -3 and 0.
        const double tx = -25 + depth * 4, ty = syp - 31 * lift + 6 * std::fabs(lift) + 3;
        const double widths[3] = {8.0, 6.0, 0.5};
        const double px[3] = {sxp, wx, tx}, py[3] = {syp, wy, ty};
        double lx[3], ly[3], rx[3], ry[3];
        for (int i = 0; i < 3; ++i) {
            // Each point takes the direction of the spine segment that starts there. The tip
            // starts none and reuses the last one: i = 0 runs from point 0 to 1, while i = 1 and i
            // = 2 both run from 1 to 2.
            const int j = i == 2 ? 1 : i + 1, k = i == 2 ? 2 : i;
            double dx = px[i == 2 ? 2 : j] - px[i == 2 ? 1 : k],
                   dy = py[i == 2 ? 2 : j] - py[i == 2 ? 1 : k];
            // The tiny addition keeps the division defined should two points of the spine
            // coincide.
            const double len = std::hypot(dx, dy) + 1e-9;
            dx /= len;
            dy /= len;
            // leading edge (toward the head) thin, trailing edge wide
            lx[i] = px[i] + dy * widths[i] * 0.35;
            ly[i] = py[i] - dx * widths[i] * 0.35;
            rx[i] = px[i] - dy * widths[i];
            ry[i] = py[i] + dx * widths[i];
        }
        cairo_new_path(cr);
        // The tip's path starts halfway between wrist and tip on one edge, runs out to the tip and
        // back to the other edge, then closes with a curve through the middle of the wing. Like
        // the whole wing below, it is only laid out here and is painted by drawWing.
        if (tipOnly) {
            const double mx = (px[1] + px[2]) / 2, my = (py[1] + py[2]) / 2;
            cairo_move_to(cr, (lx[1] + lx[2]) / 2, (ly[1] + ly[2]) / 2);
            cairo_line_to(cr, px[2], py[2]);
            cairo_line_to(cr, (rx[1] + rx[2]) / 2, (ry[1] + ry[2]) / 2);
            cairo_curve_to(cr, mx, my, mx, my, (lx[1] + lx[2]) / 2, (ly[1] + ly[2]) / 2);
            cairo_close_path(cr);
            return;
        }
        cairo_move_to(cr, lx[0], ly[0]);
        // Control points placed on the end points make this segment and the last one straight;
        // only the two that meet at the tip can bend.
        cairo_curve_to(cr, lx[0], ly[0], lx[1], ly[1], lx[1], ly[1]);
        cairo_curve_to(cr, (lx[1] + lx[2]) / 2, (ly[1] + ly[2]) / 2, px[2], py[2], px[2], py[2]);
        cairo_curve_to(cr, (rx[1] + rx[2]) / 2, (ry[1] + ry[2]) / 2, rx[1], ry[1], rx[1], ry[1]);
        cairo_curve_to(cr, rx[1], ry[1], rx[0], ry[0], rx[0], ry[0]);
        cairo_close_path(cr);
    };
    // The outline is stroked first and the fill laid over its inner half, so about 0.9 of the 1.8
    // pixels remain visible. The fill uses the path up, and `wing` is called again for the dark
    // tip.
    auto drawWing = [&](double depth, Rgb grey) {
        wing(depth, false);
        setColor(cr, pal::outline);
        cairo_set_line_width(cr, 1.8);
        cairo_stroke_preserve(cr);
        setColor(cr, grey);
        cairo_fill(cr);
        wing(depth, true);
        setColor(cr, rgb(30, 30, 36));
        cairo_fill(cr);
    };
    // far wing
    cairo_save(cr);
    // Shifted, a little smaller and greyer, the far wing is drawn before the body so that the body
    // covers its root.
    cairo_translate(cr, 5, -1);
    cairo_scale(cr, 0.85, 0.85);
    drawWing(1, rgb(160, 166, 178));
    cairo_restore(cr);
    // body
    cairo_save(cr);
    // The scale applies to the arc alone and makes an ellipse with radii 14.4 and 6.3. The path
    // outlives the restore, and stroking after it keeps the outline equally thick all round.
    cairo_scale(cr, 1.6, 0.7);
    cairo_arc(cr, 0, 0, 9, 0, 2 * kPi);
    cairo_restore(cr);
    setColor(cr, pal::outline);
    cairo_set_line_width(cr, 2);
    cairo_stroke_preserve(cr);
    fillWith(cr, linear(0, -6, 0, 6, {{0, rgb(255, 255, 255)}, {1, rgb(200, 204, 212)}}));
    // tail
    cairo_move_to(cr, -13, -2);
    cairo_line_to(cr, -22, -4);
    cairo_line_to(cr, -21, 3);
    cairo_close_path(cr);
    setColor(cr, pal::outline);
    cairo_stroke_preserve(cr);
    setColor(cr, rgb(236, 238, 242));
    cairo_fill(cr);
    // head and beak
    cairo_arc(cr, 14, -4, 5.5, 0, 2 * kPi);
    setColor(cr, pal::outline);
    cairo_stroke_preserve(cr);
    setColor(cr, rgb(255, 255, 255));
    cairo_fill(cr);
    cairo_move_to(cr, 18.5, -5);
    cairo_line_to(cr, 26, -3);
    cairo_line_to(cr, 18.5, -1.5);
    cairo_close_path(cr);
    setColor(cr, pal::outline);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke_preserve(cr);
    setColor(cr, rgb(255, 190, 40));
    cairo_fill(cr);
    cairo_arc(cr, 15.5, -5.5, 1.2, 0, 2 * kPi);
    setColor(cr, pal::outline);
    cairo_fill(cr);
    // near wing
    drawWing(0, rgb(214, 218, 226));
    cairo_restore(cr);
}

// Where a caption's letters go in its 230 x 40 frame: centred on `centre`, at most `halfWidth`
// to either side, from the 20th row (the top of the button's hit band) down to above row
// `bottom`, the outline included. The flames rise above them.
struct CaptionBox {
    double centre;
    double halfWidth;
    double bottom;
};

// A stroke straddles its path, so half of this width, 1.6 pixels, falls outside the letters.
// `caption` allows for that half when it fits them into their box.
constexpr double kCaptionOutline = 3.2;
constexpr double kHitBandTop = 20;

// A caption for the menu strip: flames licking up from the letters. `mixed` sets it in every
// script (English keeps Cinzel Black alone), Forum's letters thickened to Black's weight.
void caption(Canvas& c, double x0, double y0, const std::string& text, const CaptionBox& box,
             int frame, bool pressed, bool mixed) {
    // The letters are laid out twice by the same `path` lambda: first in this mask, whose topmost
    // ink decides where the flames stand, then on the real canvas over the flames. The mask uses
    // the frame's own coordinates, without x0 and y0.
    const int W = 230, H = 40;
    Canvas mask(W, H);
    cairo_t* m = mask.cr();
    const Face fontFace = Face::CinzelBlack;
    useFont(m, fontFace, 30);
    double thick = 0;
    TextBox b;
    double unitLeft = 0, unitWidth = 1;  // mixed: the ink's edges for capitals 1 pixel tall
    if (mixed) {
        // The mixed letters are measured once with capitals 10 pixels tall, and the edges are
        // divided by 10. Multiplying by the real height then gives the ink's place and width.
        constexpr double kUnit = 10;
        double left, right;
        thick = fittedLettersPath(m, text, 0, 0, kUnit, 1, &left, &right);
        // The measuring call leaves letters in the path, and they must not reach the mask.
        cairo_new_path(m);
        unitLeft = left / kUnit;
        unitWidth = (right - left) / kUnit;
    } else {
        b = measure(m, text);
    }
    // the glyphs' box, the outline's half width (and a little) inside the letters' place
    const double inset = kCaptionOutline / 2 + 0.2 + thick / 2;
    // With `thick` at 0 the inset is 1.8, so the capitals start at 21.8. For a box bottom of 39
    // they are 39 - 1.8 - 21.8 = 15.4 pixels tall, and for 36 they are 12.4.
    const double capTop = kHitBandTop + inset;
    const double capH = box.bottom - inset - capTop;
    // Mixed letters are laid out directly between capTop and capBottom and need no vertical scale.
    // The plain ones are scaled from their size 30 box. The text must have ink, since its height
    // and width are divisors here and below.
    const double sy = mixed ? 1 : capH / b.h;
    // as wide as the letters are at that height, squeezed where the place is narrower
    const double natural = mixed ? unitWidth * capH : b.w * sy;
    // Captions are squeezed when too wide but never stretched. A halfWidth of 57 with the inset of
    // 1.8 allows 110.4 pixels.
    const double capW = std::min(natural, 2 * (box.halfWidth - inset));
    // The two scales differ in meaning: for mixed text it is only the squeeze, for plain text it
    // also carries the step from font size 30 to the final height.
    const double sx = mixed ? capW / natural : capW / b.w;
    const double capLeft = box.centre - capW / 2;
    const double capBottom = capTop + capH;
    auto path = [&](cairo_t* cr, double dx, double dy) {
        cairo_new_path(cr);
        if (mixed) {
            // Taking off the scaled left edge puts the first ink, not the pen's origin, at
            // capLeft.
            fittedLettersPath(cr, text, dx + capLeft - unitLeft * capH * sx, dy + capTop,
                              dy + capBottom, sx);
            return;
        }
        // The mask and the target have separate cairo contexts, so the font is chosen again on
        // whichever one is passed in.
        useFont(cr, fontFace, 30);
        cairo_save(cr);
        // Translate, then scale, then step back by the measured offset in font units: in this
        // order the ink's top left corner lands exactly on (capLeft, capTop). The restore comes
        // before any stroke, so the outline is not distorted by the scale.
        cairo_translate(cr, dx + capLeft, dy + capTop);
        cairo_scale(cr, sx, sy);
        cairo_move_to(cr, -b.x, -b.y);
        cairo_text_path(cr, text.c_str());
        cairo_restore(cr);
    };
    const double press = pressed ? 1 : 0;
    path(m, 0, press);
    setColor(m, rgb(0, 0, 0));
    cairo_set_line_width(m, 3 + thick);
    cairo_stroke_preserve(m);
    cairo_fill(m);
    // The drawing must have reached the pixels before alpha() reads them.
    mask.flush();
    // top ink row of each column
    std::vector<int> top(W, -1);
    // Columns without ink keep -1, which the flame loop takes to mean that nothing burns there.
    for (int x = 0; x < W; ++x) {
        for (int y = 0; y < H; ++y) {
            if (mask.alpha(x, y) > 0.5) {
                top[x] = y;
                break;
            }
        }
    }
    // flames
    Canvas flames(W, H);
    flames.flush();
    const double strength = pressed ? 0.6 : 1.0;
    for (int x = 0; x < W; ++x) {
        // flames grow from the letter tops; neighbouring columns share their fire
        int t = -1;
        // Rows count downward, so the maximum picks the lowest top among five columns. Tops of 22,
        // 22 and 30 give 30, and the fire starts behind the taller neighbour rather than floating
        // beside it. Columns up to 2 pixels outside the ink burn too.
        for (int d = -2; d <= 2; ++d) {
            if (x + d >= 0 && x + d < W && top[x + d] >= 0) {
                t = std::max(t, top[x + d]);
            }
        }
        if (t < 0) {
            continue;
        }
        // The frame moves the noise to another row, so each frame has its own flame heights. n =
        // 0.5 gives 8 + 6.75 = 14.75 rows, or 8.85 when pressed; squaring n keeps tall tongues
        // rare.
        const double n = fbm(x / 5.0, frame * 1.7, 404, 3);
        const double h = (8 + 18 * n * n * 1.5) * strength;
        for (int y = 0; y < H; ++y) {
            // The flame's root lies 3 rows below the letter top, where the letters drawn later
            // hide it. No gap can then open between fire and ink.
            const double above = t + 3 - y;
            if (above < 0 || above > h) {
                continue;
            }
            const double v = 1 - above / h;
            // Adding 6 rows per frame to y makes the same noise appear 6 pixels higher in the next
            // frame, so the flicker rises.
            const double flick = fbm(x / 3.0, (y + frame * 6) / 4.0, 405, 2);
            // The lowest 0.35 of v fades the tips to nothing. The flicker factor can exceed 1,
            // which is why the alpha is capped when the pixel is written.
            const double a = smooth(0.0, 0.35, v) * (0.55 + 0.6 * flick);
            const Rgb col = flameColour(v * (0.75 + 0.35 * flick));
            flames.put(x, y, col.r, col.g, col.b, std::min(1.0, a));
        }
    }
    flames.dirty();
    // The flames go onto the sheet before the letters, which then cover their roots.
    c.draw(flames, x0, y0);
    // letters: dark outline, then burning gold
    cairo_t* cr = c.cr();
    path(cr, x0, y0 + press);
    setColor(cr, pressed ? rgb(60, 10, 4) : pal::outline);
    // The letters' own thickening grows them by thick / 2 on each side, so the outline is widened
    // by the same `thick` to stay visible around them.
    cairo_set_line_width(cr, kCaptionOutline + thick);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* gold;
    if (pressed) {
        gold = linear(0, y0 + capTop, 0, y0 + capBottom + 1,
                      {{0, rgb(255, 200, 90)}, {0.5, rgb(240, 110, 20)}, {1, rgb(150, 30, 10)}});
    } else {
        // The bright stop sways around 0.35 by at most 0.1, which keeps it between its neighbours
        // at 0 and 0.75. Its period is 5 frames, the length of a caption's strip.
        const double glow = 0.1 * std::sin(frame * 2 * kPi / 5);
        gold = linear(0, y0 + capTop, 0, y0 + capBottom,
                      {{0, rgb(255, 255, 220)},
                       {0.35 + glow, rgb(255, 220, 90)},
                       {0.75, rgb(236, 140, 20)},
                       {1, rgb(170, 60, 10)}});
    }
    // Thickened letters are filled and then stroked in the same gold, so the path and the pattern
    // are needed twice and the pattern is released by hand. The other branch gives it to fillWith
    // and does not touch it again.
    if (thick > 0) {
        cairo_set_source(cr, gold);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, thick);
        cairo_stroke(cr);
        cairo_pattern_destroy(gold);
    } else {
        fillWith(cr, gold);
    }
}

// A torn parchment page (its edge from `seed`, its grain from the next seed), the drawing then
// clipped to it until the caller's cairo_restore.
void parchmentPage(Canvas& c, double x, double y, double w, double h, double jag, int seed) {
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    tornRect(cr, x, y, w, h, jag, seed);
    parchmentShape(c, cr, seed + 1);
    cairo_save(cr);
    // The outline is laid out a second time for the clip. Same numbers and same seed are
    // essential: with another seed the clip would not follow the torn edge just painted.
    tornRect(cr, x, y, w, h, jag, seed);
    cairo_clip(cr);
}

}  // namespace

// Gives other code frame 0 of the sunset, the same painting that drawFrontEndPictures stores as
// 174.
std::unique_ptr<Canvas> sunsetFrame() {
    auto c = canvas(240, 320);
    paintSunset(*c, 0);
    return c;
}

namespace {

// The mixed letters of Cinzel Bold and of Cinzel Decorative Black, Forum thickened to each.
constexpr MixedFaces kBoldLetters{Face::CinzelBold, Face::CinzelBoldExt, 0.5};
// These go with the chest panel's sign, and kBoldLetters with the first line of words on the
// splash.
constexpr MixedFaces kDecoLetters{Face::DecoBlack, Face::DecoBlackExt, 1.1};

}  // namespace

// Nine rows of 28 pixels make up the height of 252. Each rank is centred in its row, the last at
// 28 * 8 + 14 = 238, and held to 188 of the 197 pixels of width.
void drawRankLabels(Studio& s, const char* const (&ranks)[9], bool mixed) {
    // The same brown as the plate drawChestPanel paints under the label. Change both together, or
    // the background given to `keyed` no longer matches the place where the label lies.
    const Rgb plate = rgb(62, 36, 18);
    auto c = canvas(197, 252);
    for (int i = 0; i < 9; ++i) {
        if (mixed) {
            fancyMixedText(c->cr(), 15, ranks[i], 98.5, 28 * i + 14, pal::goldLight,
                           rgb(230, 150, 30), pal::outline, 1.0, 188);
        } else {
            fancyText(c->cr(), Face::CinzelBlack, 15, ranks[i], 98.5, 28 * i + 14, pal::goldLight,
                      rgb(230, 150, 30), pal::outline, 1.0, 188);
        }
    }
    s.keyed(315, std::move(c), solid(plate), 0.4);
}

// The sheet holds 5 frames of 230 pixels across and 16 rows of 40 down, two for each caption:
// normal, then pressed. Caption 3, pressed, frame 2 is at x 460, y 40 * 7 = 280.
void drawMenuCaptions(Studio& s, const char* const (&captions)[8], bool mixed) {
    auto c = canvas(1150, 640);
    // Each caption centred on the screen at its main position (MORE and MENU side by side on the
    // highscores), and at every position wholly on the screen with the keyboard's highlight,
    // which stands 4 pixels around the hit rectangle: MENU is also shown at x 150 and MORE at x
    // 0, both at y 280, so their letters end 3 rows higher.
    constexpr double kLow = 39, kHigh = 36;
    // The order must match `captions`. Centre less half width gives the left edge: 3 pixels for
    // the boxes that end at kLow, 8 for the two that end at kHigh.
    const CaptionBox boxes[8] = {{60, 57, kLow},  {86, 83, kLow},   {95, 92, kLow},
                                 {45, 37, kHigh}, {105, 102, kLow}, {110, 107, kLow},
                                 {45, 42, kLow},  {45, 37, kHigh}};
    for (int i = 0; i < 8; ++i) {
        for (int pressed = 0; pressed < 2; ++pressed) {
            for (int f = 0; f < 5; ++f) {
                // Adding 7 per caption gives each one its own fire. The normal and pressed rows
                // share the number, so both states burn in step.
                caption(*c, 230 * f, 40 * (2 * i + pressed), captions[i], boxes[i], f + 7 * i,
                        pressed == 1, mixed);
            }
        }
    }
    s.keyed(273, std::move(c), solid(pal::parchment), 0.45);
}

// 280: the continue scroll with NEW (13..58 x 79..92) and LOAD (71..125 x 79..93), drawn at (50,
// 20).
void drawContinueDialog(Studio& s, const char* const (&words)[5], bool mixed) {
    auto c = canvas(140, 110);
    cairo_t* cr = c->cr();
    cairo_new_path(cr);
    tornRect(cr, 6, 8, 128, 94, 2.5, 281);
    parchmentShape(*c, cr, 282);
    // The two rolls of the scroll are painted over the parchment's top and bottom edges and hide
    // its torn ends there. They span rows 2..14 and 96..108 of the 110.
    for (double ry : {2.0, 96.0}) {
        roundedRect(cr, 1, ry, 138, 12, 6);
        setColor(cr, pal::outline);
        cairo_fill(cr);
        roundedRect(cr, 2, ry + 1, 136, 10, 5);
        fillWith(cr,
                 linear(0, ry, 0, ry + 12,
                        {{0, pal::parchment}, {0.5, pal::parchmentDark}, {1, rgb(120, 80, 40)}}));
    }
    cairo_new_path(cr);
    double thick = 0;
    // All three lines are gathered in one path and painted by a single fillWords, so with mixed
    // scripts the largest thickening of the three serves for all.
    for (int line = 0; line < 3; ++line) {
        if (mixed) {
            thick =
                std::max(thick, mixedTextPathCentred(cr, 12, words[line], 70, 28 + 15 * line, 120));
        } else {
            textPathCentred(cr, Face::CinzelBlack, 12, words[line], 70, 28 + 15 * line, 120);
        }
    }
    setColor(cr, pal::ink);
    fillWords(cr, thick);
    auto plaque = [&](double x, double y, double w, double h, const char* t, Rgb a, Rgb b) {
        roundedRect(cr, x, y, w, h, 4);
        setColor(cr, pal::outline);
        cairo_fill(cr);
        roundedRect(cr, x + 1, y + 1, w - 2, h - 2, 3);
        fillWith(cr, linear(0, y, 0, y + h, {{0, a}, {1, b}}));
        if (mixed) {
            // a long word is set smaller before it is squeezed much
            constexpr double kSize = 14, kSmallest = 11, kSqueeze = 0.8;
            const double natural = mixedTextWidth(cr, kSize, t);
            // In the first plaque w - 6 is 46 pixels. A word up to 57.5 wide keeps size 14, being
            // squeezed to 0.8 at most. One of 65 gets 14 * 46 / 52 = 12.4, and one of 80 stops at
            // the smallest size, 11, and is squeezed further.
            const double size =
                std::clamp(kSize * (w - 6) / (kSqueeze * natural), kSmallest, kSize);
            fancyMixedText(cr, size, t, x + w / 2, y + h / 2, rgb(255, 250, 225),
                           rgb(250, 214, 120), pal::outline, 1.0, w - 6);
        } else {
            fancyText(cr, Face::CinzelBlack, 14, t, x + w / 2, y + h / 2, rgb(255, 250, 225),
                      rgb(250, 214, 120), pal::outline, 1.0, w - 6);
        }
    };
    // The plaques stand 3 or 4 pixels outside the rectangles given above: 10..62 x 75..96 around
    // NEW and 68..129 x 75..97 around LOAD. Keep them there, since what the player sees should
    // cover what is named as the button.
    plaque(10, 75, 52, 21, words[3], rgb(220, 60, 40), rgb(120, 16, 10));
    plaque(68, 75, 61, 22, words[4], rgb(70, 170, 60), rgb(20, 90, 20));
    s.keyed(280, std::move(c), solid(rgb(40, 30, 24)));
}

// 183: the opening splash with the project's logo (not keyed): its two lines of words.
void drawSplash(Studio& s, const char* const (&words)[2], bool mixed) {
    auto c = canvas(240, 320);
    cairo_t* cr = c->cr();
    cairo_rectangle(cr, 0, 0, 240, 320);
    // drawLoadingPicture paints this same gradient over the words, so its centre, radii and
    // colours must stay equal in both places.
    fillWith(cr, radial(120, 140, 10, 260, {{0, rgb(24, 56, 96)}, {1, rgb(4, 10, 24)}}));
    // a ship's wheel
    const double cx = 120, cy = 128;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 8; ++i) {
        // The eighth of a half turn sets the spokes midway between the points of the compass rose.
        // They are drawn first, and the rim and the inner disc then cover them up to radius 38.
        const double a = i * kPi / 4 + kPi / 8;
        cairo_move_to(cr, cx + 14 * std::cos(a), cy + 14 * std::sin(a));
        cairo_line_to(cr, cx + 66 * std::cos(a), cy + 66 * std::sin(a));
        setColor(cr, pal::outline);
        cairo_set_line_width(cr, 9);
        // The path is kept so that a 5 pixel gold line can lie on the 9 pixel dark one, leaving a
        // border of 2 on each side.
        cairo_stroke_preserve(cr);
        setColor(cr, pal::gold);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        cairo_arc(cr, cx + 66 * std::cos(a), cy + 66 * std::sin(a), 5.5, 0, 2 * kPi);
        setColor(cr, pal::outline);
        cairo_fill(cr);
        cairo_arc(cr, cx + 66 * std::cos(a), cy + 66 * std::sin(a), 4, 0, 2 * kPi);
        setColor(cr, pal::goldLight);
        cairo_fill(cr);
    }
    cairo_arc(cr, cx, cy, 50, 0, 2 * kPi);
    setColor(cr, pal::outline);
    cairo_set_line_width(cr, 11);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* rim = linear(cx - 50, cy - 50, cx + 50, cy + 50,
                                  {{0, pal::goldLight}, {0.5, pal::gold}, {1, pal::goldDark}});
    // The rim is stroked, not filled, so the gradient is set as the source by hand and released
    // after use.
    cairo_set_source(cr, rim);
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
    cairo_pattern_destroy(rim);
    cairo_arc(cr, cx, cy, 38, 0, 2 * kPi);
    fillWith(cr, radial(cx, cy, 2, 40, {{0, rgb(30, 90, 140)}, {1, rgb(10, 34, 70)}}));
    compassRose(cr, cx, cy, 34, pal::goldLight, pal::goldDark, 1.0);
    cairo_arc(cr, cx, cy, 7, 0, 2 * kPi);
    setColor(cr, pal::outline);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, 5.5, 0, 2 * kPi);
    setColor(cr, pal::goldLight);
    cairo_fill(cr);
    fancyText(cr, Face::DecoBlack, 40, "ZINDARA", 120, 230, pal::goldLight, rgb(210, 130, 20),
              pal::outline, 2.0, 220);
    cairo_new_path(cr);
    double thick = 0;
    // Only this line changes face with `mixed`. The name above is fixed, and the line below is set
    // by handTextPathCentred in both cases.
    if (mixed) {
        thick = mixedTextPathCentred(cr, 12, words[0], 120, 262, 220, kBoldLetters);
    } else {
        textPathCentred(cr, Face::CinzelBold, 12, words[0], 120, 262, 220);
    }
    setColor(cr, rgb(200, 220, 236));
    fillWords(cr, thick);
    cairo_new_path(cr);
    handTextPathCentred(cr, Face::FellItalic, 12, words[1], 120, 282, 220);
    setColor(cr, rgb(150, 176, 200));
    cairo_fill(cr);
    s.opaque(183, std::move(c), solid(rgb(0, 0, 0)));
}

// 184: the title, a parchment island map bearing ZINDARA and the motto (keyed over the sunset).
void drawTitle(Studio& s, Canvas& sunset, const char* motto) {
    auto c = canvas(240, 320);
    cairo_t* cr = c->cr();
    // the sea on the map, a wash of blue with wave marks
    parchmentPage(*c, 6, 16, 228, 290, 4.5, 184);
    // island
    cairo_move_to(cr, 60, 150);
    cairo_curve_to(cr, 70, 110, 130, 96, 168, 112);
    cairo_curve_to(cr, 206, 128, 200, 176, 176, 196);
    cairo_curve_to(cr, 150, 220, 120, 206, 96, 214);
    cairo_curve_to(cr, 66, 222, 48, 186, 60, 150);
    cairo_close_path(cr);
    // The coast is needed eight times, and stroking or filling uses the path up, so a copy is kept
    // and appended again each time. It is ours to free, which happens after the map is finished.
    cairo_path_t* island = cairo_copy_path(cr);
    // Six strokes from 24 down to 4 pixels wide lie on top of each other at 0.09 each. At the
    // shore all six add up to about 0.43 of blue, 12 pixels out nothing is left, and the half that
    // falls on land is covered by the island's fill.
    for (int k = 6; k >= 1; --k) {
        cairo_new_path(cr);
        cairo_append_path(cr, island);
        setColor(cr, rgb(90, 150, 170), 0.09);
        cairo_set_line_width(cr, k * 4.0);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    cairo_append_path(cr, island);
    setColor(cr, pal::ink);
    cairo_set_line_width(cr, 2);
    cairo_stroke_preserve(cr);
    fillWith(cr, radial(130, 160, 10, 80, {{0, rgb(150, 170, 90)}, {1, rgb(200, 186, 120)}}));
    // hills, palms, a dotted path to the X
    setColor(cr, pal::ink, 0.8);
    cairo_set_line_width(cr, 1.3);
    for (int i = 0; i < 3; ++i) {
        const double hx = 100 + i * 18, hy = 140 + (i % 2) * 6;
        cairo_move_to(cr, hx - 10, hy + 6);
        cairo_line_to(cr, hx, hy - 6);
        cairo_line_to(cr, hx + 10, hy + 6);
    }
    cairo_stroke(cr);
    const double dash[] = {3, 3};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_move_to(cr, 72, 190);
    cairo_curve_to(cr, 100, 200, 120, 170, 150, 182);
    cairo_curve_to(cr, 160, 186, 166, 172, 170, 164);
    setColor(cr, pal::inkRed);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    // Without this reset the cross, the waves and all later strokes on the map would be dashed
    // too.
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 166, 158);
    cairo_line_to(cr, 176, 168);
    cairo_move_to(cr, 176, 158);
    cairo_line_to(cr, 166, 168);
    setColor(cr, rgb(190, 20, 10));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // waves on the map
    setColor(cr, rgb(60, 100, 120), 0.6);
    cairo_set_line_width(cr, 1.1);
    const double waves[][2] = {{30, 110}, {200, 96}, {26, 230}, {206, 216}, {120, 238}, {40, 150}};
    for (auto& w : waves) {
        cairo_move_to(cr, w[0] - 8, w[1]);
        cairo_curve_to(cr, w[0] - 4, w[1] - 4, w[0], w[1] - 4, w[0], w[1]);
        cairo_curve_to(cr, w[0], w[1] - 4, w[0] + 4, w[1] - 4, w[0] + 8, w[1]);
    }
    cairo_stroke(cr);
    compassRose(cr, 44, 112, 16, pal::inkRed, pal::ink, 0.8);
    // palms on the island
    auto palm = [&](double bx, double by, double h, double lean) {
        cairo_move_to(cr, bx, by);
        cairo_curve_to(cr, bx + lean * 0.3, by - h * 0.5, bx + lean * 0.8, by - h * 0.8, bx + lean,
                       by - h);
        setColor(cr, rgb(110, 70, 30));
        cairo_set_line_width(cr, 2.4);
        cairo_stroke(cr);
        const double tx = bx + lean, ty = by - h;
        for (int i = 0; i < 5; ++i) {
            // Five fronds from -pi to 0 in steps of 45 degrees, again the upper half only.
            const double a = -kPi + i * kPi / 4;
            cairo_move_to(cr, tx, ty);
            cairo_curve_to(cr, tx + 6 * std::cos(a), ty + 6 * std::sin(a) - 3,
                           tx + 10 * std::cos(a), ty + 10 * std::sin(a), tx + 12 * std::cos(a),
                           ty + 12 * std::sin(a) + 5);
            setColor(cr, rgb(50, 110, 40));
            cairo_set_line_width(cr, 2.2);
            cairo_stroke(cr);
        }
    };
    palm(82, 176, 18, 4);
    palm(94, 182, 14, -3);
    palm(186, 150, 15, -4);
    // a ship sailing for the island
    {
        const double sx = 36, sy = 238;
        cairo_move_to(cr, sx - 16, sy - 6);
        cairo_line_to(cr, sx + 16, sy - 6);
        cairo_line_to(cr, sx + 11, sy);
        cairo_line_to(cr, sx - 11, sy);
        cairo_close_path(cr);
        setColor(cr, pal::ink);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke_preserve(cr);
        setColor(cr, rgb(140, 90, 50));
        cairo_fill(cr);
        cairo_move_to(cr, sx, sy - 6);
        cairo_line_to(cr, sx, sy - 30);
        setColor(cr, pal::ink);
        cairo_stroke(cr);
        cairo_move_to(cr, sx - 10, sy - 28);
        cairo_curve_to(cr, sx - 6, sy - 22, sx - 6, sy - 14, sx - 10, sy - 9);
        cairo_line_to(cr, sx + 10, sy - 9);
        cairo_curve_to(cr, sx + 13, sy - 14, sx + 13, sy - 22, sx + 10, sy - 28);
        cairo_close_path(cr);
        setColor(cr, rgb(246, 236, 210));
        // Here the fill comes before the stroke, the other way round from the hull, so the sail
        // keeps the full width of its ink line.
        cairo_fill_preserve(cr);
        setColor(cr, pal::ink);
        cairo_stroke(cr);
        skullAndBones(cr, sx + 1.5, sy - 18, 9, pal::ink, pal::ink);
        cairo_move_to(cr, sx, sy - 30);
        cairo_line_to(cr, sx + 8, sy - 33);
        cairo_line_to(cr, sx, sy - 35);
        setColor(cr, pal::inkRed);
        cairo_fill(cr);
    }
    // a sea serpent's coils
    for (int i = 0; i < 3; ++i) {
        // From pi to 2 pi an arc is its upper half, because y grows downward. Centres 11 apart
        // with a radius of 5 set the three humps almost against each other.
        const double cx = 186 + i * 11, cy = 232;
        cairo_arc(cr, cx, cy, 5, kPi, 2 * kPi);
        setColor(cr, rgb(40, 110, 90));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    // Ends the clip that parchmentPage left open. The name and motto that follow are therefore not
    // cut by the torn edge.
    cairo_restore(cr);
    cairo_path_destroy(island);
    // the name
    fancyText(cr, Face::DecoBlack, 44, "ZINDARA", 120, 58, pal::goldLight, rgb(200, 100, 10),
              pal::outline, 2.4, 212);
    cairo_new_path(cr);
    handTextPathCentred(cr, Face::FellItalic, 14, motto, 120, 88, 200);
    setColor(cr, pal::ink);
    cairo_fill(cr);
    // Both pictures are 240 x 320, so the sunset is passed as the background without an offset.
    s.keyed(184, std::move(c), fromCanvas(sunset, 0, 0));
}

// 312: the chest panel base: an open chest under the sign UNLOCKED PIECES with 16 slots.
void drawChestPanel(Studio& s, const char* sign, bool mixed) {
    const Rgb plate = rgb(62, 36, 18);
    auto c = canvas(234, 321);
    cairo_t* cr = c->cr();
    // the whole panel: wood with rounded (magenta) corners
    Canvas woodTex(234, 321);
    paintWood(woodTex, 312, pal::wood, 3.0);
    // The dark shape fills the whole panel and the wood is clipped 1.5 pixels inside it, which
    // leaves the rim.
    roundedRect(cr, 0, 0, 234, 321, 12);
    setColor(cr, pal::outline);
    cairo_fill(cr);
    cairo_save(cr);
    roundedRect(cr, 1.5, 1.5, 231, 318, 11);
    cairo_clip(cr);
    cairo_set_source_surface(cr, woodTex.surface(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    // the sign
    roundedRect(cr, 14, 3, 206, 24, 4);
    setColor(cr, pal::outline);
    cairo_fill(cr);
    roundedRect(cr, 15, 4, 204, 22, 3);
    fillWith(cr, linear(0, 4, 0, 26, {{0, pal::parchment}, {1, pal::parchmentDark}}));
    if (mixed) {
        fancyMixedText(cr, 16, sign, 117, 15.5, rgb(150, 40, 20), rgb(90, 20, 10), pal::parchment,
                       0.0, 196, kDecoLetters);
    } else {
        fancyText(cr, Face::DecoBlack, 16, sign, 117, 15.5, rgb(150, 40, 20), rgb(90, 20, 10),
                  pal::parchment, 0.0, 196);
    }
    // the open lid: red velvet inside a gold-banded frame
    roundedRect(cr, 8, 27, 218, 96, 6);
    setColor(cr, pal::outline);
    cairo_fill(cr);
    roundedRect(cr, 10, 29, 214, 92, 5);
    fillWith(cr, linear(0, 29, 0, 121, {{0, pal::goldLight}, {1, pal::goldDark}}));
    roundedRect(cr, 13, 31, 208, 88, 4);
    fillWith(cr, linear(0, 31, 0, 119, {{0, rgb(130, 20, 30)}, {1, rgb(60, 6, 14)}}));
    // the 16 slots
    auto slot = [&](double x, double y) {
        // The gold square reaches 1 pixel beyond the 28 x 28 slot on each side. Slots follow each
        // other every 28 pixels, so the next one's border covers the last column of the one
        // before, and a single thin line divides them.
        cairo_rectangle(cr, x - 1, y - 1, 30, 30);
        setColor(cr, pal::goldDark);
        cairo_fill(cr);
        cairo_rectangle(cr, x, y, 28, 28);
        fillWith(cr, linear(0, y, 0, y + 28, {{0, rgb(30, 8, 10)}, {1, rgb(80, 20, 24)}}));
    };
    // Six slots here and two rows of five below make the 16. The short rows end at x 160, the long
    // one at 188, and the key and padlock stand in the space left over.
    for (int i = 0; i < 6; ++i) {
        slot(20 + 28 * i, 32);
    }
    for (int i = 0; i < 5; ++i) {
        slot(20 + 28 * i, 60);
        slot(20 + 28 * i, 88);
    }
    // a key and a padlock beside the short rows
    emojiOutlined(*c, "1f5dd", 168, 64, 24, pal::outline, 1.0);
    emojiOutlined(*c, "1f512", 188, 92, 22, pal::outline, 1.0);
    // the chest body full of gold
    cairo_rectangle(cr, 8, 123, 218, 6);
    fillWith(cr, linear(0, 123, 0, 129, {{0, pal::goldLight}, {1, pal::goldDark}}));
    // The heap's top reaches row 137 in the middle. Its foot, and the lower part of the coins
    // scattered on it, vanish behind the chest's front, which is painted later from row 168 down.
    cairo_move_to(cr, 10, 170);
    cairo_curve_to(cr, 40, 126, 190, 126, 224, 170);
    cairo_close_path(cr);
    fillWith(cr, linear(0, 132, 0, 170, {{0, pal::goldLight}, {1, pal::gold}}));
    // A fixed seed repeats the same scatter from run to run. Coins and items draw from one
    // sequence, so an added or removed number moves everything after it.
    Rng rng(3120);
    for (int i = 0; i < 22; ++i) {
        const double x = rng.range(24, 210), y = rng.range(146, 172);
        drawCoin(cr, rng.irange(2, 5), x, y, rng.range(6, 8.5), rng.range(0, 1.2));
    }
    for (int i = 0; i < 4; ++i) {
        drawItem(*c, rng.irange(0, 7), rng.range(30, 180), rng.range(136, 150));
    }
    // the front of the chest
    cairo_rectangle(cr, 8, 168, 218, 116);
    setColor(cr, pal::outline);
    cairo_fill(cr);
    // This texture is as large as the panel, so it can be laid at (0, 0) and the clip picks out
    // the chest's front.
    Canvas front(234, 321);
    paintWood(front, 313, pal::woodLight, 3.0);
    cairo_save(cr);
    cairo_rectangle(cr, 10, 170, 214, 112);
    cairo_clip(cr);
    cairo_set_source_surface(cr, front.surface(), 0, 0);
    cairo_paint(cr);
    setColor(cr, pal::woodDark, 0.7);
    cairo_set_line_width(cr, 1);
    // The half pixel centres each 1 pixel line on a pixel row, so the seams stay sharp instead of
    // blurring over two rows.
    for (double py : {207.5, 245.5}) {
        cairo_move_to(cr, 10, py);
        cairo_line_to(cr, 224, py);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    // The bands' middles, 44 and 190, lie equally far from the panel's centre line at 117, on
    // which the lock and keyhole also sit.
    for (double bx : {40.0, 186.0}) {
        cairo_rectangle(cr, bx, 168, 8, 116);
        fillWith(cr, linear(bx, 0, bx + 8, 0, {{0, pal::goldLight}, {1, pal::goldDark}}));
        for (double ny : {178.0, 226.0, 274.0}) {
            nailHead(cr, bx + 4, ny);
        }
    }
    roundedRect(cr, 103, 176, 28, 32, 4);
    setColor(cr, pal::outline);
    cairo_fill(cr);
    roundedRect(cr, 104.5, 177.5, 25, 29, 3);
    fillWith(cr, linear(0, 177, 0, 207, {{0, pal::goldLight}, {1, pal::goldDark}}));
    cairo_arc(cr, 117, 188, 3.5, 0, 2 * kPi);
    cairo_rectangle(cr, 115.5, 188, 3, 10);
    setColor(cr, pal::outline);
    cairo_fill(cr);
    // the plate for the rank label at (14, 291)
    roundedRect(cr, 10, 288, 214, 31, 5);
    setColor(cr, pal::outline);
    cairo_fill(cr);
    roundedRect(cr, 12, 290, 210, 27, 4);
    setColor(cr, plate);
    cairo_fill(cr);
    s.keyed(312, std::move(c), solid(pal::parchment));
}

// Order matters here: the sunset frames come first, because the title and the menu page take
// picture 174 as their background. The pictures with words are drawn with `mixed` off.
void drawFrontEndPictures(Studio& s) {
    // sunset frames: 174, 175, 177, 178, 179, 180, 181, 182 (not keyed)
    {
        // The numbers skip 176, so the id cannot be worked out from the frame.
        const int ids[8] = {174, 175, 177, 178, 179, 180, 181, 182};
        for (int f = 0; f < 8; ++f) {
            auto c = canvas(240, 320);
            paintSunset(*c, f);
            s.opaque(ids[f], std::move(c), solid(rgb(0, 0, 0)));
        }
    }
    drawSplash(s, kSplashWords, false);
    // The reference is still used for 279, after several more pictures have been stored. It relies
    // on the Studio not moving a canvas once it has it.
    Canvas& sunset = s.get(174);
    drawTitle(s, sunset, kTitleWords);
    // 193: flame strip, 4 rows of 20
    {
        auto c = canvas(240, 80);
        c->flush();
        for (int row = 0; row < 4; ++row) {
            for (int x = 0; x < 240; ++x) {
                const double n = fbm(x / 7.0, row * 1.9, 193, 3);
                // n = 0.5 gives 13.5 of the 20 rows. The height stays the same function of x
                // within a row, and another `row` picks other noise.
                const double h = 6 + 15 * n;
                for (int y = 0; y < 20; ++y) {
                    // The fire stands on the bottom row of its strip: y = 19 is the root with v =
                    // 1, and v falls to 0 at height h.
                    const double above = 19 - y;
                    if (above > h) {
                        continue;
                    }
                    const double v = 1 - above / h;
                    // Each row of the strip shifts the flicker up by 5 pixels, as the captions'
                    // flames do from frame to frame.
                    const double flick = fbm(x / 3.0, (y + row * 5) / 3.0, 194, 2);
                    const double a = smooth(0.0, 0.3, v) * (0.6 + 0.6 * flick);
                    const Rgb col = flameColour(v * (0.8 + 0.3 * flick));
                    c->put(x, 20 * row + y, col.r, col.g, col.b, std::min(1.0, a));
                }
            }
        }
        c->dirty();
        s.keyed(193, std::move(c), solid(pal::parchment), 0.45);
    }
    // 189: seagull, 8 frames, row 0 flying right, row 1 left
    {
        auto c = canvas(560, 140);
        for (int row = 0; row < 2; ++row) {
            for (int f = 0; f < 8; ++f) {
                seagull(c->cr(), 70 * f, 70 * row, f, row == 1);
            }
        }
        s.keyed(189, std::move(c), solid(rgb(230, 170, 120)));
    }
    // 213: pirate opening a treasure chest, 12 frames of 91
    {
        auto c = canvas(1092, 91);
        cairo_t* cr = c->cr();
        // One entry per frame for the lid and for the pirate's arm. The lid is fully open in
        // frames 4 to 8, the same range tested below for the treasure and the sparkles, so the
        // three must be changed together.
        const double lid[12] = {0, 0.25, 0.5, 0.8, 1, 1, 1, 1, 1, 0.7, 0.4, 0.15};
        const double arm[12] = {0, 0, 0, 0.9, 1.0, 1.35, 1.7, 2.4, 1.0, 0.9, 0, 0};
        for (int f = 0; f < 12; ++f) {
            const double x = 91 * f;
            cairo_save(cr);
            // Clipping to the frame's own 91 pixels keeps an arm or a sparkle from showing up in
            // the neighbouring frame.
            cairo_rectangle(cr, x, 0, 91, 91);
            cairo_clip(cr);
            drawPirate(cr, x - 2, 8, 0.56, arm[f], f >= 4 && f <= 8 ? 1 : 0);
            // Within the open frames the last but one value climbs from 0 in frame 4 to 1 in frame
            // 8.
            drawChest(cr, x + 38, 48, 50, 42, lid[f], f >= 4 && f <= 8 ? (f - 4) / 4.0 : 0,
                      213 + f);
            if (f >= 4 && f <= 8) {
                // gold light rising out of the chest
                Rng rng(2130 + f);
                // The generator is seeded per frame, so the six sparkles jump about between frames
                // but come out the same on each run.
                for (int i = 0; i < 6; ++i) {
                    const double gx = x + 46 + rng.range(0, 34), gy = 40 - rng.range(0, 24);
                    const double r = rng.range(1.5, 3.5);
                    setColor(cr, rgb(255, 250, 200), 0.9);
                    cairo_move_to(cr, gx - r, gy);
                    cairo_line_to(cr, gx, gy - r * 0.3);
                    cairo_line_to(cr, gx + r, gy);
                    cairo_line_to(cr, gx, gy + r * 0.3);
                    cairo_close_path(cr);
                    // A second, upright diamond crosses the flat one to make a four-pointed star.
                    // Both run the same way round, so cairo's default winding rule fills the
                    // overlap in the middle as well.
                    cairo_move_to(cr, gx, gy - r);
                    cairo_line_to(cr, gx + r * 0.3, gy);
                    cairo_line_to(cr, gx, gy + r);
                    cairo_line_to(cr, gx - r * 0.3, gy);
                    cairo_close_path(cr);
                    cairo_fill(cr);
                }
            }
            cairo_restore(cr);
        }
        s.keyed(213, std::move(c), solid(pal::parchment));
    }
    // 279: the menu page, an empty parchment page (keyed)
    {
        auto c = canvas(240, 320);
        cairo_t* cr = c->cr();
        parchmentPage(*c, 3, 3, 234, 314, 4, 279);
        // One colour for both halves and an alpha of 0.18 turn the rose into a faint watermark
        // behind the menu.
        compassRose(cr, 120, 170, 80, pal::parchmentDark, pal::parchmentDark, 0.18);
        // Closes the save made inside parchmentPage.
        cairo_restore(cr);
        s.keyed(279, std::move(c), fromCanvas(sunset, 0, 0));
    }
    drawMenuCaptions(s, kCaptionWords, false);
    drawContinueDialog(s, kContinueWords, false);
    // 311: treasure-chest button
    {
        auto c = canvas(46, 35);
        drawChest(c->cr(), 3, 1, 40, 33, 0, 0, 311);
        s.keyed(311, std::move(c), solid(pal::parchment));
    }
    // 319: help arrows: up (left column), down (right); normal (top), pressed (bottom)
    {
        auto c = canvas(42, 84);
        cairo_t* cr = c->cr();
        for (int col = 0; col < 2; ++col) {
            for (int row = 0; row < 2; ++row) {
                const double x = 21 * col, y = 42 * row;
                // A pressed arrow is drawn 1.5 pixels smaller on each side, so it seems to sink
                // in.
                const double in = row ? 1.5 : 0;
                roundedRect(cr, x + 1 + in, y + 1 + in, 19 - 2 * in, 40 - 2 * in, 9);
                setColor(cr, pal::outline);
                cairo_fill(cr);
                roundedRect(cr, x + 2 + in, y + 2 + in, 17 - 2 * in, 38 - 2 * in, 8);
                // The two arms of a conditional must be expressions of one type, which bare braced
                // lists are not, so both lists of stops are spelled out as vectors.
                fillWith(cr, linear(x, 0, x + 21, 0,
                                    row ? std::vector<std::pair<double, Rgb>>{{0, pal::goldDark},
                                                                              {1, rgb(90, 50, 10)}}
                                        : std::vector<std::pair<double, Rgb>>{{0, pal::goldLight},
                                                                              {0.5, pal::gold},
                                                                              {1, pal::goldDark}}));
                const double d = col == 0 ? -1 : 1;  // -1 points up, 1 down
                const double cx = x + 10.5, cy = y + 21;
                cairo_new_path(cr);
                // `d` flips the whole arrow about cy. In the top left cell cy is 21 and d is -1,
                // so the point is at row 11, the barbs at 20 and the tail's end at 30.
                cairo_move_to(cr, cx, cy + d * 10);
                cairo_line_to(cr, cx + 6.5, cy + d * 1);
                cairo_line_to(cr, cx + 2.5, cy + d * 1);
                cairo_line_to(cr, cx + 2.5, cy - d * 9);
                cairo_line_to(cr, cx - 2.5, cy - d * 9);
                cairo_line_to(cr, cx - 2.5, cy + d * 1);
                cairo_line_to(cr, cx - 6.5, cy + d * 1);
                cairo_close_path(cr);
                setColor(cr, row ? rgb(250, 210, 130) : rgb(80, 36, 8));
                cairo_fill(cr);
            }
        }
        s.keyed(319, std::move(c), solid(pal::parchment));
    }
    // 315: rank labels, 9 of 197 x 28
    drawRankLabels(s, kRankWords, false);
    drawChestPanel(s, kChestSignWords, false);
}

// The browser page's loading picture: the opening splash without its words (the page cannot
// translate a picture), and an empty gauge that the page fills as the game downloads.
bool drawLoadingPicture(Studio& s, const std::string& path) {
    Canvas c(240, 320);
    cairo_t* cr = c.cr();
    // Picture 183 must already be in the Studio, so drawFrontEndPictures has to run before this.
    c.draw(s.get(183), 0, 0);
    // Everything from kLoadingWordsTop down is painted over with the splash's own background
    // gradient. As its centre is given in picture coordinates, the new part joins the old without
    // a seam.
    cairo_rectangle(cr, 0, kLoadingWordsTop, 240, 320 - kLoadingWordsTop);
    fillWith(cr, radial(120, 140, 10, 260, {{0, rgb(24, 56, 96)}, {1, rgb(4, 10, 24)}}));
    const LoadingGauge g;
    // The gauge is built from outside in: a dark frame 2.5 pixels around it, a thin gold line,
    // then the empty trough at exactly the LoadingGauge rectangle. Frame and line lie wholly
    // outside that rectangle, so filling it does not touch them.
    roundedRect(cr, g.x - 2.5, g.y - 2.5, g.w + 5, g.h + 5, 3);
    setColor(cr, pal::outline);
    cairo_fill(cr);
    roundedRect(cr, g.x - 1.5, g.y - 1.5, g.w + 3, g.h + 3, 2);
    setColor(cr, pal::goldDark);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_rectangle(cr, g.x, g.y, g.w, g.h);
    setColor(cr, pal::night);
    cairo_fill(cr);
    // The result of the write is passed on, so the caller has to check it to learn of a failure.
    return writeOpaque(c, path, solid(rgb(0, 0, 0)));
}

}  // namespace pictures
