// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "board/Coins.h"
#include "tests/effects/EffectsTestSupport.h"

namespace zindara {
namespace {

using testing::fixRandom;
using testing::Screen;
using testing::solidPicture;
using testing::SoundRig;

// Flies coins between a start point and the chest at (200, 280) and watches them through the
// pixels they leave on the screen. One drawCoins call is one frame: it draws and also moves the
// coins, turns the chest and lets the shower add coins, so the tests count calls as time. Tests
// that look for a coin clear the screen before each draw, because a coin left over from the last
// frame would be found instead. Null pictures or a null sound bank leave out the part a test does
// not watch.
constexpr Pixel kCoinColor = 0xFFE0;

// Coins of one colour; a chest whose frames are invisible, so the coins can be watched.
Coins makeCoins(SoundBank* sounds = nullptr) {
    // The sizes hold whole frames: 364 x 140 is 13 columns by 5 rows of 28-pixel coins, and 650 x
    // 62 is 13 chest frames of 50. The chest is filled with the key colour, so it cannot hide a
    // coin or be taken for one.
    return Coins(solidPicture(364, 140, kCoinColor), solidPicture(650, 62, kMagenta), 28, 200, 280,
                 sounds);
}

// The top-left corner of the coin on the screen, or (-1, -1).
std::pair<int, int> coinAt(const Screen& screen) {
    // Rows are scanned from the top and each row from the left, so the first hit is the top-left
    // corner. This holds while a single coin is on the screen and its square is filled solid.
    for (int y = 0; y < 320; ++y) {
        for (int x = 0; x < 240; ++x) {
            if (screen.at(x, y) == kCoinColor) {
                return {x, y};
            }
        }
    }
    return {-1, -1};
}

TEST(Coins, AnIncomingCoinArcsThirtyPixelsUpAndDropsIntoTheChest) {
    Screen screen;
    Coins coins = makeCoins();
    // The last argument picks the direction: false flies from the given point to the chest, true
    // flies from the chest to the point and on beyond it.
    coins.addCoin(20, 100, 4, false);
    EXPECT_EQ(coins.coinCount(), 1);
    for (int frame = 1; frame <= 28; ++frame) {
        screen.clear();
        coins.drawCoins(screen.rasterizer);
        auto [x, y] = coinAt(screen);
        // The way from 20 to 200 takes thirty frames, so a step is 6 pixels: frame 15 gives 110
        // and frame 28 gives 188. The x still matches in frame 28, so the coin is drawn once more
        // in the frame that removes it.
        EXPECT_EQ(x, 20 + 6 * frame) << frame;
        if (frame == 15) {
            EXPECT_EQ(y, 70);  // half way across, 30 pixels above the start
        }
        // It drops in once it is right of 170 and below 230 (frame 28, at 188, 238).
        EXPECT_EQ(coins.coinCount(), frame < 28 ? 1 : 0) << frame;
    }
}

TEST(Coins, AnOutgoingCoinPassesItsStartPointAfterThirtyFramesAndFallsOffTheScreen) {
    Screen screen;
    Coins coins = makeCoins();
    coins.addCoin(20, 100, 0, true);
    for (int frame = 1; frame <= 47; ++frame) {
        screen.clear();
        coins.drawCoins(screen.rasterizer);
        auto [x, y] = coinAt(screen);
        // The position is compared at both ends of the thirty-frame leg. Going left by 6 a frame
        // the coin is at 194 after one frame and at 20 after thirty; soon after that it slides
        // over the left edge, where coinAt could no longer report its true x.
        if (frame == 1) {
            EXPECT_EQ(x, 194);
            EXPECT_EQ(y, 258);
        }
        if (frame == 30) {
            EXPECT_EQ(x, 20);
            EXPECT_EQ(y, 100);
        }
        // Gone once its offset passes the screen's height.
        EXPECT_EQ(coins.coinCount(), frame < 47 ? 1 : 0) << frame;
    }
}

TEST(Coins, ACoinTurnsThroughThirteenSpinFramesEveryThirdFrame) {
    Screen screen;
    // Five rows of thirteen frames, each in its own colour, so a pixel's colour k tells both the
    // row (k / 13) and the spin frame (k % 13).
    auto picture = testing::framedPicture(28, 28, 13, 5);
    Coins coins(std::move(picture), nullptr, 28, 200, 280, nullptr);
    coins.addCoin(20, 100, 2, false);
    std::vector<int> frames;
    for (int i = 0; i < 24; ++i) {
        screen.clear();
        coins.drawCoins(screen.rasterizer);
        // Stays -1 when no coin pixel is found, which then fails the comparison below; a hit ends
        // both scanning loops through their conditions.
        int shown = -1;
        for (int y = 0; y < 320 && shown < 0; ++y) {
            for (int x = 0; x < 240 && shown < 0; ++x) {
                if (screen.at(x, y) == kBlack) {
                    continue;
                }
                for (int k = 0; k < 65; ++k) {
                    if (screen.at(x, y) == testing::frameColor(k)) {
                        shown = k;
                    }
                }
            }
        }
        frames.push_back(shown);
    }
    for (int i = 0; i < 24; ++i) {
        // The third argument of addCoin was 2, which selects the row starting at 26. Three draws
        // share a spin frame: i = 0 to 2 give 26, i = 3 gives 27 and i = 23 gives 26 + 7 = 33.
        EXPECT_EQ(frames[static_cast<std::size_t>(i)], 2 * 13 + (i / 3) % 13) << i;
    }
}

TEST(Coins, TheChestOpensGlittersWhileCoinsFlyAndClosesAfterTheLast) {
    Screen screen;
    Coins coins = makeCoins();
    coins.addCoin(20, 100, 1, false);
    std::vector<int> drawn;
    for (int i = 0; i < 40; ++i) {
        // Read before the draw, so entry i is the frame that draw number i + 1 starts from. The
        // coin drops in at i = 27 while the chest is at 6, and the glitter still runs on to 9
        // before the chest closes.
        drawn.push_back(coins.chestFrame());
        coins.drawCoins(screen.rasterizer);
    }
    // Frames 0, 1, 2 open it, 3..9 glitter, and the coin drops in during the 28th frame; the
    // chest then goes on through 10, 11 and shuts.
    std::vector<int> expected = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 3, 4,  5,  6, 7, 8, 9, 3, 4, 5,
                                 6, 7, 8, 9, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(drawn, expected);
}

// A run scored while the chest is still closing (frames 10, 11) opens it again at once.
class CoinsReopening : public ::testing::TestWithParam<int> {};

TEST_P(CoinsReopening, ACoinArrivingWhileTheChestClosesMakesItGlitterAgain) {
    const int closingFrame = GetParam();
    Screen screen;
    Coins coins = makeCoins();
    coins.addCoin(20, 100, 1, false);
    // Both conditions are needed: the coin must have dropped in, and the chest must have moved on
    // to the closing frame under test.
    while (coins.coinCount() > 0 || coins.chestFrame() != closingFrame) {
        coins.drawCoins(screen.rasterizer);
        ASSERT_LT(coins.chestFrame(), 12);
    }
    coins.addCoin(40, 100, 1, false);
    coins.drawCoins(screen.rasterizer);
    // One draw takes the chest from 10 or 11 straight to 3, without passing through the opening
    // frames 0 to 2.
    EXPECT_EQ(coins.chestFrame(), 3);
    // The new coin is still on its way during these frames, so the glitter must wrap from 9 back
    // to 3 and not go on to 10.
    for (int i = 0; i < 20; ++i) {
        coins.drawCoins(screen.rasterizer);
        ASSERT_GE(coins.chestFrame(), 3) << i;
        ASSERT_LE(coins.chestFrame(), 9) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(ClosingFrames, CoinsReopening, ::testing::Values(10, 11));

TEST(Coins, TheChestFrameAndItsFrontEdgeAreDrawnAtTheChestPoint) {
    Screen screen;
    auto chest = testing::framedPicture(50, 62, 13, 1);
    Coins coins(nullptr, std::move(chest), 28, 200, 280, nullptr);
    screen.clear();
    coins.drawCoins(screen.rasterizer);
    // The 50 x 62 frame starts 22 left of and 46 above the chest point (200, 280), so it fills
    // columns 178 to 227 and rows 234 to 295. The two black pixels lie just outside its left and
    // top edges.
    EXPECT_EQ(screen.at(178, 234), testing::frameColor(0));
    EXPECT_EQ(screen.at(227, 295), testing::frameColor(0));
    EXPECT_EQ(screen.at(177, 234), kBlack);
    EXPECT_EQ(screen.at(178, 233), kBlack);
    EXPECT_EQ(coins.chestFrame(), 0);  // shut while no coin flies
}

TEST(Coins, WithoutACoinPictureNoCoinIsAdded) {
    Screen screen;
    Coins coins(nullptr, solidPicture(650, 62, kWhite), 28, 200, 280, nullptr);
    coins.addCoin(9, 10, 0, false);
    coins.startShower();
    // A shower with a picture adds its first coin on the first draw, so fifty draws leave ample
    // time for one to appear by mistake.
    for (int i = 0; i < 50; ++i) {
        coins.drawCoins(screen.rasterizer);
    }
    EXPECT_EQ(coins.coinCount(), 0);
    EXPECT_EQ(coins.chestFrame(), 0);
}

TEST(Coins, TheShowerStartsAtOnceAndNeverStops) {
    // The gaps between shower coins are random; the fixed seed makes each run see the same ones.
    fixRandom();
    Screen screen;
    Coins coins = makeCoins();
    coins.startShower();
    coins.drawCoins(screen.rasterizer);
    EXPECT_EQ(coins.coinCount(), 1);
    int most = 0;
    for (int i = 0; i < 600; ++i) {
        coins.drawCoins(screen.rasterizer);
        most = std::max<int>(most, coins.coinCount());
        if (i > 100) {
            ASSERT_GT(coins.coinCount(), 0) << i;
        }
    }
    // A coin every 1 to 9 frames, each living about 50 frames.
    EXPECT_GT(most, 4);
    // The bounds follow from the pace: a coin every 9 frames with about 50 frames of life keeps
    // five in the air, and a coin every frame keeps about 50.
    EXPECT_LT(most, 60);
}

TEST(Coins, CoinSoundsOnTheFirstFrameOutAndOnDroppingIn) {
    SoundRig rig;
    ZINDARA_REQUIRE_SOUND(rig);
    Screen screen;
    Coins coins = makeCoins(rig.bank.get());
    // Counts the coin sounds since its last call and then clears the record, so each check below
    // covers just the draws before it.
    auto coinSounds = [&] {
        int n = 0;
        for (int id : rig.played()) {
            n += id >= 244 && id <= 248 ? 1 : 0;
        }
        rig.clear();
        return n;
    };
    coins.addCoin(20, 100, 0, true);
    coins.drawCoins(screen.rasterizer);
    EXPECT_EQ(coinSounds(), 3);  // one coin sound is three clinks
    // Sixty draws outlast the 47 frames an outgoing coin lives, so its removal lies inside this
    // silent stretch.
    for (int i = 0; i < 60; ++i) {
        coins.drawCoins(screen.rasterizer);
    }
    EXPECT_EQ(coinSounds(), 0);  // falling off the screen is silent
    coins.addCoin(20, 100, 0, false);
    // An incoming coin from (20, 100) drops in on its 28th draw, so 27 draws stop one short of the
    // sound.
    for (int i = 0; i < 27; ++i) {
        coins.drawCoins(screen.rasterizer);
    }
    EXPECT_EQ(coinSounds(), 0);
    coins.drawCoins(screen.rasterizer);
    EXPECT_EQ(coinSounds(), 3);
}

}  // namespace
}  // namespace zindara
