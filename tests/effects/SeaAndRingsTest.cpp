// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "board/GameFloor.h"
#include "board/RingEffect.h"
#include "board/Sea.h"
#include "tests/effects/EffectsTestSupport.h"

namespace zindara {
namespace {

using testing::frameColor;
using testing::Screen;

// Checks the animated sea and the shrinking rings by drawing them into an off-screen buffer and
// reading pixels. Each draw call also advances the animation, so the number of calls is the clock
// in these tests. The sea is tried alone, hidden or without a picture, and beneath a floor that
// covers part of it. The rings are followed from their first draw to the one that removes them.
TEST(Sea, ANewFrameEveryThirdFrameWrappingAtThirteen) {
    Screen screen;
    Sea sea(testing::framedPicture(224, 224, 13, 1), 224, 9, 10, 2);
    EXPECT_EQ(sea.frameCount(), 13);
    std::vector<int> shown;
    // 42 calls are one full cycle of 13 x 3 = 39 and three more, so calls 39 to 41 must show frame
    // 0 again.
    for (int i = 0; i < 42; ++i) {
        screen.clear();
        sea.drawSea(screen.rasterizer);
        int f = -1;
        for (int k = 0; k < 13; ++k) {
            // These are opposite corners of the 224-pixel square at (9, 10): 9 + 223 = 232 and 10
            // + 223 = 233. If they do not both match a frame's colour, f stays -1 and the
            // comparison below fails.
            if (screen.at(9, 10) == frameColor(k) && screen.at(232, 233) == frameColor(k)) {
                f = k;
            }
        }
        shown.push_back(f);
    }
    for (int i = 0; i < 42; ++i) {
        EXPECT_EQ(shown[static_cast<std::size_t>(i)], (i / 3) % 13) << "frame " << i;
    }
    // Columns 8 and 233 lie just outside the square, which spans 9 to 232, so the sea must not
    // spill over its sides.
    EXPECT_EQ(screen.at(8, 10), kBlack);
    EXPECT_EQ(screen.at(233, 10), kBlack);
}

TEST(Sea, InvisibleOrMissingItDrawsNothing) {
    Screen screen;
    screen.clear();
    Sea hidden(testing::framedPicture(224, 224, 13, 1), 224, 9, 10, 2);
    hidden.visible = 0;
    Sea missing(std::unique_ptr<Surface>(), 224, 9, 10, 2);
    Sea unknown(screen.rasterizer, -777, 224, 9, 10, 2, kMagenta);
    for (int i = 0; i < 5; ++i) {
        hidden.drawSea(screen.rasterizer);
        missing.drawSea(screen.rasterizer);
        unknown.drawSea(screen.rasterizer);
    }
    EXPECT_TRUE(screen.allBlack());
    // Five calls would have brought a visible sea to frame 1, so a hidden one does not advance.
    EXPECT_EQ(hidden.frame(), 0);
}

// Drawn only where the floor leaves it showing, the sea must give the very pixels of the whole sea
// under the floor: on a fresh floor, with hidden tiles, cracking ones, gone ones, none left.
TEST(Sea, UnderTheFloorItIsDrawnOnlyWhereItShowsWithTheSamePixels) {
    constexpr int kFloorTiles = 128;
    constexpr int kSeaPicture = 220;
    struct Case {
        const char* name;
        void (*arrange)(GameFloor&);
    };
    const Case cases[] = {
        {"fresh", [](GameFloor&) {}},
        {"some hidden",
         [](GameFloor& f) {
             f.setTileVisible(0, 0, false);
             f.setTileVisible(7, 3, false);
         }},
        {"cracking and gone",
         [](GameFloor& f) {
             // The rows come out as 0, 3, 6, 1, 4, 7, 2, 5, which removes one tile from each
             // column and each row.
             for (int i = 0; i < 8; ++i) {
                 f.removeTile(i, (i * 3) % 8);
             }
         }},
        {"all gone",
         [](GameFloor& f) {
             for (int c = 0; c < 8; ++c) {
                 for (int r = 0; r < 8; ++r) {
                     f.removeTile(c, r);
                 }
             }
         }},
    };
    for (const Case& c : cases) {
        // Drawing advances the sea and the floor, so each way of drawing needs its own pair. Both
        // pairs get the same calls in the same order and stay in step.
        Screen whole;
        Screen parts;
        GameFloor floorA(whole.rasterizer, 9, 10, 8, 8, 28, kFloorTiles, kMagenta);
        GameFloor floorB(parts.rasterizer, 9, 10, 8, 8, 28, kFloorTiles, kMagenta);
        Sea seaA(whole.rasterizer, kSeaPicture, 224, 9, 10, 2, kMagenta);
        Sea seaB(parts.rasterizer, kSeaPicture, 224, 9, 10, 2, kMagenta);
        for (int c2 = 0; c2 < 8; ++c2) {
            for (int r = 0; r < 8; ++r) {
                floorA.setTileVisible(c2, r, true);
                floorB.setTileVisible(c2, r, true);
            }
        }
        c.arrange(floorA);
        c.arrange(floorB);
        // Across sea frames and the tiles' cracking frames.
        for (int frame = 0; frame < 12; ++frame) {
            // White shows up any spot where the partial sea was left out although no tile covers
            // it: there the whole sea has painted and this one has not.
            whole.buffer.fill(kWhite);
            parts.buffer.fill(kWhite);
            seaA.drawSea(whole.rasterizer);
            floorA.drawFloor(whole.rasterizer);
            // The sea is given the floor before that floor is drawn for this frame, so it has to
            // judge what shows from the state the next call will draw.
            seaB.drawSea(parts.rasterizer, &floorB);
            floorB.drawFloor(parts.rasterizer);
            for (int y = 0; y < 320; ++y) {
                for (int x = 0; x < 240; ++x) {
                    // A fatal check stops at the first wrong pixel instead of reporting up to
                    // 76800 of them for a frame.
                    ASSERT_EQ(parts.at(x, y), whole.at(x, y))
                        << c.name << ", frame " << frame << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST(RingEffect, EightFramesOfShrinkingRingsTurningYellow) {
    Screen screen;
    RingEffect rings(screen.rasterizer);
    rings.addRing(120, 160);
    EXPECT_EQ(rings.ringCount(), 1u);
    // The radius loses 7 a frame, from 50 to 50 - 7 * 7 = 1. Blue loses 28 a frame in the check
    // below, from 255 to 59, which turns white into yellow.
    const int radii[] = {50, 43, 36, 29, 22, 15, 8, 1};
    for (int frame = 0; frame < 8; ++frame) {
        screen.clear();
        rings.drawRings(screen.rasterizer);
        int r = radii[frame];
        // The innermost outline is solid, in the colour of its step.
        EXPECT_EQ(screen.at(120 + r, 160), rgb565(255, 255, 255 - 4 * 7 * frame)) << frame;
        EXPECT_EQ(screen.at(120 + r - 1, 160), kBlack);
        // The outermost one, 30 pixels further out, is faint.
        Pixel outer = screen.at(120 + r + 30, 160);
        EXPECT_NE(outer, kBlack);
        // The low five bits of an RGB565 pixel are blue, so this asks for less than full blue.
        EXPECT_LT(outer & 0x1F, 0x1F);
        // The eighth draw both shows the ring for the last time and removes it.
        EXPECT_EQ(rings.ringCount(), frame < 7 ? 1u : 0u);
    }
    EXPECT_EQ(screen.rasterizer.blending(), 255);
    screen.clear();
    rings.drawRings(screen.rasterizer);
    EXPECT_TRUE(screen.allBlack());
}

TEST(RingEffect, NewestRingsAreKeptWithTheOlderOnes) {
    Screen screen;
    RingEffect rings(screen.rasterizer);
    rings.addRing(50, 50);
    for (int i = 0; i < 4; ++i) {
        rings.drawRings(screen.rasterizer);
    }
    rings.addRing(150, 200);
    EXPECT_EQ(rings.ringCount(), 2u);
    // The first ring reaches its eighth draw here and goes, while the second has had four and
    // stays. Four more draws finish that one, so each ring keeps its own age.
    for (int i = 0; i < 4; ++i) {
        rings.drawRings(screen.rasterizer);
    }
    EXPECT_EQ(rings.ringCount(), 1u);
    for (int i = 0; i < 4; ++i) {
        rings.drawRings(screen.rasterizer);
    }
    EXPECT_EQ(rings.ringCount(), 0u);
}

}  // namespace
}  // namespace zindara
