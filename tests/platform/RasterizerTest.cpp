// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <utility>

#include "platform/Rasterizer.h"

namespace zindara {
namespace {

// --- A naive reference: one pixel at a time, straight from the definitions -------------------

int field(Pixel p, int shift, int mask) {
    // The shift is applied before the mask, so the result is a small number: red of 0xF81F, with
    // shift 11 and mask 0x1F, is 31.
    return (p >> shift) & mask;
}

// Mixes red, green and blue separately, with level as the source's share out of 255. The tests use
// it as the measure for the rasterizer's own blending.
Pixel referenceBlend(Pixel src, Pixel dst, int level) {
    // Levels just below 255 count as opaque too; the blending test expects the plain source from
    // 252 on.
    if (level >= Rasterizer::kOpaque) {
        return src;
    }
    if (level <= 0) {
        return dst;
    }
    auto mix = [&](int shift, int mask) {
        const int x = field(src, shift, mask) * level + field(dst, shift, mask) * (255 - level);
        // Adding 127 before dividing by 255 rounds to nearest, and as 255 is odd there are no
        // ties. A red of 31 over 0 at level 128 gives (3968 + 127) / 255 = 16, where the exact
        // value is 15.56.
        return ((x + 127) / 255) << shift;  // nearest
    };
    return static_cast<Pixel>(mix(11, 0x1F) | mix(5, 0x3F) | mix(0, 0x1F));
}

// Repeats the rasterizer's operations one pixel at a time, with the same clip, level and shader,
// on a surface of its own. Coordinates are long long so that sums of values at the ends of the int
// range do not overflow.
struct Reference {
    Surface* target;
    // Must lie inside the target, because draw writes through row() with no other check. The tests
    // pass the clip as the rasterizer reports it, already cut to the target.
    Rect clip;
    int level = 255;
    PixelShader* shader = nullptr;

    void draw(long long x, long long y, Pixel p) {
        // Right and bottom are exclusive: a clip from 4 to 12 lets through 4 to 11.
        if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) {
            return;
        }
        Pixel& d = target->row(static_cast<int>(y))[x];
        d = referenceBlend(p, d, level);
    }
    // The order matters: the key is compared with the picture's own pixel, then the shader changes
    // the colour, then draw blends it. A shader can therefore neither create nor hide a keyed
    // pixel.
    void source(long long x, long long y, const Surface& src, int sx, int sy) {
        const Pixel p = src.pixel(sx, sy);
        if (src.colorKey() && p == *src.colorKey()) {
            return;
        }
        draw(x, y, shader != nullptr ? shader->shade(p) : p);
    }
    void blit(int x, int y, const Surface& src, const Rect* srcRect) {
        if (level <= 0) {
            return;
        }
        // Without a rectangle the whole picture is the source.
        const Rect from = srcRect != nullptr ? *srcRect : src.bounds();
        // Only source pixels inside the picture exist; each keeps its offset from the rectangle.
        for (long long sy = std::max(from.top, 0); sy < std::min(from.bottom, src.height()); ++sy) {
            for (long long sx = std::max(from.left, 0); sx < std::min(from.right, src.width());
                 ++sx) {
                // A source column keeps its distance from the rectangle's left edge: with left -2
                // and x 10, picture column 0 lands at 12.
                source(x + (sx - from.left), y + (sy - from.top), src, static_cast<int>(sx),
                       static_cast<int>(sy));
            }
        }
    }
    void stretched(const Rect& dest, const Surface& src, const Rect* srcRect) {
        const Rect from = srcRect != nullptr ? *srcRect : src.bounds();
        // A side from INT_MIN to INT_MAX is longer than an int can hold.
        const long long fw = static_cast<long long>(from.right) - from.left;
        const long long fh = static_cast<long long>(from.bottom) - from.top;
        const long long dw = static_cast<long long>(dest.right) - dest.left;
        const long long dh = static_cast<long long>(dest.bottom) - dest.top;
        // An empty or inverted rectangle on either side draws nothing, and the divisions below
        // never see a zero.
        if (level <= 0 || fw <= 0 || fh <= 0 || dw <= 0 || dh <= 0) {
            return;
        }
        // Walks the destination inside the clip rather than the source, so a huge rectangle costs
        // no more than the clip's area.
        for (long long y = std::max(dest.top, clip.top); y < std::min(dest.bottom, clip.bottom);
             ++y) {
            for (long long x = std::max(dest.left, clip.left); x < std::min(dest.right, clip.right);
                 ++x) {
                // Both factors can come close to 2^32, so their product needs more than 64 bits.
                // The offset is never negative, so the division rounds down: with 4 source columns
                // over 8, x = 5 reads column 2.
                const auto sx = static_cast<long long>(
                    from.left + static_cast<__int128>(x - dest.left) * fw / dw);
                const auto sy = static_cast<long long>(
                    from.top + static_cast<__int128>(y - dest.top) * fh / dh);
                // The source rectangle may reach beyond the picture; destination pixels that fall
                // there are left as they were.
                if (sx >= 0 && sx < src.width() && sy >= 0 && sy < src.height()) {
                    source(x, y, src, static_cast<int>(sx), static_cast<int>(sy));
                }
            }
        }
    }
    // A fill is clipped and blended like a blit, but neither the shader nor a colour key takes
    // part.
    void fill(const Rect& rect, Pixel color) {
        for (long long y = std::max(rect.top, clip.top); y < std::min(rect.bottom, clip.bottom);
             ++y) {
            for (long long x = std::max(rect.left, clip.left); x < std::min(rect.right, clip.right);
                 ++x) {
                if (level > 0) {
                    draw(x, y, color);
                }
            }
        }
    }
};

// The result depends on the pixel alone, so one object can serve the rasterizer and the reference,
// whatever order they visit the pixels in.
class InvertShader : public PixelShader {
  public:
    // The operator works on a promoted int; the cast cuts the result back to 16 bits, turning
    // 0xF81F into 0x07E0.
    Pixel shade(Pixel source) override { return static_cast<Pixel>(~source); }
};

// Reports the first differing pixel and stops. FAIL leaves only this function, so callers that
// loop must look at HasFailure themselves.
void expectSame(const Surface& a, const Surface& b, const std::string& what) {
    ASSERT_EQ(a.width(), b.width());
    ASSERT_EQ(a.height(), b.height());
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                FAIL() << what << ": first difference at (" << x << ", " << y << "): " << std::hex
                       << a.pixel(x, y) << " instead of " << b.pixel(x, y);
            }
        }
    }
}

// --- Clipping fuzz ----------------------------------------------------------------------------

class Fuzz {
  public:
    // A fixed seed gives the same rounds in every run, so a failing round number can be found
    // again.
    explicit Fuzz(unsigned seed) : rng_(seed) {}

    // Both ends are included.
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    // Mostly near the surfaces, sometimes far away or at the ends of the int range.
    int coordinate() {
        switch (between(0, 9)) {
            case 0:
                return between(0, 1) ? INT_MAX : INT_MIN;
            case 1:
                return between(-2000000000, 2000000000);
            case 2:
                return between(-1000, 1000);
            default:
                return between(-40, 70);
        }
    }
    // The sides are drawn independently, so many of these rectangles are inverted. Braces evaluate
    // them from left to right, which keeps the sequence fixed for a seed.
    Rect rect() { return Rect{coordinate(), coordinate(), coordinate(), coordinate()}; }
    // A rectangle that is not empty, for most draws to do something.
    Rect nearRect() {
        const int l = between(-30, 50);
        const int t = between(-30, 50);
        // Of the 64 possible lengths, -3 to 0 give an empty or inverted side, so those cases still
        // turn up now and then.
        return Rect{l, t, l + between(-3, 60), t + between(-3, 60)};
    }
    int level() {
        const int levels[] = {0, 1, 2, 100, 128, 200, 251, 252, 254, 255, between(0, 255)};
        // Indexes the 11 entries above, the last of which is a fresh random level.
        return levels[between(0, 10)];
    }
    std::unique_ptr<Surface> picture() {
        auto s = std::make_unique<Surface>(between(1, 30), between(1, 30));
        for (int y = 0; y < s->height(); ++y) {
            for (int x = 0; x < s->width(); ++x) {
                // About one pixel in four is magenta, whether or not the picture gets a key, so
                // magenta is also tested as an ordinary colour.
                s->setPixel(x, y,
                            between(0, 3) == 0 ? kMagenta : static_cast<Pixel>(between(0, 0xFFFF)));
            }
        }
        if (between(0, 1) != 0) {
            s->setColorKey(kMagenta);
        }
        return s;
    }
    Pixel color() { return static_cast<Pixel>(between(0, 0xFFFF)); }

  private:
    std::mt19937 rng_;
};

TEST(RasterizerClipping, EveryOperationMatchesTheNaiveReference) {
    Fuzz fuzz(20261218);
    InvertShader invert;
    for (int round = 0; round < 4000; ++round) {
        Surface target(fuzz.between(1, 40), fuzz.between(1, 40));
        for (int y = 0; y < target.height(); ++y) {
            for (int x = 0; x < target.width(); ++x) {
                target.setPixel(x, y, fuzz.color());
            }
        }
        // Copied once the random background is in place, so both surfaces start out equal and the
        // old pixels matter when blending.
        Surface expected = target;
        Rasterizer r(target);
        const int level = fuzz.level();
        r.setBlending(level);
        // In about two rounds of three the clip stays at its default.
        if (fuzz.between(0, 2) == 0) {
            r.setClip(fuzz.between(0, 1) ? fuzz.rect() : fuzz.nearRect());
        }
        const bool shaded = fuzz.between(0, 4) == 0;
        if (shaded) {
            r.setPixelShader(&invert);
        }
        // Built after setClip, because it takes over the clip as the rasterizer has cut it.
        // Whether that cut is right is checked by the next test.
        Reference ref{&expected, r.clip(), level, shaded ? &invert : nullptr};
        const auto picture = fuzz.picture();
        const bool farAway = fuzz.between(0, 3) == 0;
        const Rect srcRect = farAway ? fuzz.rect() : fuzz.nearRect();
        // The pointer refers to a local of this round, which outlives both draws.
        const Rect* src = fuzz.between(0, 2) == 0 ? nullptr : &srcRect;
        const Rect area = farAway ? fuzz.rect() : fuzz.nearRect();
        const int op = fuzz.between(0, 2);
        std::string what;
        if (op == 0) {
            const int x = farAway ? fuzz.coordinate() : fuzz.between(-40, 50);
            const int y = farAway ? fuzz.coordinate() : fuzz.between(-40, 50);
            r.blit(x, y, *picture, src);
            ref.blit(x, y, *picture, src);
            what = "blit";
        } else if (op == 1) {
            r.blitStretched(area, *picture, src);
            ref.stretched(area, *picture, src);
            what = "stretched blit";
        } else {
            // Drawn once and kept, since a second call to fuzz would give the reference another
            // colour.
            const Pixel c = fuzz.color();
            r.fillRect(area, c);
            ref.fill(area, c);
            what = "fill";
        }
        expectSame(target, expected, what + " in round " + std::to_string(round));
        // Ends the test at the first bad round instead of running on through the remaining ones.
        if (HasFatalFailure() || HasFailure()) {
            return;
        }
    }
}

TEST(RasterizerClipping, ClipRectangleIsCutToTheTarget) {
    Surface target(10, 8);
    Rasterizer r(target);
    // On the 10 by 8 target, {2, 3, 100, 100} keeps its top left and is cut to {2, 3, 10, 8}. A
    // clip with nothing left is reported as the default rectangle.
    const std::pair<Rect, Rect> cases[] = {
        {{-5, -5, 4, 4}, {0, 0, 4, 4}},
        {{2, 3, 100, 100}, {2, 3, 10, 8}},
        {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {0, 0, 10, 8}},
        {{6, 6, 2, 2}, {}},  // inverted: nothing is drawn
        {{20, 20, 30, 30}, {}},
    };
    // One rasterizer serves all cases, so each setClip has to replace the clip before it, not
    // narrow it further.
    for (const auto& [asked, got] : cases) {
        r.setClip(asked);
        EXPECT_EQ(r.clip(), got);
    }
    // The last clip lies beside the target: nothing at all is drawn.
    r.fillRect(Rect{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, kWhite);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 10; ++x) {
            EXPECT_EQ(target.pixel(x, y), 0);
        }
    }
}

// --- Colour key, source rectangles, stretching ----------------------------------------------

TEST(RasterizerBlit, ColourKeyedPixelsAreNotDrawn) {
    Surface picture(20, 1);  // wider than one vector of pixels, with a tail
    // Every third pixel has the key's colour. 0xF81E between them is one bit away from RGB565
    // magenta, 0xF81F, and must be drawn.
    for (int x = 0; x < 20; ++x) {
        picture.setPixel(x, 0,
                         x % 3 == 0 ? kMagenta : static_cast<Pixel>(x % 3 == 1 ? 0xF81E : 0x1234));
    }
    for (const int level : {255, 128}) {
        Surface target(20, 1);
        // A background other than 0 tells a skipped pixel from one drawn black.
        target.fill(0x0841);
        Rasterizer r(target);
        r.setBlending(level);
        // Set anew in each pass, because the pass before ended by clearing it.
        picture.setColorKey(kMagenta);
        r.blit(0, 0, picture);
        for (int x = 0; x < 20; ++x) {
            const Pixel expected =
                x % 3 == 0 ? Pixel{0x0841} : referenceBlend(picture.pixel(x, 0), 0x0841, level);
            EXPECT_EQ(target.pixel(x, 0), expected) << "x " << x << " level " << level;
        }
        // The key belongs to the picture and is read at the blit, so the change reaches a
        // rasterizer that already exists.
        picture.clearColorKey();
        r.blit(0, 0, picture);
        // Column 0 was skipped by the first blit, so the second one still blends over the
        // untouched 0x0841.
        EXPECT_EQ(target.pixel(0, 0), referenceBlend(kMagenta, 0x0841, level)) << level;
    }
}

TEST(RasterizerBlit, SourceRectangleIsCutToThePicture) {
    Surface picture(4, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // The values run from 1 to 16, so a 0 on the target always means that nothing was
            // drawn there. The pixel at (1, 1) is 1 + 1 + 4 = 6.
            picture.setPixel(x, y, static_cast<Pixel>(1 + x + 4 * y));
        }
    }
    struct Case {
        Rect src;
        int x, y;
        Rect drawn;        // where pixels appear on the target
        Pixel firstPixel;  // the picture pixel at drawn's top-left
    };
    // For {2, 3, 9, 9} only columns 2 and 3 of row 3 exist, so a strip of 2 by 1 appears at (5,
    // 5), starting with 1 + 2 + 12 = 15.
    const Case cases[] = {
        {{0, 0, 4, 4}, 2, 2, {2, 2, 6, 6}, 1},
        {{1, 1, 3, 3}, 0, 0, {0, 0, 2, 2}, 6},
        {{-2, -2, 2, 2}, 10, 10, {12, 12, 14, 14}, 1},  // the part inside keeps its place
        {{2, 3, 9, 9}, 5, 5, {5, 5, 7, 6}, 15},
        {{3, 3, 1, 1}, 0, 0, {}, 0},  // inverted
        {{4, 0, 8, 4}, 0, 0, {}, 0},  // beside the picture
    };
    for (const Case& c : cases) {
        Surface target(16, 16);
        Rasterizer r(target);
        r.blit(c.x, c.y, picture, &c.src);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                // With an empty rectangle this is false everywhere, so the same loop also proves
                // that nothing was drawn.
                const bool inside = x >= c.drawn.left && x < c.drawn.right && y >= c.drawn.top &&
                                    y < c.drawn.bottom;
                EXPECT_EQ(target.pixel(x, y) != 0, inside) << x << "," << y;
            }
        }
        if (!c.drawn.empty()) {
            EXPECT_EQ(target.pixel(c.drawn.left, c.drawn.top), c.firstPixel);
        }
    }
}

TEST(RasterizerBlit, StretchedBlitSamplesNearestNeighbours) {
    Surface picture(4, 2);
    for (int x = 0; x < 4; ++x) {
        picture.setPixel(x, 0, static_cast<Pixel>(10 + x));
        picture.setPixel(x, 1, static_cast<Pixel>(20 + x));
    }
    struct Case {
        Rect dest;
        // No value stands for the whole picture and is handed over as a null pointer.
        std::optional<Rect> src;
        std::vector<std::vector<Pixel>> rows;  // the target's first rows
    };
    // A column x reads source column x * 4 / 8 in the first case, doubling each pixel, and x * 4 /
    // 2 in the second, giving columns 0 and 2. With the rectangle from -2 to 6, x = 0 and 1 fall
    // left of the picture and stay 0.
    const Case cases[] = {
        {{0, 0, 8, 2},
         std::nullopt,
         {{10, 10, 11, 11, 12, 12, 13, 13}, {20, 20, 21, 21, 22, 22, 23, 23}}},
        {{0, 0, 2, 1}, std::nullopt, {{10, 12, 0, 0, 0, 0, 0, 0}}},  // shrunk: every other one
        {{0, 0, 3, 1}, Rect{1, 1, 4, 2}, {{21, 22, 23, 0, 0, 0, 0, 0}}},
        // Only the part of the source rectangle inside the picture is drawn, at its place.
        {{0, 0, 8, 1}, Rect{-2, 0, 6, 1}, {{0, 0, 10, 11, 12, 13, 0, 0}}},
        {{0, 0, 4, 4},
         Rect{0, 0, 4, 1},
         {{10, 11, 12, 13, 0, 0, 0, 0}, {10, 11, 12, 13, 0, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        Surface target(8, 4);
        Rasterizer r(target);
        r.blitStretched(c.dest, picture, c.src ? &*c.src : nullptr);
        // Only the rows listed in the case are compared.
        for (std::size_t y = 0; y < c.rows.size(); ++y) {
            for (std::size_t x = 0; x < c.rows[y].size(); ++x) {
                EXPECT_EQ(target.pixel(static_cast<int>(x), static_cast<int>(y)), c.rows[y][x])
                    << "dest " << c.dest.left << ".." << c.dest.right << " at " << x << "," << y;
            }
        }
    }
}

// Keyed and blended rows run in blocks of 8 pixels, a narrow row gathered into one block and a
// wide row ending in an overlapping block: every width up to 40, at every kind of key pattern.
TEST(RasterizerBlit, BlockedRowsMatchTheNaiveReferenceAtEveryWidth) {
    std::mt19937 rng(4711);
    // Gives 0 to n - 1, so below(3) == 0 is true one time in three.
    auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    enum class Keys { None, All, Scattered, Runs };
    for (int w = 1; w <= 40; ++w) {
        for (const Keys keys : {Keys::None, Keys::All, Keys::Scattered, Keys::Runs}) {
            // Drawn from inside a wider picture, so that rows are further apart than w.
            Surface picture(w + 5, 3);
            for (int y = 0; y < picture.height(); ++y) {
                bool keyed = below(2) == 0;
                int run = 0;
                for (int x = 0; x < picture.width(); ++x) {
                    // Starting at 0, the counter flips the state at the first pixel. A new value
                    // of 0 to 9 then makes runs of 1 to 10 pixels, some shorter and some longer
                    // than a block of 8.
                    if (run-- == 0) {
                        keyed = !keyed;
                        run = below(10);
                    }
                    const bool key = keys == Keys::All ||
                                     (keys == Keys::Scattered && below(3) == 0) ||
                                     (keys == Keys::Runs && keyed);
                    // Near misses of the key too: it is compared whole, not by fields.
                    const Pixel other = below(4) == 0
                                            ? static_cast<Pixel>(kMagenta ^ (1u << below(16)))
                                            : static_cast<Pixel>(below(0x10000));
                    picture.setPixel(x, y, key ? kMagenta : other);
                }
            }
            // 252 and 251 lie on either side of the opaque limit; the last entry is random, from 1
            // to 250.
            for (const int level : {255, 252, 251, 128, 1, 1 + below(250)}) {
                // The same pixels are drawn with and without the key, so magenta has to be skipped
                // in one pass and copied in the other.
                for (const bool keyed : {true, false}) {
                    if (keyed) {
                        picture.setColorKey(kMagenta);
                    } else {
                        picture.clearColorKey();
                    }
                    // Drawn at x = 3, the row leaves 3 columns free on its left and 6 on its
                    // right, so a block that writes too far changes a pixel that is compared.
                    Surface target(w + 9, 4);
                    for (int y = 0; y < target.height(); ++y) {
                        for (int x = 0; x < target.width(); ++x) {
                            target.setPixel(x, y, static_cast<Pixel>(below(0x10000)));
                        }
                    }
                    Surface expected = target;
                    Rasterizer r(target);
                    r.setBlending(level);
                    Reference ref{&expected, r.clip(), level, nullptr};
                    // Leaves 2 picture columns unused on the left and 3 on the right; reading the
                    // wrong ones would show up as wrong colours.
                    const Rect part{2, 0, 2 + w, 3};
                    // Where blocks overlap, a pixel must still be blended once: at width 11 they
                    // cover columns 0 to 7 and 3 to 10, and blending columns 3 to 7 twice would
                    // differ from the reference.
                    r.blit(3, 1, picture, &part);
                    ref.blit(3, 1, picture, &part);
                    expectSame(target, expected,
                               "width " + std::to_string(w) + ", key pattern " +
                                   std::to_string(static_cast<int>(keys)) + ", level " +
                                   std::to_string(level) + (keyed ? ", keyed" : ""));
                    if (HasFailure()) {
                        return;
                    }
                }
            }
        }
    }
}

// --- Blending ---------------------------------------------------------------------------------

TEST(RasterizerBlending, EveryPathFollowsThePerChannelFormula) {
    const Pixel colours[] = {0x0000, 0xFFFF, 0xF800, 0x07E0, 0x001F,
                             0x8410, 0x1234, 0xFEDC, 0x0841};
    for (const int level : {0, 1, 128, 251, 252, 255}) {
        for (const Pixel src : colours) {
            for (const Pixel dst : colours) {
                const Pixel got = Rasterizer::blend(src, dst, level);
                // From 252 on the source comes through unchanged, which the exact formula would
                // not always give, so these levels skip the comparison below.
                if (level >= 252) {
                    EXPECT_EQ(got, src);
                    continue;
                }
                const int shifts[] = {11, 5, 0};
                const int masks[] = {0x1F, 0x3F, 0x1F};
                for (int f = 0; f < 3; ++f) {
                    const double exact = field(src, shifts[f], masks[f]) * level / 255.0 +
                                         field(dst, shifts[f], masks[f]) * (255 - level) / 255.0;
                    // At most half a step away from the exact value, so each field is rounded to
                    // nearest and not cut off.
                    EXPECT_LE(std::abs(field(got, shifts[f], masks[f]) - exact), 0.5)
                        << std::hex << src << " over " << dst << std::dec << " at " << level;
                }
            }
        }
    }
}

TEST(RasterizerBlending, FillAndBlitAgreeWithOnePixelBlend) {
    // 21 pixels wide: whole vectors and a tail. Every level, so no weight is special.
    Surface picture(21, 1);
    for (int x = 0; x < 21; ++x) {
        picture.setPixel(x, 0, static_cast<Pixel>(x * 3121 + 7));
    }
    for (int level = 0; level <= 255; ++level) {
        // Both targets get the same starting pixels, so the single copy in before serves as the
        // background for checking the fill and the blit.
        Surface filled(21, 1);
        Surface blitted(21, 1);
        for (int x = 0; x < 21; ++x) {
            filled.setPixel(x, 0, static_cast<Pixel>(x * 2011 + 3));
            blitted.setPixel(x, 0, static_cast<Pixel>(x * 2011 + 3));
        }
        const Surface before = filled;
        Rasterizer f(filled);
        f.setBlending(level);
        f.fillRect(Rect{0, 0, 21, 1}, 0xA5C3);
        Rasterizer b(blitted);
        b.setBlending(level);
        b.blit(0, 0, picture);
        for (int x = 0; x < 21; ++x) {
            ASSERT_EQ(filled.pixel(x, 0), referenceBlend(0xA5C3, before.pixel(x, 0), level))
                << "fill, level " << level << ", x " << x;
            ASSERT_EQ(blitted.pixel(x, 0),
                      referenceBlend(picture.pixel(x, 0), before.pixel(x, 0), level))
                << "blit, level " << level << ", x " << x;
        }
    }
}

// --- Circles ----------------------------------------------------------------------------------

TEST(RasterizerCircle, OutlineIsSymmetricAndEachPointDrawnOnce) {
    // Around the centre (32, 32) even radius 24 stays between 8 and 56, so no point is lost at the
    // edges.
    for (int radius = 0; radius <= 24; ++radius) {
        Surface target(64, 64);
        Rasterizer r(target);
        // Half blending makes a repeated point visible: white over black gives a red of 16 after
        // one draw and 24 after two.
        r.setBlending(128);
        r.drawCircle(32, 32, radius, kWhite);
        const Pixel once = Rasterizer::blend(kWhite, 0, 128);
        std::set<std::pair<int, int>> points;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const Pixel p = target.pixel(x, y);
                if (p == 0) {
                    continue;
                }
                EXPECT_EQ(p, once) << "radius " << radius << " at " << x << "," << y;
                const double distance = std::hypot(x - 32, y - 32);
                // For radius 0 this leaves just the centre, as any other pixel is at least 1 away.
                EXPECT_LT(std::abs(distance - radius), 1.0) << "radius " << radius;
                points.insert({x - 32, y - 32});
            }
        }
        for (const auto& [dx, dy] : points) {
            // Mirroring in x, in y and across the diagonal together covers all eight octants.
            for (const std::pair<int, int>& mirrored :
                 {std::pair{-dx, dy}, std::pair{dx, -dy}, std::pair{dy, dx}}) {
                EXPECT_TRUE(points.count(mirrored)) << "radius " << radius;
            }
        }
        // Without this an undrawn circle would pass, as the loops above would have nothing to
        // check.
        EXPECT_FALSE(points.empty());
    }
}

TEST(RasterizerCircle, CirclesAcrossOrFarOutsideTheClip) {
    Surface target(16, 16);
    Rasterizer r(target);
    r.setClip(Rect{4, 4, 12, 12});
    r.drawCircle(0, 0, 10, kWhite);
    // Centre plus radius does not fit in an int here, so the clipping must cope with sums beyond
    // its range.
    r.drawCircle(INT_MAX, INT_MIN, INT_MAX, kWhite);
    r.drawCircle(INT_MIN, 8, 5, kWhite);
    r.drawCircle(8, 8, -3, kWhite);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool inClip = x >= 4 && x < 12 && y >= 4 && y < 12;
            // The band of 4 pixels around the clip shows any point that escapes it.
            if (!inClip) {
                EXPECT_EQ(target.pixel(x, y), 0) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(target.pixel(6, 8), kWhite);  // 6^2 + 8^2 = 10^2
}

// --- Render targets and shaders ---------------------------------------------------------------

TEST(RasterizerTarget, SwitchingTargetsResetsTheClip) {
    Surface back(20, 20);
    Surface picture(6, 4);
    Rasterizer r(back);
    // A clip smaller than either surface, so that keeping it by mistake after a switch would be
    // noticed.
    r.setClip(Rect{0, 0, 2, 2});
    // The rasterizer now draws into the picture itself, and the original target must stay
    // unchanged until the switch back.
    r.setRenderTarget(&picture);
    EXPECT_EQ(&r.renderTarget(), &picture);
    EXPECT_EQ(r.clip(), picture.bounds());
    r.fillRect(Rect{-10, -10, 100, 100}, kWhite);
    EXPECT_EQ(r.getPixel(5, 3), kWhite);
    EXPECT_EQ(r.getPixel(6, 3), 0);  // outside the target
    EXPECT_EQ(back.pixel(0, 0), 0);
    // Null returns to the surface the rasterizer was created with.
    r.setRenderTarget(nullptr);
    EXPECT_EQ(&r.renderTarget(), &back);
    // The clip set at the start is not brought back; the whole surface is open again.
    EXPECT_EQ(r.clip(), back.bounds());
    r.blit(10, 10, picture);
    // The picture drawn into above now serves as a source: its last pixel (5, 3) lands at (15,
    // 13), and column 16 is already past its width.
    EXPECT_EQ(back.pixel(15, 13), kWhite);
    EXPECT_EQ(back.pixel(16, 13), 0);
    EXPECT_EQ(r.getPixel(15, 13), kWhite);
}

// Returns one fixed colour and counts its calls, so a test can see both where shading took effect
// and how many pixels went through it.
class ConstantShader : public PixelShader {
  public:
    Pixel shade(Pixel) override {
        ++calls;
        return 0x07E0;
    }
    int calls = 0;
};

TEST(RasterizerShader, AppliesToBlitsUntilReset) {
    Surface picture(3, 3);
    picture.fill(0x1111);
    picture.setPixel(1, 1, kMagenta);
    picture.setColorKey(kMagenta);
    Surface target(12, 4);
    Rasterizer r(target);
    ConstantShader shader;
    r.setPixelShader(&shader);
    EXPECT_EQ(r.pixelShader(), &shader);
    r.blit(0, 0, picture);
    EXPECT_EQ(shader.calls, 8);  // the keyed pixel is skipped before shading
    EXPECT_EQ(target.pixel(0, 0), 0x07E0);
    EXPECT_EQ(target.pixel(1, 1), 0);
    r.blitStretched(Rect{3, 0, 6, 3}, picture);
    EXPECT_EQ(target.pixel(3, 0), 0x07E0);
    r.setBlending(128);
    r.blit(6, 0, picture);
    // The shaded colour is what gets blended, not the picture's 0x1111.
    EXPECT_EQ(target.pixel(6, 0), Rasterizer::blend(0x07E0, 0, 128));
    r.setBlending(255);
    r.resetPixelShader();
    EXPECT_EQ(r.pixelShader(), nullptr);
    r.blit(9, 0, picture);
    // Once reset, the picture's own colour arrives unchanged.
    EXPECT_EQ(target.pixel(9, 0), 0x1111);
}

}  // namespace
}  // namespace zindara
