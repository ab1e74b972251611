// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Pixel.h"
#include "platform/Rasterizer.h"
#include "platform/Surface.h"

namespace zindara {

// The 57 characters every font of the game starts with: capitals, digits, 19 signs (with the
// Latin-1 pound sign), the space and the 3-pixel nudge s.
extern const std::string_view kCommonCharset;
std::string helpCharset();       // + eight illustrations a..h
std::string creditsCharset();    // + icons b c g x m j and the banner l
std::string highscoreCharset();  // + trophies a..e, plank p, coin m, clock n

// The picture of the letters beyond those 57 (accented Latin and Cyrillic capitals), which the
// three lists share; its charset is extraLettersCharset() (lang/Lettering.h).
constexpr int kExtraLettersPicture = 330;

// Glyph extents in a font picture: the glyph of character ch spans the columns strictly between
// left[ch] and right[ch] + 1, and the pen advances right - left + 1.
struct GlyphTables {
    std::array<std::uint16_t, 256> left{};
    std::array<std::uint16_t, 256> right{};
    // Set for the characters whose glyph is in the extra-letters picture instead of the font.
    std::array<bool, 256> extra{};

    int advance(unsigned char ch) const { return right[ch] - left[ch] + 1; }
};

// Reads the marker pixels in the font's top row: marker k closes the glyph of charset[k].
GlyphTables buildGlyphTables(const Surface& font, std::string_view charset, Pixel marker);

// Adds the glyphs of an extra-letters picture (same marker protocol) for the characters of
// `charset`, which no font charset holds.
void addExtraGlyphs(GlyphTables& tables, const Surface& letters, std::string_view charset,
                    Pixel marker);

// A list of text lines in a bitmap font, clipped to an area and scrolled by a pixel offset,
// either by its owner or by itself at a fixed pace.
class TextScroller {
  public:
    struct Colour {
        int red;
        int green;
        int blue;
    };

    // A null font gives a list that keeps its lines and scrolls but draws nothing.
    TextScroller(std::unique_ptr<Surface> font, int lineHeight, int x, int y, int width, int height,
                 std::string_view charset, Colour key, Colour marker);
    virtual ~TextScroller();
    TextScroller(const TextScroller&) = delete;
    TextScroller& operator=(const TextScroller&) = delete;

    // Letters beyond the font's charset, drawn from their own picture (a null one adds none).
    void addLetters(std::unique_ptr<Surface> letters, std::string_view charset, Colour marker);

    void addLine(std::string_view text);
    // Steps the self-scrolling, then draws at the rasterizer's current blending.
    void draw(Rasterizer& rasterizer);

    const GlyphTables& glyphs() const { return glyphs_; }
    const std::vector<std::string>& lines() const { return lines_; }
    int lineCount() const { return static_cast<int>(lines_.size()); }
    bool hasFont() const { return font_ != nullptr; }
    int effectiveLineHeight() const;

    // Read and written directly by the owner.
    int scrollOffset = 0;
    int scrollDelay = 0;
    int scrollStep = 1;
    int scrollCounter = 0;

  private:
    std::unique_ptr<Surface> font_;
    std::unique_ptr<Surface> letters_;
    Pixel key_;
    int lineHeight_;
    int x_;
    int y_;
    int width_;
    int height_;
    GlyphTables glyphs_;
    std::vector<std::string> lines_;
};

}  // namespace zindara
