// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/TextScroller.h"

#include <utility>

namespace zindara {

// Draws scrolling text from bitmap fonts whose top row holds marker pixels between the glyphs. A
// charset string names the glyphs in picture order, the tables built from it give a byte its
// columns, and drawing walks the lines and copies glyph after glyph. Letters from a second picture
// share those tables and are told apart by the extra flag.
const std::string_view kCommonCharset =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
    "\x21\x22\xA3\x24\x25\x26\x2F\x28\x29\x3D\x3F\x5E\x3B\x3A\x2C\x2E\x2D\x5F\x40"
    " s";

// Glyphs are assigned by position, so the order here must match the markers in the help picture;
// the same small letter has another meaning in another font's list.
std::string helpCharset() {
    return std::string(kCommonCharset) + "abcdefgh";
}
std::string creditsCharset() {
    return std::string(kCommonCharset) + "bcgxmlj";
}
std::string highscoreCharset() {
    return std::string(kCommonCharset) + "abcdepmn";
}

// With markers at columns 10 and 25, the first character gets left 0, right 9 and advance 10, the
// second left 10, right 24 and advance 15. Characters left over when the picture ends keep zeros,
// which still give an advance of 1.
GlyphTables buildGlyphTables(const Surface& font, std::string_view charset, Pixel marker) {
    GlyphTables tables;
    std::size_t next = 0;
    int previous = 0;
    for (int x = 0; x < font.width() && next < charset.size(); ++x) {
        if (font.pixel(x, 0) != marker) {
            continue;
        }
        const auto ch = static_cast<unsigned char>(charset[next++]);
        tables.left[ch] = static_cast<std::uint16_t>(previous);
        // A marker in column 0 closes an empty glyph; x - 1 would wrap to a 65535-pixel advance.
        tables.right[ch] = static_cast<std::uint16_t>(x > 0 ? x - 1 : 0);
        previous = x;
    }
    return tables;
}

void addExtraGlyphs(GlyphTables& tables, const Surface& letters, std::string_view charset,
                    Pixel marker) {
    const GlyphTables own = buildGlyphTables(letters, charset, marker);
    for (const char c : charset) {
        const auto ch = static_cast<unsigned char>(c);
        // A zero right edge stands for no glyph; skipping it leaves the font's entry and the extra
        // flag as they were.
        if (own.right[ch] == 0) {
            continue;  // beyond the picture's last marker
        }
        tables.left[ch] = own.left[ch];
        tables.right[ch] = own.right[ch];
        tables.extra[ch] = true;
    }
}

TextScroller::TextScroller(std::unique_ptr<Surface> font, int lineHeight, int x, int y, int width,
                           int height, std::string_view charset, Colour key, Colour marker)
    : font_(std::move(font)),
      key_(rgb565(key.red, key.green, key.blue)),
      lineHeight_(lineHeight),
      x_(x),
      y_(y),
      width_(width),
      height_(height) {
    if (font_) {
        font_->setColorKey(key_);
        glyphs_ = buildGlyphTables(*font_, charset, rgb565(marker.red, marker.green, marker.blue));
    }
}

TextScroller::~TextScroller() = default;

void TextScroller::addLetters(std::unique_ptr<Surface> letters, std::string_view charset,
                              Colour marker) {
    if (!letters || !font_) {
        return;
    }
    letters->setColorKey(key_);
    // The extents are read before the picture is moved away. Drawing dereferences letters_ for a
    // character marked extra, so both must be set together.
    addExtraGlyphs(glyphs_, *letters, charset, rgb565(marker.red, marker.green, marker.blue));
    letters_ = std::move(letters);
}

void TextScroller::addLine(std::string_view text) {
    lines_.emplace_back(text);
}

int TextScroller::effectiveLineHeight() const {
    // A line height of 0 asks for the font's own height. Without a font that gives 0, which draw
    // treats as nothing to show.
    if (lineHeight_ != 0) {
        return lineHeight_;
    }
    return font_ ? font_->height() : 0;
}

void TextScroller::draw(Rasterizer& rasterizer) {
    // This comes before the font check, so a list without a font still scrolls. The counter has to
    // exceed the delay: with scrollDelay 2 the offset moves on every third call, and with 0 only
    // the owner moves it.
    if (scrollDelay > 0) {
        ++scrollCounter;
        if (scrollCounter > scrollDelay) {
            scrollCounter = 0;
            scrollOffset += scrollStep;
        }
    }
    const int h = effectiveLineHeight();
    if (!font_ || h <= 0) {
        return;
    }
    const Rect savedClip = rasterizer.clip();
    rasterizer.setClip(Rect{x_, y_, x_ + width_, y_ + height_});

    // With 12-pixel lines, an offset of 30 skips two lines and starts the third 6 pixels above the
    // area, where the clip cuts off its top.
    const int first = scrollOffset / h;
    const int sub = scrollOffset % h;
    std::size_t index = first > 0 ? static_cast<std::size_t>(first) : 0;
    int penY = y_ - sub;
    const int fontHeight = font_->height();
    for (; index < lines_.size() && penY <= y_ + height_; ++index) {
        int penX = x_;
        for (const char c : lines_[index]) {
            // A plain char may be signed, and the pound sign's 0xA3 would then be a negative
            // index.
            const auto ch = static_cast<unsigned char>(c);
            const bool extra = glyphs_.extra[ch];
            const Surface& from = extra ? *letters_ : *font_;
            // The added 1 steps over the marker column on the left; the right edge is exclusive,
            // so the closing marker stays out too.
            const Rect source{glyphs_.left[ch] + 1, 0, glyphs_.right[ch] + 1,
                              extra ? letters_->height() : fontHeight};
            rasterizer.blit(penX, penY, from, &source);
            penX += glyphs_.advance(ch);
        }
        penY += h;
    }
    rasterizer.setClip(savedClip);
}

}  // namespace zindara
