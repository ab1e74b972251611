// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/sdl/SdlFrame.h"
#include "platform/sdl/SdlPresenter.h"

namespace zindara {
namespace {

// Checks the scaling of an RGB565 screen into 32-bit and 16-bit window memory, and the search for
// the area that differs between two frames. The 32-bit tests fill an image with this marker, scale
// a surface of many colours into it, and compare pixels with values worked out apart from the
// scaler. A marker that survives shows where nothing was written. The last test changes chosen
// pixels and looks at both the reported rectangle and the updated copy.
constexpr std::uint32_t kUntouched = 0x12345678;

// Every RGB565 value appears once, the rest of the screen repeats them.
Surface everyColour() {
    Surface s(kScreenWidth, kScreenHeight);
    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) {
        // The cast keeps the low 16 bits: i = 2 gives 81006 - 65536 = 15470. After 65536 pixels
        // the sequence starts over.
        s.data()[i] = static_cast<Pixel>(i * 40503u);  // odd, so all 65536 values come round
    }
    return s;
}

// Each channel's top bits are repeated below it so that full intensity reaches 255: red 31 gives
// 248 | 7, while red 16 gives 128 | 4 = 132.
std::uint32_t widened(Pixel p, const PixelLayout32& l) {
    const std::uint32_t r = (p >> 11) & 0x1F;
    const std::uint32_t g = (p >> 5) & 0x3F;
    const std::uint32_t b = p & 0x1F;
    return (((r << 3) | (r >> 2)) << l.redShift) | (((g << 2) | (g >> 4)) << l.greenShift) |
           (((b << 3) | (b >> 2)) << l.blueShift) | l.opaque;
}

struct Image {
    Image(int w, int h) : w(w), h(h), pixels(static_cast<std::size_t>(w) * h, kUntouched) {}
    std::uint8_t* bytes() { return reinterpret_cast<std::uint8_t*>(pixels.data()); }
    int pitch() const { return w * 4; }
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * w + x]; }
    int w;
    int h;
    std::vector<std::uint32_t> pixels;
};

TEST(SurfaceScaler, MatchesNearestNeighbourAtEveryFactorAndLeavesTheBarsAlone) {
    const Surface buffer = everyColour();
    // The opaque byte 0xFF on top also means that no widened colour can equal the marker, whose
    // top byte is 0x12.
    const PixelLayout32 layout{0, 8, 16, 0xFF000000u};  // a byte order unlike the default
    // Factors 1, 2, 3, one half and 1.25. At 1.25 the steps are uneven: target columns 0 and 1
    // both take source column 0, column 2 takes 1.
    const Viewport views[] = {
        {0, 0, 240, 320}, {0, 0, 480, 640}, {7, 3, 720, 960}, {5, 0, 120, 160}, {0, 2, 300, 400},
    };
    for (const Viewport& v : views) {
        // Four spare columns and rows catch writes past the right and bottom edges as overwritten
        // markers.
        Image image(v.x + v.w + 4, v.y + v.h + 4);
        const Rect written =
            scaleInto32(buffer, v, image.bytes(), image.pitch(), layout, buffer.bounds());
        EXPECT_EQ(written, (Rect{v.x, v.y, v.x + v.w, v.y + v.h})) << v.w;
        int wrong = 0;
        for (int y = 0; y < image.h; ++y) {
            for (int x = 0; x < image.w; ++x) {
                const bool inside = x >= v.x && x < v.x + v.w && y >= v.y && y < v.y + v.h;
                // Integer division rounds down to the source pixel. Bars are sorted out first, so
                // no negative or too large coordinate reaches the buffer.
                const std::uint32_t expected =
                    inside ? widened(buffer.pixel((x - v.x) * kScreenWidth / v.w,
                                                  (y - v.y) * kScreenHeight / v.h),
                                     layout)
                           : kUntouched;
                wrong += image.at(x, y) != expected ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0) << "viewport " << v.w << " x " << v.h;
    }
}

TEST(SurfaceScaler, AtAWholeFactorRedrawsOnlyTheChangedPart) {
    const Surface buffer = everyColour();
    const PixelLayout32 layout;
    const Viewport v{10, 0, 720, 960};
    Image image(740, 960);
    const Rect changed{100, 200, 103, 201};
    const Rect written = scaleInto32(buffer, v, image.bytes(), image.pitch(), layout, changed);
    // Factor 3 plus the offset: left 10 + 100 * 3 = 310, right 10 + 103 * 3 = 319, with right and
    // bottom exclusive.
    EXPECT_EQ(written, (Rect{310, 600, 319, 603}));
    for (int y = 597; y < 606; ++y) {
        for (int x = 305; x < 325; ++x) {
            const bool inside = x >= 310 && x < 319 && y >= 600 && y < 603;
            EXPECT_EQ(image.at(x, y),
                      inside ? widened(buffer.pixel(100 + (x - 310) / 3, 200), layout) : kUntouched)
                << x << "," << y;
        }
    }
}

TEST(SurfaceScaler, RGB565WindowsGetThePixelsUnchanged) {
    const Surface buffer = everyColour();
    std::vector<Pixel> image(480 * 640);
    scaleInto565(buffer, Viewport{0, 0, 480, 640}, reinterpret_cast<std::uint8_t*>(image.data()),
                 480 * 2, buffer.bounds());
    // At factor 2 a source pixel covers a 2 x 2 block, so index 481, row 1 column 1, still shows
    // source pixel 0,0.
    EXPECT_EQ(image[0], buffer.pixel(0, 0));
    EXPECT_EQ(image[481], buffer.pixel(0, 0));
    EXPECT_EQ(image[2], buffer.pixel(1, 0));
    EXPECT_EQ(image[639 * 480 + 479], buffer.pixel(239, 319));
}

TEST(ChangedArea, BoundsEveryDifferenceWithinTheAskedPart) {
    constexpr Rect kWhole{0, 0, 240, 320};
    struct Case {
        std::vector<std::pair<int, int>> points;
        Rect within;
        Rect expected;
    };
    const Case cases[] = {
        {{}, kWhole, Rect{}},
        {{{5, 7}}, kWhole, Rect{5, 7, 6, 8}},
        {{{0, 0}, {239, 319}}, kWhole, Rect{0, 0, 240, 320}},
        {{{200, 3}, {10, 9}, {50, 4}}, kWhole, Rect{10, 3, 201, 10}},
        // Outside the part a difference is neither seen nor taken.
        {{{200, 3}, {10, 9}, {50, 4}}, Rect{40, 0, 240, 8}, Rect{50, 3, 201, 5}},
        {{{5, 7}}, Rect{6, 0, 240, 320}, Rect{}},
    };
    const Surface before = everyColour();
    for (const Case& c : cases) {
        Surface after = before;
        for (const auto& [x, y] : c.points) {
            // The complement differs from the old value whatever that was.
            after.setPixel(x, y, static_cast<Pixel>(~before.pixel(x, y)));
        }
        std::vector<Pixel> shown(before.data(), before.data() + 240 * 320);
        // The call both reports the bounds and copies the differences inside the part into the
        // shown pixels.
        EXPECT_EQ(takeChanges(shown.data(), after, c.within), c.expected) << c.points.size();
        for (int y = 0; y < 320; ++y) {
            for (int x = 0; x < 240; ++x) {
                const bool inside = x >= c.within.left && x < c.within.right && y >= c.within.top &&
                                    y < c.within.bottom;
                const Pixel expected = inside ? after.pixel(x, y) : before.pixel(x, y);
                ASSERT_EQ(shown[static_cast<std::size_t>(y) * 240 + x], expected)
                    << c.points.size() << " at " << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace zindara
