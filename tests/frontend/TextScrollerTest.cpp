// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Version.h"
#include "frontend/FrontEnd.h"
#include "frontend/TextPages.h"
#include "frontend/TextScroller.h"
#include "platform/headless/HeadlessHost.h"

namespace zindara {
namespace {

constexpr Pixel kRed = 0xF800;
constexpr Pixel kInk = rgb565(255, 255, 255);

// A font picture: key colour everywhere, markers in the top row at the given columns, and the
// glyph columns between them filled with ink below the top row.
std::unique_ptr<Surface> markerFont(const std::vector<int>& markers, int width, int height) {
    auto font = std::make_unique<Surface>(width, height);
    font->fill(kMagenta);
    int previous = 0;
    for (const int m : markers) {
        font->setPixel(m, 0, kRed);
        for (int x = previous + 1; x < m; ++x) {
            for (int y = 1; y < height; ++y) {
                font->setPixel(x, y, kInk);
            }
        }
        previous = m;
    }
    return font;
}

// The marker columns shared by the 57 common glyphs of every font of the game.
const std::vector<int> kCommonMarkers = {
    10,  19,  29,  41,  50,  58,  69,  80,  86,  93,  104, 113, 127, 138, 150, 159, 171, 181, 190,
    200, 211, 223, 237, 247, 257, 266, 274, 281, 289, 297, 305, 313, 320, 328, 335, 343, 347, 354,
    362, 370, 383, 394, 402, 407, 413, 422, 429, 437, 442, 446, 451, 455, 461, 468, 478, 489, 492};

TEST(GlyphTables, ComeFromTheMarkerPixelsOfTheTopRow) {
    // "AB s" with markers at 3, 7, 18 and 21; a fifth marker has no character.
    const auto font = markerFont({3, 7, 18, 21, 30}, 40, 5);
    const GlyphTables t = buildGlyphTables(*font, "AB s", kRed);
    struct Case {
        unsigned char ch;
        int left;
        int right;
        int advance;
    };
    const Case cases[] = {{'A', 0, 2, 3},   {'B', 3, 6, 4}, {' ', 7, 17, 11},
                          {'s', 18, 20, 3}, {'C', 0, 0, 1}, {'a', 0, 0, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(t.left[c.ch], c.left) << c.ch;
        EXPECT_EQ(t.right[c.ch], c.right) << c.ch;
        EXPECT_EQ(t.advance(c.ch), c.advance) << c.ch;
    }
}

TEST(GlyphTables, RepeatedCharactersTakeTheirLastGlyphAndMissingMarkersLeaveCharactersUnmapped) {
    const auto font = markerFont({4, 9}, 20, 3);
    const GlyphTables t = buildGlyphTables(*font, "XXYZ", kRed);
    EXPECT_EQ(t.left['X'], 4);
    EXPECT_EQ(t.right['X'], 8);
    EXPECT_EQ(t.advance('Y'), 1);
    EXPECT_EQ(t.advance('Z'), 1);
}

TEST(GlyphTables, AMarkerInColumnZeroClosesAnEmptyGlyph) {
    const auto font = markerFont({0, 5}, 10, 3);
    const GlyphTables t = buildGlyphTables(*font, "AB", kRed);
    EXPECT_EQ(t.advance('A'), 1);
    EXPECT_EQ(t.left['B'], 0);
    EXPECT_EQ(t.right['B'], 4);
}

TEST(GlyphTables, TheCommonLayoutGivesTheAdvancesTheTextsAreWrittenFor) {
    const auto font = markerFont(kCommonMarkers, 500, 13);
    EXPECT_EQ(kCommonCharset.size(), 57u);
    const GlyphTables t = buildGlyphTables(*font, kCommonCharset, kRed);
    EXPECT_EQ(t.advance('A'), 10);
    EXPECT_EQ(t.advance('Z'), 9);
    EXPECT_EQ(t.advance('0'), 8);
    EXPECT_EQ(t.advance(0xA3), 8);  // the pound sign, looked up unsigned
    EXPECT_EQ(t.left[0xA3], 354);
    EXPECT_EQ(t.right[0xA3], 361);
    EXPECT_EQ(t.advance('@'), 10);
    EXPECT_EQ(t.advance(' '), 11);
    EXPECT_EQ(t.advance('s'), 3);
    EXPECT_EQ(t.advance('a'), 1);  // picture glyphs belong to each font's own tail
}

class TextScrollerDraw : public ::testing::Test {
  protected:
    // Glyph A is 2 columns of ink, B 3 columns; both 5 rows tall (row 0 holds the markers).
    std::unique_ptr<TextScroller> make(int lineHeight, int x, int y, int w, int h) {
        return std::make_unique<TextScroller>(markerFont({3, 7}, 10, 5), lineHeight, x, y, w, h,
                                              "AB", TextScroller::Colour{255, 0, 255},
                                              TextScroller::Colour{255, 0, 0});
    }
    Pixel at(int x, int y) const { return display_.backBuffer().pixel(x, y); }

    MemoryDisplay display_;
};

TEST_F(TextScrollerDraw, DrawsEachGlyphAtThePenAndCutsItAtTheArea) {
    auto list = make(6, 10, 20, 7, 100);
    list->addLine("AB?A");
    list->addLine("");
    list->addLine("B");
    Rasterizer& r = display_.lock();
    const Rect before{5, 5, 200, 300};
    r.setClip(before);
    list->draw(r);
    EXPECT_EQ(r.clip(), before);
    // A at x 10..11, B at 13..15, '?' unmapped: 1 pixel, A at 17..18 is outside the 7-pixel area.
    EXPECT_EQ(at(10, 21), kInk);
    EXPECT_EQ(at(11, 21), kInk);
    EXPECT_EQ(at(12, 21), kBlack);
    EXPECT_EQ(at(13, 21), kInk);
    EXPECT_EQ(at(15, 21), kInk);
    EXPECT_EQ(at(16, 21), kBlack);
    EXPECT_EQ(at(17, 21), kBlack);
    EXPECT_EQ(at(10, 20), kBlack);  // the key colour of the glyph's top row
    // The empty line only moves the pen down: B stands two lines below.
    EXPECT_EQ(at(10, 20 + 12 + 1), kInk);
    EXPECT_EQ(at(10, 20 + 6 + 1), kBlack);
}

// Bytes of the extra letters come from their own picture, with its height and advances; the
// font's characters and unmapped bytes are drawn as before, and a list without the picture keeps
// drawing nothing for those bytes.
TEST_F(TextScrollerDraw, ExtraLettersComeFromTheirOwnPicture) {
    const std::string letters = "\x80\x81";
    auto list = make(6, 10, 20, 100, 100);
    auto plain = make(6, 10, 40, 100, 100);
    // Glyph 0x80 is 4 columns of ink, 0x81 one; 9 rows tall against the font's 5.
    list->addLetters(markerFont({5, 7}, 8, 9), letters, TextScroller::Colour{255, 0, 0});
    const std::string line =
        "A\x80?\x81\x82"
        "B";
    EXPECT_EQ(list->glyphs().advance(0x80), 5);
    EXPECT_TRUE(list->glyphs().extra[0x81]);
    EXPECT_FALSE(list->glyphs().extra['A']);
    EXPECT_EQ(plain->glyphs().advance(0x80), 1);
    list->addLine(line);
    plain->addLine(line);
    Rasterizer& r = display_.lock();
    list->draw(r);
    plain->draw(r);
    // A 10..11 (pen 13), 0x80 13..16 (pen 18), '?' 1 pixel, 0x81 at 19, 0x82 1 pixel, B 22..24.
    for (const int x : {10, 11, 13, 16, 19, 22, 24}) {
        EXPECT_EQ(at(x, 21), kInk) << x;
    }
    for (const int x : {12, 17, 18, 20, 21, 25}) {
        EXPECT_EQ(at(x, 21), kBlack) << x;
    }
    EXPECT_EQ(at(13, 28), kInk);  // the extra glyph's own height, below the font's 5 rows
    EXPECT_EQ(at(10, 28), kBlack);
    // Without the picture: A 10..11, four unmapped bytes of 1 pixel, B 17..19.
    EXPECT_EQ(at(17, 41), kInk);
    EXPECT_EQ(at(16, 41), kBlack);
}

TEST_F(TextScrollerDraw, ScrollsByItselfOnePixelEverySecondFrameAndCutsAtTheTop) {
    auto list = make(6, 0, 10, 100, 50);
    list->addLine("A");
    list->scrollDelay = 1;
    Rasterizer& r = display_.lock();
    std::vector<int> offsets;
    for (int i = 0; i < 6; ++i) {
        list->draw(r);
        offsets.push_back(list->scrollOffset);
    }
    EXPECT_EQ(offsets, (std::vector<int>{0, 1, 1, 2, 2, 3}));
    display_.lock().fillRect(Rect{0, 0, 240, 320}, kBlack);
    list->scrollDelay = 0;
    list->scrollOffset = 3;
    list->draw(r);
    EXPECT_EQ(at(0, 9), kBlack);  // above the area
    EXPECT_EQ(at(0, 10), kInk);   // the glyph's rows 1 to 4 stand at 8 to 11, cut at the top
    EXPECT_EQ(at(0, 11), kInk);
    EXPECT_EQ(at(0, 12), kBlack);
}

TEST_F(TextScrollerDraw, AnOffsetPastTheLastLineDrawsNothingAndAMissingFontNothingAtAll) {
    auto list = make(6, 0, 0, 100, 100);
    list->addLine("AB");
    list->scrollOffset = 6;
    list->draw(display_.lock());
    for (int x = 0; x < 10; ++x) {
        for (int y = 0; y < 10; ++y) {
            EXPECT_EQ(at(x, y), kBlack);
        }
    }
    TextScroller fontless(nullptr, 0, 0, 0, 100, 100, "AB", {255, 0, 255}, {255, 0, 0});
    fontless.addLine("AB");
    fontless.scrollDelay = 1;
    fontless.draw(display_.lock());
    fontless.draw(display_.lock());
    EXPECT_EQ(fontless.scrollOffset, 1);
    EXPECT_EQ(at(0, 1), kBlack);
}

TEST_F(TextScrollerDraw, LineHeightZeroMeansTheFontHeightAndOpacityComesFromTheCaller) {
    auto list = make(0, 0, 0, 100, 100);
    EXPECT_EQ(list->effectiveLineHeight(), 5);
    list->addLine("");
    list->addLine("A");
    Rasterizer& r = display_.lock();
    r.setBlending(128);
    list->draw(r);
    r.setBlending(255);
    const Pixel half = at(0, 5 + 1);
    EXPECT_NE(half, kInk);
    EXPECT_NE(half, kBlack);
}

// Widths in the common layout; picture glyphs at their widest.
int lineWidth(const std::string& line, const GlyphTables& t, int pictureWidth, int bannerWidth) {
    int width = 0;
    for (const char c : line) {
        const auto ch = static_cast<unsigned char>(c);
        if (ch == 'l') {
            width += bannerWidth;
        } else if (ch >= 'a' && ch <= 'z' && ch != 's') {
            width += pictureWidth;
        } else {
            width += t.advance(ch);
        }
    }
    return width;
}

TEST(TextPages, TheHelpPageAndTheCreditsHaveTheirLinesAndFitTheScreen) {
    const auto help = helpLines();
    const auto credits = creditsLines();
    ASSERT_EQ(help.size(), 173u);
    ASSERT_EQ(credits.size(), 76u);
    EXPECT_STREQ(help[30], " PLAYERS MUST MATCH");
    EXPECT_STREQ(help[39], "    sb");
    EXPECT_STREQ(help[172], " EFFECT ON GAMEFIELD!");
    for (int i = 0; i < 30; ++i) {
        EXPECT_STREQ(help[i], "");
    }
    EXPECT_EQ(credits[25], "     ZINDARA V" + std::string(kVersionShort));
    EXPECT_STREQ(credits[32], "     bCREATED BY");
    EXPECT_STREQ(credits[62], "   l");
    EXPECT_STREQ(credits[74], "     AVAILABLE ON");

    const auto font = markerFont(kCommonMarkers, 500, 13);
    const GlyphTables t = buildGlyphTables(*font, kCommonCharset, kRed);
    for (const char* line : help) {
        EXPECT_LE(lineWidth(line, t, 151, 0), 212) << line;  // left of the arrows
    }
    for (const char* line : credits) {
        EXPECT_LE(lineWidth(line, t, 30, 181), 240) << line;
        for (const char c : std::string(line)) {  // only capitals, signs and the icons
            EXPECT_TRUE(kCommonCharset.find(c) != std::string_view::npos ||
                        std::string("bcgxmlj").find(c) != std::string::npos)
                << line;
        }
    }
}

TEST(TitleEdges, RecordTheFirstAndLastOpaqueColumnOfEverySampledRow) {
    Surface title(240, 320);
    title.fill(kMagenta);
    for (int x = 30; x <= 200; ++x) {
        title.setPixel(x, 0, kWhite);  // row 0
    }
    title.setPixel(0, 5, kWhite);     // row 1: column 0 is never looked at
    title.setPixel(77, 10, kWhite);   // row 2: a single pixel
    title.setPixel(239, 15, kWhite);  // row 3: the last column
    title.setPixel(5, 16, kWhite);    // between samples
    const TitleEdges e = computeTitleEdges(title, 240, kMagenta);
    EXPECT_EQ(e.left[0], 30);
    EXPECT_EQ(e.right[0], 200);
    EXPECT_EQ(e.left[1], 0);
    EXPECT_EQ(e.right[1], 0);
    EXPECT_EQ(e.left[2], 77);
    EXPECT_EQ(e.right[2], 0);
    EXPECT_EQ(e.left[3], 239);
    EXPECT_EQ(e.right[3], 0);
    EXPECT_EQ(e.left[63], 0);
}

}  // namespace
}  // namespace zindara
