// SPDX-License-Identifier: GPL-3.0-or-later
#include "Canvas.h"

#include "PngForm.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

namespace pictures {

// Linear blend, channel by channel: t = 0 gives a and t = 1 gives b. t is not clamped here, so a
// value outside 0 to 1 runs past the two colours.
Rgb mix(Rgb a, Rgb b, double t) {
    return Rgb{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
// Clamped, because a factor above 1 would push a bright channel out of range: 0.98 times 1.04 is
// 1.019 and comes out as 1.0.
Rgb scale(Rgb a, double f) {
    return Rgb{std::clamp(a.r * f, 0.0, 1.0), std::clamp(a.g * f, 0.0, 1.0),
               std::clamp(a.b * f, 0.0, 1.0)};
}

// ARGB32 holds one native-endian 32-bit word per pixel, alpha in the top byte and the colours
// premultiplied by it; get() and put() depend on that layout. A new surface starts fully
// transparent.
Canvas::Canvas(int width, int height) : w_(width), h_(height) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cr_ = cairo_create(surface_);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GOOD);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

// Finishes cairo's pending drawing, so that the pixel memory is up to date. Call it after drawing
// and before get(), put() or alpha() touch the pixels.
void Canvas::flush() {
    cairo_surface_flush(surface_);
}
// The other half of the pair: after put() has changed pixels behind cairo's back, this tells cairo
// to drop what it remembers of them before it draws with the surface again.
void Canvas::dirty() {
    cairo_surface_mark_dirty(surface_);
}

// Gives straight colour by dividing the alpha back out: a stored red of 64 under an alpha of 128
// reads as 0.5. A pixel outside the canvas, or one with no alpha, reads as transparent black,
// which also avoids a division by zero.
void Canvas::get(int x, int y, double& r, double& g, double& b, double& a) const {
    r = g = b = a = 0;
    if (x < 0 || y < 0 || x >= w_ || y >= h_) {
        return;
    }
    const auto* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    const std::uint32_t p = *reinterpret_cast<const std::uint32_t*>(data + y * stride + 4 * x);
    a = ((p >> 24) & 255) / 255.0;
    if (a > 0) {
        r = ((p >> 16) & 255) / 255.0 / a;
        g = ((p >> 8) & 255) / 255.0 / a;
        b = (p & 255) / 255.0 / a;
        // Bytes are rounded separately, and a channel stored larger than its alpha would otherwise
        // give more than 1.
        r = std::min(r, 1.0);
        g = std::min(g, 1.0);
        b = std::min(b, 1.0);
    }
}

// Takes straight colour and replaces the pixel without blending. Alpha is clamped before it is
// multiplied into the channels, as premultiplied storage needs: red 1.0 at alpha 0.5 is stored as
// 128 in both bytes. Pixels outside the canvas are ignored.
void Canvas::put(int x, int y, double r, double g, double b, double a) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) {
        return;
    }
    auto* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    auto q = [](double v) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
    };
    a = std::clamp(a, 0.0, 1.0);
    const std::uint32_t p = (q(a) << 24) | (q(r * a) << 16) | (q(g * a) << 8) | q(b * a);
    *reinterpret_cast<std::uint32_t*>(data + y * stride + 4 * x) = p;
}

double Canvas::alpha(int x, int y) const {
    double r, g, b, a;
    get(x, y, r, g, b, a);
    return a;
}

void Canvas::draw(Canvas& src, double x, double y, double opacity) {
    cairo_save(cr_);
    cairo_set_source_surface(cr_, src.surface(), x, y);
    cairo_paint_with_alpha(cr_, opacity);
    cairo_restore(cr_);
}

// The source is shifted so that its pixel (sx, sy) lands on (x, y): with sx = 10 and x = 50 its
// origin sits at 40. The clip cuts away the rest. The rectangle joins the current path, which save
// and restore do not cover, so that path has to be empty on entry.
void Canvas::drawPart(Canvas& src, int sx, int sy, int sw, int sh, double x, double y,
                      double opacity) {
    cairo_save(cr_);
    cairo_rectangle(cr_, x, y, sw, sh);
    cairo_clip(cr_);
    cairo_set_source_surface(cr_, src.surface(), x - sx, y - sy);
    cairo_paint_with_alpha(cr_, opacity);
    cairo_restore(cr_);
}

void setColor(cairo_t* cr, Rgb c, double a) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, a);
}

// Adds to the current path without drawing. The radius is cut to half the shorter side, so the
// corners can't overlap: a 20 by 10 box asked for 8 gets 5. The new sub-path keeps cairo from
// joining the first arc to an earlier point; cairo itself draws the straight sides between the
// arcs.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// The caller owns the returned pattern and must destroy it, or hand it to fillWith(), which does.
// Stop offsets run from 0 at the first point to 1 at the second.
cairo_pattern_t* linear(double x0, double y0, double x1, double y1,
                        std::vector<std::pair<double, Rgb>> stops) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    for (auto& [o, c] : stops) {
        cairo_pattern_add_color_stop_rgb(p, o, c.r, c.g, c.b);
    }
    return p;
}

// The inner circle sits at the focus (fx, fy), the outer one at (cx, cy). A NaN fx means no focus
// was given: both then share the centre, and fy is not looked at. Ownership is as for linear().
cairo_pattern_t* radial(double cx, double cy, double r0, double r1,
                        std::vector<std::pair<double, Rgb>> stops, double fx, double fy) {
    if (std::isnan(fx)) {
        fx = cx;
        fy = cy;
    }
    cairo_pattern_t* p = cairo_pattern_create_radial(fx, fy, r0, cx, cy, r1);
    for (auto& [o, c] : stops) {
        cairo_pattern_add_color_stop_rgb(p, o, c.r, c.g, c.b);
    }
    return p;
}

// Takes over the pattern, so the caller must not use it afterwards. The context keeps its own
// reference while the pattern is its source. With preserve the path stays for a later stroke.
void fillWith(cairo_t* cr, cairo_pattern_t* pattern, bool preserve) {
    cairo_set_source(cr, pattern);
    if (preserve) {
        cairo_fill_preserve(cr);
    } else {
        cairo_fill(cr);
    }
    cairo_pattern_destroy(pattern);
}

// The xorshift64* step, returning the upper half of the product, whose bits are better mixed than
// the low ones. The state must not be zero: shifts and xors would keep it zero, and every result
// would be zero too.
std::uint32_t Rng::next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return static_cast<std::uint32_t>((state_ * 0x2545F4914F6CDD1Dull) >> 32);
}

// Dividing by 2 to the 32nd gives a value from 0 up to, but not including, 1.
double Rng::uniform() {
    return next() / 4294967296.0;
}

// A repeatable value in [0, 1) for a lattice point: the same point and seed give the same result,
// with no table or state. The sums are unsigned, so negative coordinates and overflow wrap in a
// defined way. The low 24 bits make the fraction.
static double hash2(int x, int y, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / 16777216.0;
}

// Value noise: blends the hashes of the four lattice points around (x, y). floor rather than a
// plain cast keeps negative positions right: -0.25 falls in cell -1 with a fraction of 0.75.
double noise(double x, double y, int seed) {
    const int xi = static_cast<int>(std::floor(x));
    const int yi = static_cast<int>(std::floor(y));
    const double fx = x - xi, fy = y - yi;
    // The smoothstep weights have no slope at 0 and 1, so neighbouring cells meet without a
    // visible crease. A fraction of 0.25 becomes 0.15625.
    const double u = fx * fx * (3 - 2 * fx), v = fy * fy * (3 - 2 * fy);
    const double a = hash2(xi, yi, seed), b = hash2(xi + 1, yi, seed);
    const double c = hash2(xi, yi + 1, seed), d = hash2(xi + 1, yi + 1, seed);
    return a + (b - a) * u + (c - a) * v + (a - b - c + d) * u * v;
}

// Sums octaves of noise, each half as strong and about twice as fine as the one before, and
// divides by the total weight, so the result stays in noise()'s range. Two octaves weigh 0.5 and
// 0.25, divided by 0.75. octaves must be at least 1, or the division is 0 by 0.
double fbm(double x, double y, int seed, int octaves) {
    double sum = 0, amp = 0.5, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * noise(x, y, seed + 17 * i);
        norm += amp;
        amp *= 0.5;
        // Slightly off 2, so the lattices of successive octaves don't line up over the picture.
        x *= 2.03;
        y *= 2.03;
    }
    return sum / norm;
}

// Overwrites the whole canvas with opaque pixels, so it belongs before any other drawing on it.
// The same seed gives the same sheet.
void paintParchment(Canvas& c, int seed, Rgb light, Rgb dark) {
    c.flush();
    for (int y = 0; y < c.h(); ++y) {
        for (int x = 0; x < c.w(); ++x) {
            // Broad blotches about 38 pixels across, then fibres about 3 wide and 14 tall. With
            // both at 0.5, t is 0.28 and the colour goes 0.154 of the way to dark.
            double n = fbm(x / 38.0, y / 38.0, seed, 5);
            double fibre = fbm(x / 3.0, y / 14.0, seed + 5, 2);
            double t = std::clamp((n - 0.3) * 1.4 + (fibre - 0.5) * 0.25, 0.0, 1.0);
            Rgb col = mix(light, dark, t * 0.55);
            // A separate hash for each pixel, without smoothing: about 1.5 in 100 pass the limit
            // and become darker single dots.
            double speck = hash2(x, y, seed + 99);
            if (speck > 0.985) {
                col = mix(col, dark, 0.35);
            }
            c.put(x, y, col.r, col.g, col.b, 1.0);
        }
    }
    c.dirty();
}

// Overwrites the whole canvas like paintParchment(). u runs along the grain and v across it;
// vertical only swaps the two. grainScale must not be zero, as the ring width is divided by it.
void paintWood(Canvas& c, int seed, Rgb base, double grainScale, bool vertical) {
    c.flush();
    for (int y = 0; y < c.h(); ++y) {
        for (int x = 0; x < c.w(); ++x) {
            double u = vertical ? y : x, v = vertical ? x : y;
            // The warp changes slowly along the grain and bends the rings. Multiplied by
            // grainScale here and divided by it in the sine, it shifts the phase equally at any
            // scale. A ring is about 7 pixels times grainScale wide.
            double warp = fbm(u / 60.0, v / 9.0, seed, 3) * 6.0;
            double rings = std::sin((v + warp * grainScale) * 0.9 / grainScale) * 0.5 + 0.5;
            double fine = fbm(u / 25.0, v / 1.6, seed + 3, 2);
            // Brightness runs from about 0.64 to 1.04, so the lightest streaks can pass the base
            // colour and rely on the clamp in scale().
            double t = 0.75 + 0.18 * rings + 0.22 * (fine - 0.5);
            Rgb col = scale(base, t);
            c.put(x, y, col.r, col.g, col.b, 1.0);
        }
    }
    c.dirty();
}

// ---- fonts
// -------------------------------------------------------------------------------------------

namespace {
FT_Library gFreetype = nullptr;
// Both maps are filled together by loadFonts(): cairo's faces for drawing, FreeType's for asking
// which letters exist. A cairo face only refers to its FreeType face, which therefore has to stay
// open as long as cairo may use it.
std::map<Face, cairo_font_face_t*> gFaces;
std::map<Face, FT_Face> gFtFaces;
std::string gEmojiDir;
}  // namespace

// Must succeed before any text or emoji is drawn. It stops at the first failure with the reason in
// error; the faces loaded until then stay in the maps.
bool loadFonts(const std::string& ingredients, std::string& error) {
    if (FT_Init_FreeType(&gFreetype) != 0) {
        error = "FreeType failed";
        return false;
    }
    const std::string fs = ingredients + "/node_modules/@fontsource/";
    // Each Face that the drawing code asks for needs a row here, since face() and faceHas() look
    // it up with at(), which throws for a missing key.
    const std::vector<std::pair<Face, std::string>> files = {
        {Face::Cinzel, fs + "cinzel/files/cinzel-latin-500-normal.woff2"},
        {Face::CinzelBold, fs + "cinzel/files/cinzel-latin-700-normal.woff2"},
        {Face::CinzelBlack, fs + "cinzel/files/cinzel-latin-900-normal.woff2"},
        {Face::CinzelBlackExt, fs + "cinzel/files/cinzel-latin-ext-900-normal.woff2"},
        {Face::Deco, fs + "cinzel-decorative/files/cinzel-decorative-latin-400-normal.woff2"},
        {Face::DecoBold, fs + "cinzel-decorative/files/cinzel-decorative-latin-700-normal.woff2"},
        {Face::DecoBlack, fs + "cinzel-decorative/files/cinzel-decorative-latin-900-normal.woff2"},
        {Face::Fell, fs + "im-fell-english/files/im-fell-english-latin-400-normal.woff2"},
        {Face::FellItalic, fs + "im-fell-english/files/im-fell-english-latin-400-italic.woff2"},
        {Face::Forum, fs + "forum/files/forum-cyrillic-400-normal.woff2"},
        {Face::DecoBlackExt,
         fs + "cinzel-decorative/files/cinzel-decorative-latin-ext-900-normal.woff2"},
        {Face::CinzelBoldExt, fs + "cinzel/files/cinzel-latin-ext-700-normal.woff2"},
        {Face::ForumLatin, fs + "forum/files/forum-latin-400-normal.woff2"},
        {Face::ForumLatinExt, fs + "forum/files/forum-latin-ext-400-normal.woff2"},
    };
    for (auto& [f, path] : files) {
        FT_Face ft = nullptr;
        // FreeType reads WOFF2 only when built with Brotli, so a file that is present can still
        // fail here.
        if (FT_New_Face(gFreetype, path.c_str(), 0, &ft) != 0) {
            error = "cannot load font " + path + " (run tools/pictures/setup.sh)";
            return false;
        }
        gFaces[f] = cairo_ft_font_face_create_for_ft_face(ft, 0);
        gFtFaces[f] = ft;
    }
    gEmojiDir = ingredients + "/node_modules/@discordapp/twemoji/dist/svg/";
    // One known picture stands for the whole folder; another one that is missing shows only when
    // emoji() asks for it.
    if (!std::filesystem::exists(gEmojiDir + "1f480.svg")) {
        error = "emoji artwork missing in " + gEmojiDir + " (run tools/pictures/setup.sh)";
        return false;
    }
    return true;
}

// The map keeps ownership, so callers must not destroy the result.
cairo_font_face_t* face(Face f) {
    return gFaces.at(f);
}

// Index 0 is FreeType's answer for a character the font does not map, the one drawn as an empty
// box.
bool faceHas(Face f, char32_t c) {
    return FT_Get_Char_Index(gFtFaces.at(f), c) != 0;
}

// Hinting is off so that outlines and advances grow evenly with the size; fittedLettersPath()
// measures at one size and scales the result. Setting the size also replaces the font matrix,
// which clears the slant set by handTextPathCentred().
void useFont(cairo_t* cr, Face f, double size) {
    cairo_set_font_face(cr, face(f));
    cairo_set_font_size(cr, size);
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, o);
    cairo_font_options_destroy(o);
}

// Measures in the font set last, so useFont() comes first. The box is relative to the pen on the
// baseline with y downwards: y = -10 and h = 12 mean ink from 10 above the baseline to 2 below it.
TextBox measure(cairo_t* cr, const std::string& text) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    return TextBox{e.x_bearing, e.y_bearing, e.width, e.height, e.x_advance};
}

// Scaling after the move stretches the text from x, not from the canvas's edge. The restore undoes
// only the transform: the path is not part of cairo's saved state and stays for the caller to
// fill.
void textPathAt(cairo_t* cr, Face f, double size, const std::string& text, double x,
                double baseline, double xscale) {
    useFont(cr, f, size);
    cairo_save(cr);
    cairo_translate(cr, x, baseline);
    cairo_scale(cr, xscale, 1.0);
    cairo_move_to(cr, 0, 0);
    cairo_text_path(cr, text.c_str());
    cairo_restore(cr);
}

void textPathCentred(cairo_t* cr, Face f, double size, const std::string& text, double cx,
                     double cy, double maxWidth) {
    useFont(cr, f, size);
    TextBox b = measure(cr, text);
    // Too wide a text is squeezed sideways only, its height kept: 150 into 100 gives 2/3. A
    // narrower one is not stretched.
    double sx = b.w > maxWidth ? maxWidth / b.w : 1.0;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, sx, 1.0);
    // Puts the middle of the ink, not of the advance, on (cx, cy). With y = -10 and h = 12 the
    // baseline goes 4 below cy, so the ink spans 6 either way.
    cairo_move_to(cr, -b.x - b.w / 2, -b.y - b.h / 2);
    cairo_text_path(cr, text.c_str());
    cairo_restore(cr);
}

namespace {

// The code points of UTF-8 text, each with its bytes.
std::vector<std::pair<char32_t, std::string>> letters(const std::string& text) {
    std::vector<std::pair<char32_t, std::string>> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte tells the length, and the mask below keeps its payload bits. The bytes D0
        // 9D give 0x10, then 0x10 << 6 | 0x1D = U+041D. The text must be valid UTF-8; a sequence
        // cut off at the end is not read past the text.
        const std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = n == 1 ? lead : lead & (0xFF >> (n + 1));
        for (std::size_t k = 1; k < n && i + k < text.size(); ++k) {
            c = c << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        out.emplace_back(c, text.substr(i, n));
        i += n;
    }
    return out;
}

// Set once and not cleared again, so lettersMissing() can answer at the end for everything drawn
// before.
bool gLetterMissing = false;

// A letter that no face has is left out of the picture, said on stderr, and fails the run.
void letterMissing(char32_t c, const std::string& text) {
    std::fprintf(stderr, "zindara-pictures: no font has U+%04X of \"%s\"\n",
                 static_cast<unsigned>(c), text.c_str());
    gLetterMissing = true;
}

struct Extents {
    double x1, y1, x2, y2;
};

// The extents of what `draw` adds to a path of its own from (0, 0), measured without the clip
// (which would cull letters outside it); the path drawn so far stays.
template <typename Draw>
Extents extentsAside(cairo_t* cr, Draw draw) {
    cairo_path_t* before = cairo_copy_path(cr);
    cairo_save(cr);
    cairo_reset_clip(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 0);
    draw();
    Extents e{};
    cairo_path_extents(cr, &e.x1, &e.y1, &e.x2, &e.y2);
    cairo_restore(cr);
    // The restore brings back transform, clip and font but not the path, so the trial path is
    // dropped by hand and the copy put back under the same transform it was taken in.
    cairo_new_path(cr);
    cairo_append_path(cr, before);
    cairo_path_destroy(before);
    return e;
}

// Forum's size that makes its capitals as tall as main's at `size`.
double forumSizeFor(cairo_t* cr, Face main, double size) {
    useFont(cr, main, size);
    const double capital = -measure(cr, "H").y;
    useFont(cr, Face::Forum, size);
    return size * capital / -measure(cr, "\xD0\x9D").y;  // Cyrillic En
}

enum class LetterFace { kMain, kForum, kNone };

// Sets the font of a mixed letter: the first of main, ext and Forum (at forumSize) that has it.
LetterFace useLetterFace(cairo_t* cr, char32_t c, double size, double forumSize,
                         const MixedFaces& faces) {
    if (faceHas(faces.main, c)) {
        useFont(cr, faces.main, size);
    } else if (faceHas(faces.ext, c)) {
        useFont(cr, faces.ext, size);
    } else if (faceHas(Face::Forum, c)) {
        useFont(cr, Face::Forum, forumSize);
        return LetterFace::kForum;
    } else {
        return LetterFace::kNone;
    }
    // main and ext count as one here: callers only need to know whether Forum drew the letter, as
    // only Forum calls for thickening.
    return LetterFace::kMain;
}

// Adds the letters' outlines from the current point on; true when Forum drew one of them.
bool mixedTextPath(cairo_t* cr, double size, const std::string& text, const MixedFaces& faces) {
    const double forumSize = forumSizeFor(cr, faces.main, size);
    bool forum = false;
    for (const auto& [c, bytes] : letters(text)) {
        const LetterFace chosen = useLetterFace(cr, c, size, forumSize, faces);
        if (chosen == LetterFace::kNone) {
            letterMissing(c, text);
            continue;
        }
        forum = forum || chosen == LetterFace::kForum;
        // cairo leaves the current point after the letter's advance, so the next one follows on
        // even in another font. A skipped letter takes no room.
        cairo_text_path(cr, bytes.c_str());
    }
    return forum;
}

}  // namespace

// Only adds the path. The result is the stroke width that fillWords() needs, and that stroke goes
// round the whole path, so a single Forum letter thickens the entire text.
double mixedLettersPath(cairo_t* cr, double size, const std::string& text,
                        const MixedFaces& faces) {
    return mixedTextPath(cr, size, text, faces) ? faces.forumBold : 0.0;
}

double mixedTextPathCentred(cairo_t* cr, double size, const std::string& text, double cx, double cy,
                            double maxWidth, const MixedFaces& faces, Centring centring) {
    double thick = 0;
    const Extents e = extentsAside(cr, [&] { thick = mixedLettersPath(cr, size, text, faces); });
    // On the capitals' height, accents and tails leave the line where it stands.
    Extents h = e;
    // kCapitals takes the height from H's outline, kCapitalMetrics from its measured box in main,
    // down to the baseline. With an H 14 tall the baseline lands 7 below cy. Otherwise the text's
    // own ink decides, and an accent moves the line.
    if (centring == Centring::kCapitals) {
        h = extentsAside(cr, [&] { mixedLettersPath(cr, size, "H", faces); });
    } else if (centring == Centring::kCapitalMetrics) {
        useFont(cr, faces.main, size);
        h = Extents{0, measure(cr, "H").y, 0, 0};
    }
    // The later stroke reaches half its width past the ink on each side, so the text is wider by
    // thick.
    const double w = e.x2 - e.x1 + thick;
    const double sx = w > maxWidth ? maxWidth / w : 1.0;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, sx, 1.0);
    cairo_move_to(cr, -e.x1 - (e.x2 - e.x1) / 2, -h.y1 - (h.y2 - h.y1) / 2);
    // The second run over the same text, after the measuring one, so a letter that no face has is
    // reported twice.
    mixedLettersPath(cr, size, text, faces);
    cairo_restore(cr);
    return thick;
}

double mixedTextWidth(cairo_t* cr, double size, const std::string& text) {
    double thick = 0;
    const Extents e = extentsAside(cr, [&] { thick = mixedLettersPath(cr, size, text); });
    return e.x2 - e.x1 + thick;
}

double fittedLettersPath(cairo_t* cr, const std::string& text, double x, double top, double bottom,
                         double xscale, double* inkLeft, double* inkRight) {
    constexpr double kSize = 30;     // drawn at this size, then scaled to the rows
    constexpr double kAccent = 0.5;  // an accent keeps this much of its height above the capitals
    constexpr double kTail = 0.5;    // a tail keeps this much of its length below the baseline
    constexpr double kOvershoot = 0.1;  // round letters pass the capitals' lines by less
    const MixedFaces faces;
    const double forumSize = forumSizeFor(cr, faces.main, kSize);
    // Set again because forumSizeFor() has left Forum as the font.
    useFont(cr, faces.main, kSize);
    const double capital = -measure(cr, "H").y;
    struct Letter {
        char32_t c;
        std::string bytes;
        bool forum;
        TextBox box;
    };
    std::vector<Letter> word;
    // The word's reach above the baseline and below it, in capitals' heights, its accents and
    // tails shortened.
    double rise = 1, fall = 0;
    for (const auto& [c, bytes] : letters(text)) {
        const LetterFace chosen = useLetterFace(cr, c, kSize, forumSize, faces);
        if (chosen == LetterFace::kNone) {
            letterMissing(c, text);
            continue;
        }
        const TextBox b = measure(cr, bytes);
        word.push_back(Letter{c, bytes, chosen == LetterFace::kForum, b});
        const double ascent = -b.y / capital, descent = (b.y + b.h) / capital;
        // Small overshoots count in full, larger ones by half of what passes the line: an ascent
        // of 1.02 stays, 1.3 counts as 1.15. A tail of 0.3 counts as 0.15.
        rise = std::max(rise, ascent > 1 + kOvershoot ? 1 + kAccent * (ascent - 1) : ascent);
        fall = std::max(fall, descent > kOvershoot ? kTail * descent : descent);
    }
    // The capitals as tall as leaves room for those; every letter's body that tall, only what
    // stands above the capitals' line or hangs below the baseline pressed into the room left.
    const double h = (bottom - top) / (rise + fall);
    const double baseline = top + h * rise;
    const double capLine = baseline - h;
    const double s = h / capital;
    bool forum = false;
    double pen = x;
    double left = 1e9, right = -1e9;
    for (const Letter& l : word) {
        forum = forum || l.forum;
        useLetterFace(cr, l.c, kSize, forumSize, faces);
        const TextBox& b = l.box;
        const double above = (-b.y - capital) * s, below = (b.y + b.h) * s;
        // In the same example an accent reaching 6 above the capitals' line has 3 of room, so up
        // is 0.5. A letter that fits keeps 1 and its shape.
        const double up = above > 0 ? std::min(1.0, (capLine - top) / above) : 1.0;
        const double down = below > 0 ? std::min(1.0, (bottom - baseline) / below) : 1.0;
        // the letter alone, so its points can be moved (the canvas's transform is the identity)
        cairo_path_t* before = cairo_copy_path(cr);
        cairo_new_path(cr);
        cairo_save(cr);
        cairo_translate(cr, pen, baseline);
        cairo_scale(cr, xscale * s, s);
        cairo_move_to(cr, 0, 0);
        cairo_text_path(cr, l.bytes.c_str());
        cairo_restore(cr);
        cairo_path_t* letter = cairo_copy_path(cr);
        // In cairo's path data a header comes before its points and its length counts itself, so a
        // close has no points and the inner loop skips it. Curves are moved by their control
        // points.
        for (int i = 0; i < letter->num_data; i += letter->data[i].header.length) {
            for (int k = 1; k < letter->data[i].header.length; ++k) {
                double& y = letter->data[i + k].point.y;
                // y grows downwards, so this is the part above the capitals' line. Distances are
                // shrunk from the line itself, so the outline stays joined there and the letter's
                // body is not touched.
                if (y < capLine) {
                    y = capLine - (capLine - y) * up;
                } else if (y > baseline) {
                    y = baseline + (y - baseline) * down;
                }
            }
        }
        cairo_new_path(cr);
        cairo_append_path(cr, before);
        cairo_append_path(cr, letter);
        cairo_path_destroy(before);
        cairo_path_destroy(letter);
        // A space moves the pen but has no ink to count. When no letter has ink, the caller gets
        // the starting 1e9 and -1e9, left greater than right.
        if (b.w > 0) {
            left = std::min(left, pen + b.x * xscale * s);
            right = std::max(right, pen + (b.x + b.w) * xscale * s);
        }
        pen += b.advance * xscale * s;
    }
    if (inkLeft != nullptr) {
        *inkLeft = left;
    }
    if (inkRight != nullptr) {
        *inkRight = right;
    }
    return forum ? faces.forumBold : 0.0;
}

// Asks the same three faces as useLetterFace() but draws and reports nothing, so a text can be
// checked beforehand. Each letter is listed once, in order of first appearance.
std::vector<char32_t> lettersNoFaceHas(const std::string& text, const MixedFaces& faces) {
    std::vector<char32_t> missing;
    for (const auto& [c, bytes] : letters(text)) {
        if (!faceHas(faces.main, c) && !faceHas(faces.ext, c) && !faceHas(Face::Forum, c) &&
            std::find(missing.begin(), missing.end(), c) == missing.end()) {
            missing.push_back(c);
        }
    }
    return missing;
}

namespace {

// Forum's face for a letter of a hand-written line.
Face forumFace(char32_t c) {
    // The last choice is returned without a check, so callers still have to ask faceHas() about
    // it.
    return faceHas(Face::ForumLatin, c)      ? Face::ForumLatin
           : faceHas(Face::ForumLatinExt, c) ? Face::ForumLatinExt
                                             : Face::Forum;
}

}  // namespace

std::vector<char32_t> handLettersNoFaceHas(const std::string& text, Face f) {
    std::vector<char32_t> missing;
    for (const auto& [c, bytes] : letters(text)) {
        if (!faceHas(f, c) && !faceHas(forumFace(c), c) &&
            std::find(missing.begin(), missing.end(), c) == missing.end()) {
            missing.push_back(c);
        }
    }
    return missing;
}

double handTextPathCentred(cairo_t* cr, Face f, double size, const std::string& text, double cx,
                           double cy, double maxWidth, const Hand& hand) {
    const auto all = letters(text);
    // All or nothing: one letter that f lacks sends the whole line to Forum, so two hands don't
    // mix in it. An empty text takes this branch too.
    if (std::all_of(all.begin(), all.end(), [f](const auto& l) { return faceHas(f, l.first); })) {
        textPathCentred(cr, f, size, text, cx, cy, maxWidth);
        return 0.0;
    }
    useFont(cr, f, size);
    const double xHeight = -measure(cr, "x").y;
    useFont(cr, Face::ForumLatin, size);
    // Matched on the height of the small x, not on capitals as in forumSizeFor(), since this line
    // may be in lower case.
    const double forumSize = size * xHeight / -measure(cr, "x").y;
    auto path = [&] {
        for (const auto& [c, bytes] : all) {
            const Face forum = forumFace(c);
            if (!faceHas(forum, c)) {
                letterMissing(c, text);
                continue;
            }
            useFont(cr, forum, forumSize);
            cairo_matrix_t m;
            cairo_get_font_matrix(cr, &m);
            // Points above the baseline have negative y, so a negative xy pushes them right,
            // further the higher they are. At size 18 and slant 0.22, a point one em up moves
            // 3.96. useFont() resets the matrix for each letter, so the slant doesn't add up.
            m.xy = -hand.slant * m.yy;
            cairo_set_font_matrix(cr, &m);
            cairo_text_path(cr, bytes.c_str());
        }
    };
    const Extents e = extentsAside(cr, path);
    const double w = e.x2 - e.x1 + hand.bold;
    const double sx = w > maxWidth ? maxWidth / w : 1.0;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, sx, 1.0);
    cairo_move_to(cr, -e.x1 - (e.x2 - e.x1) / 2, -e.y1 - (e.y2 - e.y1) / 2);
    path();
    cairo_restore(cr);
    return hand.bold;
}

// Fills with the source already set, then strokes the same path in it, which adds half of thick on
// every side. Either way the path is used up.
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

namespace {

// Outlines the path in `outline`, then fills it with a gradient from top to bottom of its ink,
// thickened by `thick`.
void fancyFill(cairo_t* cr, Rgb top, Rgb bottom, Rgb outline, double outlineWidth, double thick) {
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (outlineWidth > 0) {
        setColor(cr, outline);
        // A stroke lies half inside the path, and the thickened fill will cover thick / 2 outside
        // it. For a width of 2 and thick 1 the stroke is 5: 2.5 outside, less 0.5 covered, leaves
        // 2 in sight.
        cairo_set_line_width(cr, outlineWidth * 2 + thick);
        cairo_stroke_preserve(cr);
    }
    double x1, y1, x2, y2;
    cairo_path_extents(cr, &x1, &y1, &x2, &y2);
    cairo_pattern_t* ink = linear(0, y1, 0, y2, {{0, top}, {1, bottom}});
    // Set only after the outline, which uses its own colour, and kept as the source for both the
    // fill and the stroke in fillWords().
    cairo_set_source(cr, ink);
    fillWords(cr, thick);
    cairo_pattern_destroy(ink);
}

}  // namespace

void fancyMixedText(cairo_t* cr, double size, const std::string& text, double cx, double cy,
                    Rgb top, Rgb bottom, Rgb outline, double outlineWidth, double maxWidth,
                    const MixedFaces& faces, Centring centring) {
    // A leftover path would be outlined and filled along with the words, and would stretch the
    // gradient.
    cairo_new_path(cr);
    const double thick = mixedTextPathCentred(cr, size, text, cx, cy, maxWidth, faces, centring);
    fancyFill(cr, top, bottom, outline, outlineWidth, thick);
}

void fancyText(cairo_t* cr, Face f, double size, const std::string& text, double cx, double cy,
               Rgb top, Rgb bottom, Rgb outline, double outlineWidth, double maxWidth) {
    cairo_new_path(cr);
    textPathCentred(cr, f, size, text, cx, cy, maxWidth);
    fancyFill(cr, top, bottom, outline, outlineWidth, 0.0);
}

bool lettersMissing() {
    return gLetterMissing;
}

// ---- emoji
// -------------------------------------------------------------------------------------------

bool emoji(cairo_t* cr, const std::string& code, double x, double y, double size) {
    GError* err = nullptr;
    RsvgHandle* h = rsvg_handle_new_from_file((gEmojiDir + code + ".svg").c_str(), &err);
    if (h == nullptr) {
        if (err) {
            g_error_free(err);
        }
        std::fprintf(stderr, "emoji %s missing\n", code.c_str());
        return false;
    }
    // The picture is scaled to fit this square with its proportions kept.
    RsvgRectangle vp{x, y, size, size};
    bool ok = rsvg_handle_render_document(h, cr, &vp, &err);
    if (err) {
        g_error_free(err);
    }
    g_object_unref(h);
    return ok;
}

// Draws the emoji on a canvas of its own, grows its alpha into a second one in the outline's
// colour, and lays both on c. When the emoji can't be drawn, c is left as it was.
bool emojiOutlined(Canvas& c, const std::string& code, double x, double y, double size, Rgb outline,
                   double outlineWidth) {
    Canvas tmp(c.w(), c.h());
    if (!emoji(tmp.cr(), code, x, y, size)) {
        return false;
    }
    tmp.flush();
    Canvas grown(c.w(), c.h());
    grown.flush();
    const int r = static_cast<int>(std::ceil(outlineWidth));
    for (int py = 0; py < c.h(); ++py) {
        for (int px = 0; px < c.w(); ++px) {
            double best = 0;
            for (int dy = -r; dy <= r; ++dy) {
                for (int dx = -r; dx <= r; ++dx) {
                    double d = std::sqrt(double(dx * dx + dy * dy));
                    // The half pixel softens the edge. For a width of 2, a neighbour at distance 2
                    // counts half, one at 2.24 about 0.26, and one at 2.83 is skipped. The work
                    // grows with the square of r.
                    if (d > outlineWidth + 0.5) {
                        continue;
                    }
                    double a = tmp.alpha(px + dx, py + dy);
                    double wgt = std::clamp(outlineWidth + 0.5 - d, 0.0, 1.0);
                    best = std::max(best, a * wgt);
                }
            }
            grown.put(px, py, outline.r, outline.g, outline.b, best);
        }
    }
    grown.dirty();
    // The grown shape also covers the emoji's own area, so it has to go down first.
    c.draw(grown, 0, 0);
    c.draw(tmp, 0, 0);
    return true;
}

// ---- writers
// -----------------------------------------------------------------------------------------

Matte solid(Rgb c) {
    return [c](int, int) { return c; };
}

// The matte keeps a reference, so under must outlive it. The flush happens once, here: later
// drawing on under needs another before the matte is used. Alpha is dropped, so transparent or
// outside pixels give black.
Matte fromCanvas(Canvas& under, int offsetX, int offsetY) {
    under.flush();
    return [&under, offsetX, offsetY](int x, int y) {
        double r, g, b, a;
        under.get(x + offsetX, y + offsetY, r, g, b, a);
        return Rgb{r, g, b};
    };
}

static bool writeRgb(const std::string& path, int w, int h, const std::vector<std::uint8_t>& rgb) {
    return writeSmallestPng(path, w, h, 3, rgb);
}

// i counts pixels, not bytes. The shift of green turns (255, 16, 255) into (255, 80, 255).
static void store(std::vector<std::uint8_t>& out, std::size_t i, double r, double g, double b) {
    auto q = [](double v) {
        return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
    };
    int R = q(r), G = q(g), B = q(b);
    // Keep every drawn pixel clearly away from the key colour, also after 565 truncation.
    if (R >= 0xD0 && G < 0x50 && B >= 0xD0) {
        G = 0x50;
    }
    out[3 * i] = static_cast<std::uint8_t>(R);
    out[3 * i + 1] = static_cast<std::uint8_t>(G);
    out[3 * i + 2] = static_cast<std::uint8_t>(B);
}

bool writeOpaque(Canvas& c, const std::string& path, const Matte& matte) {
    c.flush();
    std::vector<std::uint8_t> out(3 * c.w() * c.h());
    for (int y = 0; y < c.h(); ++y) {
        for (int x = 0; x < c.w(); ++x) {
            double r, g, b, a;
            c.get(x, y, r, g, b, a);
            Rgb m = matte(x, y);
            // get() returns straight colour, so it is weighted by alpha here and the matte fills
            // the rest: white at alpha 0.25 over black is stored as 64.
            store(out, y * c.w() + x, r * a + m.r * (1 - a), g * a + m.g * (1 - a),
                  b * a + m.b * (1 - a));
        }
    }
    return writeRgb(path, c.w(), c.h(), out);
}

// The file has no alpha, so each pixel is either the key colour or fully opaque. From threshold
// up, soft edges are blended into the matte, which should therefore resemble what the picture will
// lie on.
bool writeKeyed(Canvas& c, const std::string& path, const Matte& matte, double threshold) {
    c.flush();
    std::vector<std::uint8_t> out(3 * c.w() * c.h());
    for (int y = 0; y < c.h(); ++y) {
        for (int x = 0; x < c.w(); ++x) {
            double r, g, b, a;
            c.get(x, y, r, g, b, a);
            const std::size_t i = y * c.w() + x;
            if (a < threshold) {
                // Written directly, because store() would lift the green and the pixel would no
                // longer be the key colour.
                out[3 * i] = 255;
                out[3 * i + 1] = 0;
                out[3 * i + 2] = 255;
                continue;
            }
            if (a >= 0.999 && r >= 0.999 && g <= 0.001 && b <= 0.001) {
                // exact red stays exact red (font markers)
                out[3 * i] = 255;
                out[3 * i + 1] = 0;
                out[3 * i + 2] = 0;
                continue;
            }
            Rgb m = matte(x, y);
            store(out, i, r * a + m.r * (1 - a), g * a + m.g * (1 - a), b * a + m.b * (1 - a));
        }
    }
    return writeRgb(path, c.w(), c.h(), out);
}

}  // namespace pictures
