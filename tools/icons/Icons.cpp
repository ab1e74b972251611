// SPDX-License-Identifier: GPL-3.0-or-later
// zindara-icons OUTPUT_FOLDER [WEB_FOLDER]: draws the game's desktop icon, a pirate doubloon on
// a sea-blue tile, at every hicolor size into OUTPUT_FOLDER/SIZExSIZE/apps/zindara.png, and the
// large drawing as vectors into OUTPUT_FOLDER/scalable/apps/zindara.svg. WEB_FOLDER gets what
// the browser edition's manifest offers installers: 192.png, 512.png and maskable-512.png, the
// last with the sea to every edge and the coin within the circle a launcher's mask keeps.
#include <cairo-svg.h>
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "PngForm.h"

namespace {

// Draws one icon design in a unit square and scales it to the wanted size, so coordinates and line
// widths are fractions of the icon's edge. main walks the PNG sizes and then writes the SVG; both
// writers create the target folder, make a surface and hand it to draw. draw paints back to front,
// tile, coin, skull, so that order decides what covers what. The small and tiny flags switch
// proportions and drop details in the low sizes.
constexpr double kPi = 3.14159265358979323846;

// Leaves a closed path for the caller to fill or stroke. Only the four corner arcs are given:
// cairo_arc joins itself to the current point with a straight line, which makes the sides. The new
// sub-path prevents such a line from an earlier point to the first corner.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// Fills the path (keeping it) with the sea's gradient, light at the top.
void fillWithSea(cairo_t* cr) {
    cairo_pattern_t* sea = cairo_pattern_create_linear(0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgb(sea, 0, 0.13, 0.62, 0.74);
    cairo_pattern_add_color_stop_rgb(sea, 1, 0.03, 0.20, 0.38);
    cairo_set_source(cr, sea);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(sea);
}

void tile(cairo_t* cr, bool small) {
    const double inset = small ? 0.0 : 0.03;
    roundedRect(cr, inset, inset, 1 - 2 * inset, 1 - 2 * inset, small ? 0.14 : 0.18);
    fillWithSea(cr);
    cairo_set_source_rgb(cr, 0.02, 0.12, 0.24);
    cairo_set_line_width(cr, small ? 0.06 : 0.025);
    cairo_stroke(cr);
    if (small) {
        return;
    }
    // Two crests of foam along the bottom.
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_set_line_width(cr, 0.025);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int row = 0; row < 2; ++row) {
        const double y = 0.83 + row * 0.07;
        cairo_move_to(cr, 0.12, y);
        for (int i = 0; i < 4; ++i) {
            const double x = 0.12 + i * 0.19;
            cairo_curve_to(cr, x + 0.05, y - 0.04, x + 0.14, y - 0.04, x + 0.19, y);
        }
        cairo_stroke(cr);
    }
}

void coin(cairo_t* cr, bool small) {
    const double cx = 0.5;
    // skull repeats this choice of centre, and the two must agree or the skull leaves the middle
    // of the coin. At 0.46 the large coin's rim ends at 0.46 + 0.33 + 0.015 = 0.805, which keeps
    // most of the foam in view.
    const double cy = small ? 0.5 : 0.46;
    const double r = small ? 0.40 : 0.33;
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_pattern_t* gold =
        cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.4, r * 0.1, cx, cy, r);
    cairo_pattern_add_color_stop_rgb(gold, 0, 1.00, 0.93, 0.55);
    cairo_pattern_add_color_stop_rgb(gold, 0.6, 0.93, 0.71, 0.16);
    cairo_pattern_add_color_stop_rgb(gold, 1, 0.66, 0.43, 0.05);
    cairo_set_source(cr, gold);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(gold);
    cairo_set_source_rgb(cr, 0.40, 0.24, 0.02);
    cairo_set_line_width(cr, small ? 0.07 : 0.03);
    cairo_stroke(cr);
    if (!small) {
        cairo_arc(cr, cx, cy, r * 0.82, 0, 2 * kPi);
        cairo_set_source_rgba(cr, 0.45, 0.28, 0.03, 0.7);
        cairo_set_line_width(cr, 0.015);
        cairo_stroke(cr);
    }
}

void skull(cairo_t* cr, bool small, bool tiny) {
    const double cx = 0.5;
    const double cy = small ? 0.5 : 0.46;
    // tiny is tested first because a tiny icon is also small. The factor scales the skull about
    // the coin's centre: 1.75 fills the space that the omitted bones leave.
    const double s = tiny ? 1.75 : small ? 1.2 : 1.0;
    const double ink[3] = {0.27, 0.15, 0.02};
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Crossed bones behind the skull.
    cairo_set_source_rgb(cr, ink[0], ink[1], ink[2]);
    cairo_set_line_width(cr, 0.05 * s);
    // side takes -1 and 1, giving the two diagonals. The inner loop puts knobs on both ends of the
    // same line: for side -1 and end -1 the knob is at (cx - 0.17, cy - 0.15), where that line
    // began.
    for (int side = -1; side <= 1 && !tiny; side += 2) {
        cairo_move_to(cr, cx - 0.17 * s, cy + side * 0.15 * s);
        cairo_line_to(cr, cx + 0.17 * s, cy - side * 0.15 * s);
        cairo_stroke(cr);
        if (!small) {
            for (int end = -1; end <= 1; end += 2) {
                const double bx = cx + end * 0.17 * s;
                const double by = cy - end * side * 0.15 * s;
                cairo_arc(cr, bx, by, 0.033, 0, 2 * kPi);
                cairo_fill(cr);
            }
        }
    }
    // The skull: a dome and a jaw.
    cairo_arc(cr, cx, cy - 0.04 * s, 0.13 * s, 0, 2 * kPi);
    cairo_fill(cr);
    roundedRect(cr, cx - 0.075 * s, cy + 0.02 * s, 0.15 * s, 0.1 * s, 0.03 * s);
    cairo_fill(cr);
    // Eyes and nose in gold, as if stamped through.
    cairo_set_source_rgb(cr, 0.98, 0.80, 0.30);
    const double eye = small ? 0.045 : 0.035;
    cairo_arc(cr, cx - 0.05 * s, cy - 0.04 * s, eye * s, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_arc(cr, cx + 0.05 * s, cy - 0.04 * s, eye * s, 0, 2 * kPi);
    cairo_fill(cr);
    if (!small) {
        // Nose and teeth ignore s because it is 1.0 whenever small is false. They keep the gold
        // source set for the eyes.
        cairo_move_to(cr, cx, cy + 0.005);
        cairo_line_to(cr, cx - 0.018, cy + 0.04);
        cairo_line_to(cr, cx + 0.018, cy + 0.04);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_set_line_width(cr, 0.012);
        for (int t = -1; t <= 1; ++t) {
            cairo_move_to(cr, cx + t * 0.03, cy + 0.07);
            cairo_line_to(cr, cx + t * 0.03, cy + 0.11);
            cairo_stroke(cr);
        }
    }
}

// A launcher cuts a maskable icon to a shape of its own, keeping at least the circle of 40 % of
// the width around the centre: the sea fills the square, and the coin shrinks into that circle.
void drawMaskable(cairo_surface_t* surface, int size) {
    constexpr double kShrink = 0.8;
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, size, size);
    cairo_rectangle(cr, 0, 0, 1, 1);
    fillWithSea(cr);
    cairo_new_path(cr);
    cairo_translate(cr, 0.5, 0.5);
    cairo_scale(cr, kShrink, kShrink);
    cairo_translate(cr, -0.5, -0.5);
    coin(cr, false);
    skull(cr, false, false);
    cairo_destroy(cr);
}

void draw(cairo_surface_t* surface, int size) {
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, size, size);
    // Below 32 pixels the details only blur: a plainer, bolder drawing reads better, and at
    // 16 the bones go too.
    const bool small = size < 32;
    tile(cr, small);
    coin(cr, small);
    skull(cr, small, size < 20);
    cairo_destroy(cr);
}

bool drawIcon(int size, const std::filesystem::path& file, bool maskable = false) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    if (maskable) {
        drawMaskable(surface, size);
    } else {
        draw(surface, size);
    }
    std::filesystem::create_directories(file.parent_path());
    // Straight alpha from cairo's premultiplied pixels, rounded as cairo's own PNG writer does.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<std::uint8_t> rgba;
    rgba.reserve(static_cast<std::size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < size; ++x) {
            const std::uint32_t p = row[x];
            const std::uint32_t a = p >> 24;
            for (const int shift : {16, 8, 0}) {
                const std::uint32_t c = (p >> shift) & 0xFF;
                rgba.push_back(static_cast<std::uint8_t>(a == 0 ? 0 : (c * 255 + a / 2) / a));
            }
            rgba.push_back(static_cast<std::uint8_t>(a));
        }
    }
    cairo_surface_destroy(surface);
    return pictures::writeSmallestPng(file.string(), size, size, 4, rgba);
}

// The scalable icon: the 256-pixel drawing as SVG 1.1 in pixel units.
bool drawScalableIcon(const std::filesystem::path& file) {
    // Both the surface size and the scale given to draw, so the unit square fills the document
    // exactly.
    constexpr int kSize = 256;
    std::filesystem::create_directories(file.parent_path());
    cairo_surface_t* surface = cairo_svg_surface_create(file.c_str(), kSize, kSize);
    // Version and unit have to be chosen before anything is drawn on the surface.
    cairo_svg_surface_restrict_to_version(surface, CAIRO_SVG_VERSION_1_1);
    cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
    draw(surface, kSize);
    // Finishing writes out the rest of the document, so a write error may appear only now. The
    // status is therefore read after this call and before the surface is destroyed.
    cairo_surface_finish(surface);
    const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: zindara-icons OUTPUT_FOLDER [WEB_FOLDER]\n");
        return 2;
    }
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const std::string dims = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path file =
            std::filesystem::path(argv[1]) / dims / "apps" / "zindara.png";
        if (!drawIcon(size, file)) {
            std::fprintf(stderr, "zindara-icons: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    const std::filesystem::path svg = std::filesystem::path(argv[1]) / "scalable/apps/zindara.svg";
    if (!drawScalableIcon(svg)) {
        std::fprintf(stderr, "zindara-icons: cannot write %s\n", svg.c_str());
        return 1;
    }
    if (argc == 3) {
        struct WebIcon {
            int size;
            bool maskable;
            const char* name;
        };
        for (const WebIcon icon : {WebIcon{192, false, "192.png"}, WebIcon{512, false, "512.png"},
                                   WebIcon{512, true, "maskable-512.png"}}) {
            const std::filesystem::path file = std::filesystem::path(argv[2]) / icon.name;
            if (!drawIcon(icon.size, file, icon.maskable)) {
                std::fprintf(stderr, "zindara-icons: cannot write %s\n", file.c_str());
                return 1;
            }
        }
    }
    return 0;
}
