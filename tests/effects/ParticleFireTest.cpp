// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "board/ParticleFire.h"
#include "tests/effects/EffectsTestSupport.h"

namespace zindara {
namespace {

using testing::fixRandom;
using testing::Screen;

TEST(ParticleFire, ColourRampRunsWhiteYellowRedBlackAndRedToBlackAgain) {
    ParticleFire fire;
    struct Entry {
        int index;
        int r, g, b;
    } entries[] = {
        {0, 255, 255, 252}, {63, 255, 255, 0}, {64, 255, 252, 0}, {127, 255, 0, 0},
        {128, 252, 0, 0},   {191, 0, 0, 0},    {192, 252, 0, 0},  {255, 0, 0, 0},
        {100, 255, 108, 0}, {160, 124, 0, 0},
    };
    for (const Entry& e : entries) {
        EXPECT_EQ(fire.rampColor(e.index), rgb565(e.r, e.g, e.b)) << "index " << e.index;
    }
}

TEST(ParticleFire, SparksAddUpAndLiveTwentyTwoFrames) {
    fixRandom();
    Screen screen;
    ParticleFire fire;
    fire.addSparks(100, 100, 40);
    fire.addSparks(50, 60, 80);
    EXPECT_EQ(fire.sparkCount(), 120u);
    for (int frame = 1; frame <= 22; ++frame) {
        fire.drawSparks(screen.rasterizer);
    }
    EXPECT_EQ(fire.sparkCount(), 120u);
    screen.clear();
    fire.drawSparks(screen.rasterizer);
    EXPECT_EQ(fire.sparkCount(), 0u);
    EXPECT_TRUE(screen.allBlack());
    EXPECT_EQ(screen.rasterizer.blending(), 255);
}

TEST(ParticleFire, SparksStartWhiteAroundTheirPointAndDriftSlowly) {
    fixRandom(7);
    Screen screen;
    screen.clear();
    ParticleFire fire;
    fire.addSparks(120, 150, 5);  // one of each direction
    fire.drawSparks(screen.rasterizer);
    const Pixel white = rgb565(255, 255, 252);
    // The spark that starts on the point covers it, the others two pixels to each side.
    EXPECT_EQ(screen.at(120, 150), white);
    EXPECT_EQ(screen.at(119, 149), white);
    EXPECT_EQ(screen.at(117, 150), white);  // left one: (118 - 1, 150 - 1) .. (119, 151)
    EXPECT_EQ(screen.at(122, 150), white);  // right one
    EXPECT_EQ(screen.at(120, 148), white);  // upper one
    EXPECT_EQ(screen.at(120, 152), white);  // lower one
    for (int frame = 2; frame <= 22; ++frame) {
        fire.drawSparks(screen.rasterizer);
    }
    // At most 0.6 pixels a frame: after 21 steps nothing has gone 16 pixels away.
    for (int y = 0; y < 320; ++y) {
        for (int x = 0; x < 240; ++x) {
            if (screen.at(x, y) != kBlack) {
                ASSERT_LE(std::abs(x - 120), 16);
                ASSERT_LE(std::abs(y - 150), 16);
            }
        }
    }
}

}  // namespace
}  // namespace zindara
