// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>

#include "Art.h"

namespace pictures {

// Writes the canvas as `id`.png under out_ and then takes ownership of it in kept_. The write has
// to come first, because the move leaves `c` empty, and `c` must not be null. A second call with
// the same id replaces the canvas kept before.
void Studio::opaque(int id, std::unique_ptr<Canvas> c, const Matte& m) {
    const std::string path = out_ + "/" + std::to_string(id) + ".png";
    // The write stands left of && so that it still runs after an earlier failure. With the
    // operands swapped, one failed picture would stop the later ones from being written. Once
    // false, ok_ stays false through these calls.
    ok_ = writeOpaque(*c, path, m) && ok_;
    kept_[id] = std::move(c);
}

// Goes through the same steps as opaque(), sharing ok_ and kept_, but hands `threshold` on to
// writeKeyed.
void Studio::keyed(int id, std::unique_ptr<Canvas> c, const Matte& m, double threshold) {
    const std::string path = out_ + "/" + std::to_string(id) + ".png";
    ok_ = writeKeyed(*c, path, m, threshold) && ok_;
    kept_[id] = std::move(c);
}

// ---- shared artwork
// ----------------------------------------------------------------------------------

void nailHead(cairo_t* cr, double x, double y, double r) {
    // cairo_arc draws a line from the current point if there is one, so callers should come here
    // with an empty path.
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    // The gradient ends 0.2 beyond the disc, so the rim stops just short of the darkest colour.
    // The last two arguments shift the light half a unit up and to the left.
    fillWith(cr, radial(x, y, 0, r + 0.2, {{0, rgb(236, 226, 206)}, {1, rgb(60, 50, 40)}}, x - 0.5,
                        y - 0.5));
}

// Only builds a closed path on `cr` and paints nothing; the caller fills it or passes it to
// parchmentShape. The same seed gives the same tears. Both w and h must be more than 6: the corner
// cuts take 3 from each end of a side, and a side of length 0 would divide by zero.
void tornRect(cairo_t* cr, double x, double y, double w, double h, double jag, int seed) {
    Rng rng(seed);
    auto edge = [&](double x0, double y0, double x1, double y1, bool first) {
        const double len = std::hypot(x1 - x0, y1 - y0);
        // About one point every 5 units, but at least two. A corner cut is about 4.2 long, which
        // would give 0, so it gets its start and one torn point in the middle.
        const int n = std::max(2, static_cast<int>(len / 5));
        const double nx = -(y1 - y0) / len, ny = (x1 - x0) / len;
        for (int i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / n;
            // The start of each edge stays exact, so neighbouring edges meet. Other points get d
            // between -jag and 0: with jag 4, a draw of 4 gives 0 and a draw of -4 gives -4.
            // Measured against the inward normal this pushes them outward, so the shape can reach
            // up to jag beyond the box.
            const double d = (i == 0) ? 0 : rng.range(-jag, jag) * 0.5 - jag * 0.5;
            const double px = x0 + (x1 - x0) * t + nx * d, py = y0 + (y1 - y0) * t + ny * d;
            if (first && i == 0) {
                cairo_move_to(cr, px, py);
            } else {
                cairo_line_to(cr, px, py);
            }
        }
    };
    // corners slightly cut, the outline going clockwise (inward normal is to the right)
    edge(x + 3, y, x + w - 3, y, true);
    edge(x + w - 3, y, x + w, y + 3, false);
    edge(x + w, y + 3, x + w, y + h - 3, false);
    edge(x + w, y + h - 3, x + w - 3, y + h, false);
    edge(x + w - 3, y + h, x + 3, y + h, false);
    edge(x + 3, y + h, x, y + h - 3, false);
    edge(x, y + h - 3, x, y + 3, false);
    edge(x, y + 3, x + 3, y, false);
    cairo_close_path(cr);
}

// Fills the path already on `cr` with parchment and scorches its rim. The path is used up: `cr`
// comes back with an empty one, so a caller who needs the outline again must rebuild it.
void parchmentShape(Canvas& c, cairo_t* cr, int seed) {
    Canvas tex(c.w(), c.h());
    paintParchment(tex, seed, pal::parchment, pal::parchmentDark);
    // cairo_stroke clears the current path, so the outline is copied once and appended again for
    // each stroke. The copy belongs to this function and is destroyed below.
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    // The texture is as large as the canvas and laid at the origin, so it covers the shape
    // wherever it lies, as long as `cr` is not translated or scaled.
    cairo_set_source_surface(cr, tex.surface(), 0, 0);
    cairo_paint(cr);
    // burnt, darkened edges
    for (int k = 14; k >= 1; --k) {
        // Fourteen faint strokes, from 22.4 down to 1.6 wide, pile up on the outline. At the edge
        // all of them overlap to about 48% brown (1 - 0.955^14), and the tint fades out 11.2 units
        // inside. The clip hides the outer half of each stroke.
        cairo_new_path(cr);
        cairo_append_path(cr, path);
        cairo_set_line_width(cr, k * 1.6);
        setColor(cr, rgb(120, 76, 30), 0.045);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    cairo_set_line_width(cr, 1.6);
    setColor(cr, rgb(96, 58, 24), 0.7);
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_path_destroy(path);
    cairo_new_path(cr);
}

void woodPlaque(cairo_t* cr, double x, double y, double w, double h, double r, int seed) {
    // The texture starts at the origin rather than at the plaque, so it must reach x + w and y +
    // h. Plaques with one seed at different places therefore show different parts of the same
    // wood.
    Canvas tex(static_cast<int>(x + w) + 2, static_cast<int>(y + h) + 2);
    paintWood(tex, seed, pal::wood, 3.0);
    cairo_save(cr);
    roundedRect(cr, x, y, w, h, r);
    setColor(cr, pal::outline);
    cairo_fill(cr);
    // The wood is clipped to a shape 1 unit smaller, which leaves a ring of the outline colour
    // visible. The radius shrinks by the same 1 to keep the ring even round the corners.
    roundedRect(cr, x + 1, y + 1, w - 2, h - 2, r - 1);
    cairo_clip(cr);
    cairo_set_source_surface(cr, tex.surface(), 0, 0);
    cairo_paint(cr);
    // bevel
    roundedRect(cr, x + 1.5, y + 1.5, w - 3, h - 3, r - 1);
    cairo_set_line_width(cr, 1.2);
    setColor(cr, pal::woodLight, 0.8);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Drawn in a design space where 100 units become `s`, centred on (cx, cy). Line widths scale too:
// at s = 50 the 7 unit outline is 3.5 wide. The skull comes after the bones so that it covers
// their crossing.
void skullAndBones(cairo_t* cr, double cx, double cy, double s, Rgb bone, Rgb dark) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s / 100.0, s / 100.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // crossed bones
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        cairo_rotate(cr, side * 0.7);
        cairo_rectangle(cr, -44, -5, 88, 10);
        for (int e = -1; e <= 1; e += 2) {
            // A new subpath keeps cairo from joining each knob to the previous shape with a line.
            cairo_new_sub_path(cr);
            cairo_arc(cr, e * 46, -6, 8, 0, 2 * kPi);
            cairo_new_sub_path(cr);
            cairo_arc(cr, e * 46, 6, 8, 0, 2 * kPi);
        }
        setColor(cr, dark);
        cairo_set_line_width(cr, 7);
        // Stroking before filling lets the bone colour cover the inner half of the outline, and
        // with it the lines where shaft and knobs overlap. About 3.5 units of dark edge remain
        // outside.
        cairo_stroke_preserve(cr);
        setColor(cr, bone);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    // skull
    cairo_new_path(cr);
    // Cairo's y axis points down, so this arc runs over the top of the head; the two lines then
    // close it into a narrower jaw.
    cairo_arc(cr, 0, -8, 30, kPi * 0.85, kPi * 2.15);
    cairo_line_to(cr, 20, 22);
    cairo_line_to(cr, -20, 22);
    cairo_close_path(cr);
    setColor(cr, dark);
    cairo_set_line_width(cr, 7);
    cairo_stroke_preserve(cr);
    fillWith(cr, radial(-8, -18, 2, 40,
                        {{0, mix(bone, rgb(255, 255, 255), 0.5)}, {1, scale(bone, 0.8)}}));
    setColor(cr, dark);
    cairo_new_sub_path(cr);
    cairo_arc(cr, -12, -6, 8.5, 0, 2 * kPi);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 12, -6, 8.5, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_move_to(cr, 0, 4);
    cairo_line_to(cr, -4, 12);
    cairo_line_to(cr, 4, 12);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_line_width(cr, 2.5);
    for (int t = -2; t <= 2; ++t) {
        cairo_move_to(cr, t * 6, 16);
        cairo_line_to(cr, t * 6, 22);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

// `spin` is in radians and squeezes the coin sideways by its cosine. `kind` indexes the table
// unchecked, so it must be 0 to 4.
void drawCoin(cairo_t* cr, int kind, double cx, double cy, double radius, double spin) {
    // kind 0 ruby doubloon, 1 emerald doubloon, 2 gold, 3 silver, 4 copper
    static const Rgb faces[5][3] = {
        {rgb(255, 236, 140), rgb(232, 176, 40), rgb(130, 80, 10)},
        {rgb(255, 236, 140), rgb(232, 176, 40), rgb(130, 80, 10)},
        {rgb(255, 230, 120), rgb(224, 168, 36), rgb(124, 78, 12)},
        {rgb(250, 252, 255), rgb(176, 186, 198), rgb(82, 90, 104)},
        {rgb(250, 190, 140), rgb(196, 110, 56), rgb(96, 44, 16)},
    };
    // Kinds 0 and 1 share the same metal colours; only the gem tells them apart.
    const Rgb light = faces[kind][0], mid = faces[kind][1], dark = faces[kind][2];
    // The floor of 0.12 leaves a thin sliver when the coin is edge-on, where the cosine would
    // reduce it to nothing.
    const double sx = std::max(0.12, std::fabs(std::cos(spin)));
    const bool back = std::cos(spin) < 0;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // rim thickness visible when the coin is turned
    const double thick = (1 - sx) * 2.2;
    cairo_save(cr);
    // The dark disc peeks out on one side, and on the other side when the back shows. At spin =
    // pi/3, sx is 0.5 and the shift is 1.1 to the left; face-on it is 0 and the disc is hidden.
    cairo_translate(cr, back ? thick : -thick, 0);
    cairo_scale(cr, sx, 1);
    cairo_arc(cr, 0, 0, radius, 0, 2 * kPi);
    cairo_restore(cr);
    setColor(cr, dark);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_scale(cr, sx, 1);
    cairo_arc(cr, 0, 0, radius, 0, 2 * kPi);
    // cairo_restore undoes the scale but keeps the path. Stroking after it gives the squeezed
    // ellipse a line of even width, and the gradient is not squeezed with the coin.
    cairo_restore(cr);
    setColor(cr, pal::outline);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke_preserve(cr);
    fillWith(cr, linear(-radius, -radius, radius, radius, {{0, light}, {0.5, mid}, {1, dark}}));
    cairo_save(cr);
    cairo_scale(cr, sx, 1);
    cairo_arc(cr, 0, 0, radius * 0.72, 0, 2 * kPi);
    cairo_restore(cr);
    setColor(cr, dark, 0.7);
    cairo_set_line_width(cr, 0.9);
    cairo_stroke(cr);
    // On a narrower coin the mark would be an unreadable smear, so it is left out.
    if (sx > 0.3) {
        cairo_save(cr);
        // Unlike the rim, the mark is stroked while the scale still applies, so its lines narrow
        // together with the face.
        cairo_scale(cr, sx * (back ? -1 : 1), 1);
        if (kind <= 1) {
            // a gem in the middle
            cairo_move_to(cr, 0, -radius * 0.45);
            cairo_line_to(cr, radius * 0.4, 0);
            cairo_line_to(cr, 0, radius * 0.45);
            cairo_line_to(cr, -radius * 0.4, 0);
            cairo_close_path(cr);
            setColor(cr, kind == 0 ? rgb(210, 30, 40) : rgb(30, 170, 80));
            cairo_fill_preserve(cr);
            setColor(cr, pal::outline, 0.8);
            cairo_set_line_width(cr, 0.8);
            cairo_stroke(cr);
        } else {
            // a cross of the doubloon
            cairo_set_line_width(cr, radius * 0.18);
            setColor(cr, dark, 0.8);
            cairo_move_to(cr, 0, -radius * 0.45);
            cairo_line_to(cr, 0, radius * 0.45);
            cairo_move_to(cr, -radius * 0.45, 0);
            cairo_line_to(cr, radius * 0.45, 0);
            cairo_stroke(cr);
        }
        cairo_restore(cr);
    }
    // shine
    cairo_save(cr);
    cairo_scale(cr, sx, 1);
    cairo_arc(cr, -radius * 0.35, -radius * 0.4, radius * 0.22, 0, 2 * kPi);
    cairo_restore(cr);
    setColor(cr, rgb(255, 255, 255), 0.7);
    cairo_fill(cr);
    cairo_restore(cr);
}

// A treasure chest in a box (x, y, w, h): lidOpen 0 shut .. 1 wide open; glitter 0..1 gold shine.
void drawChest(cairo_t* cr, double x, double y, double w, double h, double lidOpen, double glitter,
               int seed) {
    // The chest is painted back to front: lid, gold, body, then fittings. The body hides the lower
    // edge of the heap, so this order matters.
    const double bodyTop = y + h * 0.45;
    const Rgb band = rgb(196, 150, 50);
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // lid (behind, when open): the inside of the lid seen from the front
    if (lidOpen > 0.02) {
        // At lidOpen 1 the lid's upper edge reaches y, the top of the box. Values of 0.02 or less
        // take the shut branch instead.
        const double lh = h * 0.45 * lidOpen;
        cairo_move_to(cr, x + 2, bodyTop);
        cairo_line_to(cr, x + 4, bodyTop - lh);
        cairo_line_to(cr, x + w - 4, bodyTop - lh);
        cairo_line_to(cr, x + w - 2, bodyTop);
        cairo_close_path(cr);
        setColor(cr, pal::outline);
        cairo_set_line_width(cr, 2);
        cairo_stroke_preserve(cr);
        fillWith(
            cr, linear(0, bodyTop - lh, 0, bodyTop, {{0, rgb(120, 60, 30)}, {1, rgb(56, 24, 12)}}));
        // the planks and the gold rim of the lid's inside
        setColor(cr, rgb(40, 16, 8), 0.7);
        cairo_set_line_width(cr, 0.8);
        for (double fx : {0.35, 0.65}) {
            cairo_move_to(cr, x + w * fx, bodyTop - lh + 1);
            cairo_line_to(cr, x + w * fx, bodyTop);
        }
        cairo_stroke(cr);
        cairo_move_to(cr, x + 2.5, bodyTop);
        cairo_line_to(cr, x + 4.5, bodyTop - lh + 0.5);
        cairo_line_to(cr, x + w - 4.5, bodyTop - lh + 0.5);
        cairo_line_to(cr, x + w - 2.5, bodyTop);
        setColor(cr, rgb(210, 160, 60));
        cairo_set_line_width(cr, 1.4);
        cairo_stroke(cr);
        // gold heap with coins, a gem or two, and glitter
        const double heapTop = bodyTop - h * 0.14 * lidOpen;
        cairo_move_to(cr, x + 3, bodyTop + 2);
        cairo_curve_to(cr, x + w * 0.25, heapTop, x + w * 0.75, heapTop, x + w - 3, bodyTop + 2);
        cairo_close_path(cr);
        fillWith(cr, linear(0, bodyTop - h * 0.12, 0, bodyTop + 2,
                            {{0, mix(pal::goldLight, rgb(255, 255, 255), glitter * 0.5)},
                             {1, pal::gold}}));
        {
            // The coins have their own generator, so changing how many numbers they draw does not
            // move the sparkles, which use `seed` alone.
            Rng heap(seed * 7 + 1);
            for (int i = 0; i < 7; ++i) {
                const double u = 0.15 + 0.7 * i / 6.0;
                const double cx = x + w * u + heap.range(-1.5, 1.5);
                // Follows the heap's curve. A cubic Bezier climbs only three quarters of the way
                // to its control points, hence 0.75, and the parabola is 1 in the middle and 0 at
                // the ends. With h = 40 and lidOpen 1, heapTop is 5.6 above bodyTop and the crest
                // about 3.7 above it.
                const double top =
                    bodyTop + 2 - (bodyTop + 2 - heapTop) * 0.75 * (1 - std::pow(2 * u - 1, 2));
                // Sinks each coin a little below the surface, so it seems to lie in the heap.
                const double cy = top + heap.range(1.5, 3.5);
                cairo_save(cr);
                cairo_translate(cr, cx, cy);
                cairo_scale(cr, 1, 0.55);
                cairo_arc(cr, 0, 0, 2.6, 0, 2 * kPi);
                cairo_restore(cr);
                setColor(cr, pal::goldDark);
                cairo_set_line_width(cr, 0.7);
                cairo_stroke_preserve(cr);
                setColor(cr, i % 3 == 1 ? rgb(255, 246, 190) : rgb(246, 200, 70));
                cairo_fill(cr);
            }
            const Rgb gems[2] = {rgb(220, 30, 40), rgb(30, 170, 80)};
            for (int g = 0; g < 2; ++g) {
                const double gx = x + w * (g ? 0.68 : 0.3),
                             gy = bodyTop - (bodyTop - heapTop) * 0.45;
                cairo_move_to(cr, gx, gy - 2.2);
                cairo_line_to(cr, gx + 2.2, gy);
                cairo_line_to(cr, gx, gy + 2.2);
                cairo_line_to(cr, gx - 2.2, gy);
                cairo_close_path(cr);
                setColor(cr, pal::outline);
                cairo_set_line_width(cr, 0.7);
                cairo_stroke_preserve(cr);
                setColor(cr, gems[g]);
                cairo_fill(cr);
            }
        }
        Rng rng(seed);
        for (int i = 0; i < 7; ++i) {
            // Places depend on the seed and the size, not on `glitter`. Redrawing with another
            // glitter value therefore makes the same sparkles twinkle where they are.
            double gx = x + rng.range(w * 0.15, w * 0.85),
                   gy = bodyTop - rng.range(0, h * 0.1) * lidOpen;
            // Brightness runs from 0.4 to 1, and the i * 1.7 phase keeps the sparkles out of step.
            // Brighter ones are also larger, with r from 1.64 to 2.6. At glitter 0 the opacity is
            // cut to 0.4 of its value.
            double a = 0.4 + 0.6 * std::fabs(std::sin(glitter * 7 + i * 1.7));
            double r = 1.0 + 1.6 * a;
            setColor(cr, rgb(255, 255, 230), a * (glitter > 0 ? 1 : 0.4));
            cairo_move_to(cr, gx - r * 1.8, gy);
            cairo_line_to(cr, gx, gy - r * 0.4);
            cairo_line_to(cr, gx + r * 1.8, gy);
            cairo_line_to(cr, gx, gy + r * 0.4);
            cairo_close_path(cr);
            // The second diamond runs in the same direction as the first, and both are filled at
            // once, so the centre where they cross stays filled and is not blended twice.
            cairo_move_to(cr, gx, gy - r * 1.8);
            cairo_line_to(cr, gx + r * 0.4, gy);
            cairo_line_to(cr, gx, gy + r * 1.8);
            cairo_line_to(cr, gx - r * 0.4, gy);
            cairo_close_path(cr);
            cairo_fill(cr);
        }
    } else {
        // shut lid: a rounded top
        cairo_move_to(cr, x + 1, bodyTop);
        // The curve peaks three quarters of the way to its control points: with h = 40 they lie at
        // y + 4.8, but the lid's top is near y + 8.1.
        cairo_curve_to(cr, x + 1, y + h * 0.12, x + w - 1, y + h * 0.12, x + w - 1, bodyTop);
        cairo_close_path(cr);
        setColor(cr, pal::outline);
        cairo_set_line_width(cr, 2);
        cairo_stroke_preserve(cr);
        fillWith(cr, linear(0, y, 0, bodyTop, {{0, pal::woodLight}, {1, pal::wood}}));
        setColor(cr, band);
        cairo_set_line_width(cr, 2.4);
        cairo_move_to(cr, x + w * 0.22, bodyTop);
        cairo_curve_to(cr, x + w * 0.22, y + h * 0.22, x + w * 0.22, y + h * 0.22, x + w * 0.22,
                       y + h * 0.2);
        cairo_move_to(cr, x + w * 0.78, bodyTop);
        cairo_line_to(cr, x + w * 0.78, y + h * 0.2);
        cairo_stroke(cr);
    }
    // body
    cairo_rectangle(cr, x + 1, bodyTop, w - 2, y + h - 1 - bodyTop);
    setColor(cr, pal::outline);
    cairo_set_line_width(cr, 2);
    cairo_stroke_preserve(cr);
    fillWith(cr, linear(0, bodyTop, 0, y + h,
                        {{0, pal::woodLight}, {0.5, pal::wood}, {1, pal::woodDark}}));
    // planks
    setColor(cr, pal::woodDark, 0.6);
    cairo_set_line_width(cr, 0.8);
    for (int i = 1; i < 3; ++i) {
        double py = bodyTop + (y + h - bodyTop) * i / 3.0;
        cairo_move_to(cr, x + 2, py);
        cairo_line_to(cr, x + w - 2, py);
    }
    cairo_stroke(cr);
    // bands and lock
    for (double fx : {0.22, 0.78}) {
        // Uses the same 0.22 and 0.78 as the shut lid, so its bands continue down the body.
        cairo_rectangle(cr, x + w * fx - 2, bodyTop, 4, y + h - 1 - bodyTop);
        setColor(cr, band);
        cairo_fill_preserve(cr);
        setColor(cr, pal::goldDark);
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
    }
    // iron corner plates, each held by a rivet: dark, solid and rounded, so that nothing at a
    // chest's corners looks like the keyboard's yellow corner brackets
    const double plate = std::min(8.0, w * 0.18);
    // A plate is 8 units at most and 18% of the width on small chests: 5.4 at w = 30. `dir`
    // mirrors the left plate for the right corner.
    for (int side = 0; side < 2; ++side) {
        const double cx = side ? x + w - 1 : x + 1, dir = side ? -1 : 1;
        const double bottom = y + h - 1;
        cairo_move_to(cr, cx, bottom - plate);
        cairo_line_to(cr, cx, bottom);
        cairo_line_to(cr, cx + dir * plate, bottom);
        cairo_curve_to(cr, cx + dir * plate, bottom - plate * 0.55, cx + dir * plate * 0.55,
                       bottom - plate, cx, bottom - plate);
        cairo_close_path(cr);
        fillWith(cr, linear(0, bottom - plate, 0, bottom,
                            {{0, rgb(104, 100, 100)}, {1, rgb(46, 44, 46)}}));
        // An empty path keeps cairo_arc from drawing a line from the plate's outline to the rivet.
        cairo_new_path(cr);
        cairo_arc(cr, cx + dir * plate * 0.36, bottom - plate * 0.36, std::max(0.9, plate * 0.14),
                  0, 2 * kPi);
        fillWith(cr, radial(cx + dir * plate * 0.36, bottom - plate * 0.36, 0, plate * 0.16,
                            {{0, rgb(190, 188, 184)}, {1, rgb(70, 68, 68)}}));
    }
    // The lock has a fixed size of 8 by 9, whatever the chest's size, and is drawn last so that it
    // covers the seam under the lid.
    cairo_rectangle(cr, x + w / 2 - 4, bodyTop - 1, 8, 9);
    setColor(cr, pal::goldLight);
    cairo_fill_preserve(cr);
    setColor(cr, pal::outline);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // The keyhole takes the outline colour still set from the stroke before it.
    cairo_arc(cr, x + w / 2, bodyTop + 3, 1.3, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace pictures
