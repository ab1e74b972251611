// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Drawing helpers of the picture tool: an ARGB canvas over cairo, colours, deterministic noise,
// text in the ingredient fonts, emoji artwork through librsvg, and the writers that turn a canvas
// into the game's PNG (opaque, or keyed on magenta with edges blended against a matte).

#include <cairo-ft.h>
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pictures {

constexpr double kPi = 3.14159265358979323846;

struct Rgb {
    double r = 0, g = 0, b = 0;  // 0..1
};

constexpr Rgb rgb(int r, int g, int b) {
    return Rgb{r / 255.0, g / 255.0, b / 255.0};
}
Rgb mix(Rgb a, Rgb b, double t);
Rgb scale(Rgb a, double f);

// A premultiplied ARGB32 picture being drawn, with its cairo context.
class Canvas {
  public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int w() const { return w_; }
    int h() const { return h_; }
    cairo_t* cr() { return cr_; }
    cairo_surface_t* surface() { return surface_; }

    // Straight (not premultiplied) pixel access; call flush() after cairo drawing first.
    void flush();
    void dirty();
    void get(int x, int y, double& r, double& g, double& b, double& a) const;
    void put(int x, int y, double r, double g, double b, double a);
    double alpha(int x, int y) const;

    // Draws another canvas (or a part) with its top-left at (x, y).
    void draw(Canvas& src, double x, double y, double opacity = 1.0);
    void drawPart(Canvas& src, int sx, int sy, int sw, int sh, double x, double y,
                  double opacity = 1.0);

  private:
    int w_;
    int h_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

void setColor(cairo_t* cr, Rgb c, double a = 1.0);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
cairo_pattern_t* linear(double x0, double y0, double x1, double y1,
                        std::vector<std::pair<double, Rgb>> stops);
cairo_pattern_t* radial(double cx, double cy, double r0, double r1,
                        std::vector<std::pair<double, Rgb>> stops, double fx = NAN,
                        double fy = NAN);
void fillWith(cairo_t* cr, cairo_pattern_t* pattern, bool preserve = false);

// Deterministic random numbers and value noise.
class Rng {
  public:
    explicit Rng(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    std::uint32_t next();
    double uniform();  // 0..1
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    int irange(int lo, int hi) {
        return lo + static_cast<int>(next() % static_cast<std::uint32_t>(hi - lo));
    }

  private:
    std::uint64_t state_;
};
double noise(double x, double y, int seed);             // smooth value noise, 0..1
double fbm(double x, double y, int seed, int octaves);  // fractal noise, about 0..1

// Textures filling a whole canvas.
void paintParchment(Canvas& c, int seed, Rgb light, Rgb dark);
void paintWood(Canvas& c, int seed, Rgb base, double grainScale, bool vertical = false);

// Fonts and text.
// CinzelBlackExt is Cinzel Black's Latin Extended part (Polish, Ÿ); Forum draws Cyrillic.
enum class Face {
    Cinzel,
    CinzelBold,
    CinzelBlack,
    CinzelBlackExt,
    Deco,
    DecoBold,
    DecoBlack,
    Fell,
    FellItalic,
    Forum,
    // For the words of other languages: the Latin Extended parts of Cinzel Decorative Black and
    // Cinzel Bold, and Forum's Latin letters for the hand-written lines.
    DecoBlackExt,
    CinzelBoldExt,
    ForumLatin,
    ForumLatinExt,
};
bool loadFonts(const std::string& ingredients, std::string& error);
cairo_font_face_t* face(Face f);
bool faceHas(Face f, char32_t c);
void useFont(cairo_t* cr, Face f, double size);
struct TextBox {
    double x = 0, y = 0, w = 0, h = 0, advance = 0;  // ink box relative to the origin
};
TextBox measure(cairo_t* cr, const std::string& text);
// Adds the text's outline to the path with its ink box centred on (cx, cy), squeezed to maxWidth.
void textPathCentred(cairo_t* cr, Face f, double size, const std::string& text, double cx,
                     double cy, double maxWidth = 1e9);
void textPathAt(cairo_t* cr, Face f, double size, const std::string& text, double x,
                double baseline, double xscale = 1.0);
// Fills a text with a vertical gradient over a dark outline.
void fancyText(cairo_t* cr, Face f, double size, const std::string& text, double cx, double cy,
               Rgb top, Rgb bottom, Rgb outline, double outlineWidth, double maxWidth = 1e9);

// Mixed letters, for words in every script: each letter from the first of `main`, its Latin
// Extended part `ext` and Forum (at main's capital height) that has it, Forum's light strokes
// thickened by a stroke of `forumBold` pixels. A letter that none has is left out and said on
// stderr, and lettersMissing() then tells.
struct MixedFaces {
    Face main = Face::CinzelBlack;
    Face ext = Face::CinzelBlackExt;
    double forumBold = 0.95;
};
// Where mixed words stand centred: on their capitals' height (an accent rising above the line, a
// tail hanging below it), or on the box of their ink. The capitals' height is that of the outline
// of H, or, for the board's words, of H as the font's metrics give it (FreeType rounds those to
// 1/64 pixel): each keeps the pictures drawn with it as they are.
enum class Centring { kCapitals, kCapitalMetrics, kInk };
bool lettersMissing();

// As fancyText with mixed letters.
void fancyMixedText(cairo_t* cr, double size, const std::string& text, double cx, double cy,
                    Rgb top, Rgb bottom, Rgb outline, double outlineWidth, double maxWidth,
                    const MixedFaces& faces = {}, Centring centring = Centring::kInk);

// The mixed letters' outlines from the current point on, at `size`; the width of the stroke that
// thickens Forum's letters to Black's (fillWords fills and strokes the path with it), 0 when none
// is Forum's.
double mixedLettersPath(cairo_t* cr, double size, const std::string& text,
                        const MixedFaces& faces = {});
// The same centred on (cx, cy), squeezed to maxWidth.
double mixedTextPathCentred(cairo_t* cr, double size, const std::string& text, double cx, double cy,
                            double maxWidth = 1e9, const MixedFaces& faces = {},
                            Centring centring = Centring::kCapitals);
// Fills the path, and strokes it `thick` pixels wide where that is not 0.
void fillWords(cairo_t* cr, double thick);
// The lean and the thickening of Forum's upright letters standing in for an italic hand.
struct Hand {
    double slant = 0.3;  // right by this much of the height
    double bold = 0.0;
};
// A hand-written line in face f (an italic), centred and squeezed as textPathCentred; when f lacks
// one of its letters, the whole line is set in Forum (Latin, Latin Extended, Cyrillic) slanted
// as `hand` says, at f's x-height. Gives the thickening, as mixedLettersPath.
double handTextPathCentred(cairo_t* cr, Face f, double size, const std::string& text, double cx,
                           double cy, double maxWidth = 1e9, const Hand& hand = {});
// The letters of `text` that none of the mixed faces has, each once.
std::vector<char32_t> lettersNoFaceHas(const std::string& text, const MixedFaces& faces);
// The letters of a hand-written line in f that neither f nor Forum has, each once.
std::vector<char32_t> handLettersNoFaceHas(const std::string& text, Face f);
// The mixed letters' ink width at `size`, their thickening included (the path stays as it is).
double mixedTextWidth(cairo_t* cr, double size, const std::string& text);
// The mixed letters from pen position x, their capitals from `top` down to the baseline at
// `bottom`, squeezed horizontally by xscale; a letter whose accent or tail would leave those rows
// is squeezed downwards into them. Gives the ink's left and right edge (the thickening left out)
// and returns the thickening as mixedLettersPath does.
double fittedLettersPath(cairo_t* cr, const std::string& text, double x, double top, double bottom,
                         double xscale, double* inkLeft = nullptr, double* inkRight = nullptr);

// Emoji artwork (Twemoji, CC-BY 4.0) rendered into a box; false when the file is missing.
bool emoji(cairo_t* cr, const std::string& code, double x, double y, double size);
// The same, but its silhouette first drawn in a colour grown by `outline` pixels.
bool emojiOutlined(Canvas& c, const std::string& code, double x, double y, double size, Rgb outline,
                   double outlineWidth);

// Writers. A matte gives the colour that a picture's edge pixels are blended against.
using Matte = std::function<Rgb(int x, int y)>;
Matte solid(Rgb c);
Matte fromCanvas(Canvas& under, int offsetX, int offsetY);
// Every pixel opaque (composited over the matte).
bool writeOpaque(Canvas& c, const std::string& path, const Matte& matte);
// Pixels whose alpha is below the threshold become magenta; the others are composited over the
// matte.
bool writeKeyed(Canvas& c, const std::string& path, const Matte& matte, double threshold = 0.5);

}  // namespace pictures
