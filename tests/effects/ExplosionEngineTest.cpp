// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "board/ExplosionEngine.h"
#include "tests/effects/EffectsTestSupport.h"

namespace zindara {
namespace {

using testing::fixRandom;
using testing::Screen;
using testing::SoundRig;

// Seven items, each slot of its own colour.
std::unique_ptr<Surface> itemStrip() {
    // One column of seven rows, so item i is the 28-pixel row i and shows as frameColor(i).
    return testing::framedPicture(28, 28, 1, 7);
}

TEST(ExplosionEngine, ABurstThrowsSixteenPiecesOfTheItemFromItsSlot) {
    fixRandom();
    Screen screen;
    screen.clear();
    auto strip = itemStrip();
    ExplosionEngine engine(strip.get());
    // The arguments are the item, the column, the row and the sound bank; null means no sound.
    // Item 3 at column 2, row 4 must appear at (65, 122).
    engine.burstItem(3, 2, 4, nullptr);
    EXPECT_EQ(engine.fragmentCount(), 16);
    engine.drawFragments(screen.rasterizer);
    // The first frame shows the item whole in its slot, cut from its own row of the strip.
    const int x = 9 + 28 * 2;
    const int y = 10 + 28 * 4;
    for (int j = 0; j < 28; ++j) {
        for (int i = 0; i < 28; ++i) {
            ASSERT_EQ(screen.at(x + i, y + j), testing::frameColor(3)) << i << "," << j;
        }
    }
    EXPECT_EQ(screen.at(x - 1, y), kBlack);
    EXPECT_EQ(screen.at(x + 28, y + 27), kBlack);
    // Fragments fade as they age, so the blending has to be back at full once they are drawn.
    EXPECT_EQ(screen.rasterizer.blending(), 255);
}

TEST(ExplosionEngine, PiecesFlyDiagonallyAtTwoToFourPixelsAFrame) {
    fixRandom(99);
    Screen screen;
    // All items are white here, so any pixel that is not black belongs to a fragment, however
    // faint it is.
    auto strip = testing::solidPicture(28, 196, kWhite);
    ExplosionEngine engine(strip.get());
    engine.burstItem(0, 3, 3, nullptr);
    // The first draw shows the pieces unmoved. It is wiped so that the second shows just the moved
    // ones.
    engine.drawFragments(screen.rasterizer);
    screen.clear();
    engine.drawFragments(screen.rasterizer);  // moved once, alpha 245
    // No piece moved more than 4 pixels on either axis.
    const int x = 9 + 28 * 3;
    const int y = 10 + 28 * 3;
    for (int py = 0; py < 320; ++py) {
        for (int px = 0; px < 240; ++px) {
            if (screen.at(px, py) != kBlack) {
                // For slot (3, 3), which starts at (93, 94), a reach of 4 pixels allows columns 89
                // to 124 and rows 90 to 125.
                ASSERT_GE(px, x - 4);
                ASSERT_LT(px, x + 28 + 4);
                ASSERT_GE(py, y - 4);
                ASSERT_LT(py, y + 28 + 4);
            }
        }
    }
}

TEST(ExplosionEngine, FragmentsLiveTwentySixVisibleFrames) {
    fixRandom();
    Screen screen;
    auto strip = itemStrip();
    ExplosionEngine engine(strip.get());
    engine.burstItem(0, 0, 0, nullptr);
    // Two bursts in different slots add up to 32 fragments; having started together, they also
    // disappear in the same draw.
    engine.burstItem(6, 7, 7, nullptr);
    EXPECT_EQ(engine.fragmentCount(), 32);
    // Alpha falls by 10 a draw from 255: the second draw has 245 and the 26th has 5, the last that
    // can show.
    for (int frame = 1; frame <= 26; ++frame) {
        engine.drawFragments(screen.rasterizer);
    }
    EXPECT_EQ(engine.fragmentCount(), 32);
    screen.clear();
    engine.drawFragments(screen.rasterizer);  // alpha 0: nothing shows, then they go
    EXPECT_EQ(engine.fragmentCount(), 0);
    EXPECT_TRUE(screen.allBlack());
}

TEST(ExplosionEngine, WithoutAnItemStripFragmentsStillRunOut) {
    fixRandom();
    Screen screen;
    screen.clear();
    ExplosionEngine engine(nullptr);
    engine.burstItem(2, 1, 1, nullptr);
    EXPECT_EQ(engine.fragmentCount(), 16);
    // Without a strip there is nothing to draw, but the fragments must still age: 26 draws, and a
    // 27th that removes them.
    for (int frame = 1; frame <= 27; ++frame) {
        engine.drawFragments(screen.rasterizer);
    }
    EXPECT_EQ(engine.fragmentCount(), 0);
    EXPECT_TRUE(screen.allBlack());
}

TEST(ExplosionEngine, ABurstSoundsOneExplosion) {
    SoundRig rig;
    ZINDARA_REQUIRE_SOUND(rig);
    fixRandom();
    ExplosionEngine engine(nullptr);
    engine.burstItem(1, 0, 0, rig.bank.get());
    auto played = rig.played();
    // Checked before played[0] is read. The burst itself makes the sound, with no draw needed, and
    // makes it once, not once for each of the sixteen pieces.
    ASSERT_EQ(played.size(), 1u);
    EXPECT_GE(played[0], 267);
    EXPECT_LE(played[0], 271);
}

}  // namespace
}  // namespace zindara
