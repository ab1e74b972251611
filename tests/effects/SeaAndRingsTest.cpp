// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "board/RingEffect.h"
#include "board/Sea.h"
#include "tests/effects/EffectsTestSupport.h"

namespace zindara {
namespace {

using testing::frameColor;
using testing::Screen;

TEST(Sea, ANewFrameEveryThirdFrameWrappingAtThirteen) {
    Screen screen;
    Sea sea(testing::framedPicture(224, 224, 13, 1), 224, 9, 10, 2);
    EXPECT_EQ(sea.frameCount(), 13);
    std::vector<int> shown;
    for (int i = 0; i < 42; ++i) {
        screen.clear();
        sea.drawSea(screen.rasterizer);
        int f = -1;
        for (int k = 0; k < 13; ++k) {
            if (screen.at(9, 10) == frameColor(k) && screen.at(232, 233) == frameColor(k)) {
                f = k;
            }
        }
        shown.push_back(f);
    }
    for (int i = 0; i < 42; ++i) {
        EXPECT_EQ(shown[static_cast<std::size_t>(i)], (i / 3) % 13) << "frame " << i;
    }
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
    EXPECT_EQ(hidden.frame(), 0);
}

TEST(RingEffect, EightFramesOfShrinkingRingsTurningYellow) {
    Screen screen;
    RingEffect rings(screen.rasterizer);
    rings.addRing(120, 160);
    EXPECT_EQ(rings.ringCount(), 1u);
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
        EXPECT_LT(outer & 0x1F, 0x1F);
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
