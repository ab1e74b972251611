// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "FrontEndFixture.h"

namespace zindara::test {
namespace {

constexpr int kSunset[8] = {174, 175, 177, 178, 179, 180, 181, 182};

Pixel colour(int id) {
    return SyntheticPictures::colourOf(id);
}
Pixel over(Pixel src, Pixel dst, int opacity) {
    return Rasterizer::blend(src, dst, opacity);
}

class TitleSequenceTest : public FrontEndTest {
  protected:
    // What the top-left pixel of the screen shows at each tick of the opening and the fade to
    // the menu, with the sea showing `sea`; nothing else is drawn there.
    static Pixel expectedCorner(int tick, Pixel sea) {
        const Pixel splash = colour(183);
        if (tick >= 2 && tick <= 49) {
            return over(kBlack, splash, 255 - 5 * (tick - 1));
        }
        if (tick >= 50 && tick <= 90) {
            return over(kBlack, splash, 255 - 5 * 48);  // kept from tick 49
        }
        if (tick >= 91 && tick <= 141) {
            return over(kBlack, splash, 5 * (tick - 90));
        }
        if (tick <= 191) {
            return over(kBlack, sea, 255 - 5 * (tick - 142));
        }
        if (tick >= 341 && tick <= 559) {
            return colour(184);
        }
        if (tick >= 560 && tick <= 574) {
            return over(colour(184), sea, 241 - 15 * (tick - 560));
        }
        if (tick >= 576 && tick <= 589) {
            return over(colour(279), sea, 15 * (tick - 575));
        }
        if (tick >= 590) {
            return colour(279);
        }
        return sea;  // 192 to 242 and 575; 243 to 340 burn in from the top
    }
};

TEST_F(TitleSequenceTest, TheSplashSeaTitleAndPageFadeAsTheTicksSay) {
    std::set<int> ids = {183, 184, 279};
    ids.insert(std::begin(kSunset), std::end(kSunset));
    build(0, ids);
    int seaFrames = 0;
    for (int tick = 1; tick <= 591; ++tick) {
        if (tick == 542) {
            tapButton(0);
            ASSERT_EQ(fe_->tick, 560);
            tick = 561;  // the next frame
        }
        frame();
        ASSERT_EQ(fe_->tick, tick);
        // The sea shows its next picture every frame, whatever the tick does.
        const Pixel sea = colour(kSunset[seaFrames % 8]);
        if (tick >= 142) {
            ++seaFrames;
        }
        if (tick >= 243 && tick <= 340) {
            continue;  // without the flame strip the burn-in draws only the sea
        }
        if (tick > 1) {
            EXPECT_EQ(display_.backBuffer().pixel(0, 0), expectedCorner(tick, sea))
                << "tick " << tick;
        }
    }
}

TEST_F(TitleSequenceTest, APressDuringTheSplashGoesStraightToTheWholeTitle) {
    std::set<int> ids = {183, 184, 279, 213};
    ids.insert(std::begin(kSunset), std::end(kSunset));
    build(0, ids);
    runUntilTick(60);
    tap(100, 100);
    frame();
    EXPECT_EQ(fe_->tick, 540);
    EXPECT_EQ(display_.backBuffer().pixel(0, 0), colour(184));
    EXPECT_EQ(display_.backBuffer().pixel(150, 220), colour(213));  // the pirate
    EXPECT_EQ(fe_->pirateIdle(), 254);
}

TEST_F(TitleSequenceTest, TheTitleBurnsInFromTheTopBehindABandOfFlames) {
    build(0, {184, 193});
    const TitleEdges& edges = fe_->titleEdges();
    EXPECT_EQ(edges.left[10], 1);  // the synthetic title is opaque everywhere
    EXPECT_EQ(edges.right[10], 239);
    runUntilTick(242);
    const Surface& screen = display_.backBuffer();
    for (int k = 1; k <= 70; ++k) {
        frame();
        EXPECT_EQ(fe_->burnRow(), k);
        const int line = 5 * k;
        if (k < 64) {
            // The flames end at the uncovering line and cover the 20 rows above it.
            EXPECT_EQ(screen.pixel(100, line - 1), colour(193)) << k;
            if (line - 20 >= 0) {
                EXPECT_EQ(screen.pixel(100, line - 20), colour(193)) << k;
            }
            if (line - 21 >= 0) {
                EXPECT_EQ(screen.pixel(100, line - 21), colour(184)) << k;
            }
            EXPECT_EQ(screen.pixel(0, line - 1), colour(184)) << k;  // left of the band
        } else {
            EXPECT_EQ(screen.pixel(100, 319), colour(184)) << k;
        }
    }
}

TEST_F(TitleSequenceTest, ThePirateRestsThenOpensHisChestFourFramesAPicture) {
    build(0);
    runUntilTick(541);  // the title holds at 541 and the pirate keeps animating
    EXPECT_EQ(fe_->pirateIdle(), 255 - (541 - 390));
    while (fe_->pirateIdle() > 0) {
        frame();
    }
    clearSounds();
    std::vector<int> frames;
    for (int i = 0; i < 4 * 12 + 2; ++i) {
        frame();
        frames.push_back(fe_->pirateFrame());
    }
    std::vector<int> expected;
    for (int picture = 0; picture <= 11; ++picture) {
        for (int i = 0; i < 4; ++i) {
            expected.push_back(picture);
        }
    }
    expected.erase(expected.begin());  // the first frame after the rest already counts
    expected.push_back(0);
    expected.push_back(0);
    expected.push_back(0);
    EXPECT_EQ(frames, expected);
    EXPECT_EQ(fe_->pirateIdle(), 253);
    EXPECT_EQ(plays(314), 1);
    EXPECT_EQ(plays(243), 1);
}

}  // namespace
}  // namespace zindara::test
