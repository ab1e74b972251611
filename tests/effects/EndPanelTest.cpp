// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "board/EndPanel.h"
#include "tests/effects/EffectsTestSupport.h"

namespace zindara {
namespace {

using testing::fixRandom;
using testing::Screen;
using testing::solidPicture;
using testing::SoundRig;

// Follows the sign shown at the end of a level: it is cut into pieces that fall into place, rests
// whole, and bursts on a tap. The calls go in the order setPanel, shatter, then one drawPanel per
// frame, which moves the pieces, the banner and the zoomed picture as well as drawing them. A tap
// counts once landed() is true, and done() follows when the burst has run out. A missing sign goes
// straight to done. Signs filled with the key colour stay invisible, so the banner or the zoom can
// be watched alone.
constexpr Pixel kSignColor = 0x07E0;
constexpr int kPopWave = 169;   // effect 15
constexpr int kLandWave = 170;  // effect 16

// Expected layout for a sign 140 pixels wide. Ten-pixel pieces give 14 columns, so height 150
// makes 14 x 15 = 210 pieces and height 140 makes 14 x 14 = 196. The top is placed so that the
// middle falls on row 110: 110 - 75 = 35 and 110 - 70 = 40.
struct SignCase {
    const char* name;
    int height;
    int pieces;
    int panelY;
};

class EndPanelSigns : public ::testing::TestWithParam<SignCase> {};

TEST_P(EndPanelSigns, CentredAndCutIntoTenPixelPieces) {
    const SignCase& c = GetParam();
    Screen screen;
    EndPanel panel(screen.rasterizer, kMagenta, nullptr);
    panel.setPanel(solidPicture(140, c.height, kSignColor));
    // Centred across the 240-pixel screen: (240 - 140) / 2 = 50.
    EXPECT_EQ(panel.panelX(), 50);
    EXPECT_EQ(panel.panelY(), c.panelY);
    panel.shatter(10);
    EXPECT_EQ(panel.pieceCount(), c.pieces);
    panel.shatter(10);  // once only
    EXPECT_EQ(panel.pieceCount(), c.pieces);
    EXPECT_FALSE(panel.done());
}

INSTANTIATE_TEST_SUITE_P(Signs, EndPanelSigns,
                         ::testing::Values(SignCase{"win", 150, 210, 35},
                                           SignCase{"lose", 140, 196, 40}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EndPanel, MissingSignIsDoneAtOnceAndDrawsNothing) {
    Screen screen;
    screen.clear();
    EndPanel panel(screen.rasterizer, kMagenta, nullptr);
    EXPECT_FALSE(panel.done());  // an empty panel is not done before the level ends
    // From here the panel counts as done, and the shatter, banner and zoom calls that follow must
    // not bring it back to life.
    panel.setPanel(std::unique_ptr<Surface>());
    panel.shatter(10);
    panel.setBanner(solidPicture(960, 146, kWhite), 8);
    panel.setZoom(solidPicture(64, 64, kWhite));
    EXPECT_TRUE(panel.done());
    EXPECT_EQ(panel.pieceCount(), 0);
    for (int i = 0; i < 10; ++i) {
        panel.drawPanel(screen.rasterizer);
        // Drawing and tapping stay harmless without a sign, so a caller need not ask first whether
        // one was loaded.
        panel.tapPanel();
    }
    EXPECT_TRUE(screen.allBlack());
}

TEST(EndPanel, UnknownSignPictureIdIsDoneAtOnce) {
    Screen screen;
    EndPanel panel(screen.rasterizer, kMagenta, nullptr);
    // A number without a picture ends like an empty picture pointer: the panel is done and nobody
    // has to wait for a tap.
    panel.setPanel(-12345);
    EXPECT_TRUE(panel.done());
}

TEST(EndPanel, TapsWhilePiecesFallDoNothingThenTheFirstTapBursts) {
    fixRandom();
    Screen screen;
    EndPanel panel(screen.rasterizer, kMagenta, nullptr);
    panel.setPanel(solidPicture(140, 140, kSignColor));
    panel.shatter(10);
    // Pieces come from far above: the first hundred frames all fall.
    for (int i = 0; i < 100; ++i) {
        panel.drawPanel(screen.rasterizer);
        panel.tapPanel();
    }
    int frames = 0;
    // The limit turns a panel that never lands into a failed assertion below instead of an endless
    // loop.
    while (!panel.landed() && frames < 1000) {
        // The tap comes before the draw, so it hits a panel whose pieces are still falling; it
        // must neither land them early nor be kept for later.
        panel.tapPanel();
        EXPECT_FALSE(panel.landed());
        panel.drawPanel(screen.rasterizer);
        ++frames;
    }
    ASSERT_TRUE(panel.landed());
    // Cleared first, because the falling pieces have left their pixels on the screen and could
    // fill gaps in the sign.
    screen.clear();
    panel.drawPanel(screen.rasterizer);
    bool assembled = true;
    // The whole 140 x 140 square at (50, 40) must be filled, so one piece missing or out of place
    // makes the flag false.
    for (int y = 0; y < 140; ++y) {
        for (int x = 0; x < 140; ++x) {
            assembled = assembled && screen.at(50 + x, 40 + y) == kSignColor;
        }
    }
    ASSERT_TRUE(assembled);
    // Every earlier tap was refused: the panel is whole and stays whole.
    for (int i = 0; i < 5; ++i) {
        screen.clear();
        panel.drawPanel(screen.rasterizer);
    }
    EXPECT_EQ(screen.at(50, 40), kSignColor);
    EXPECT_FALSE(panel.done());

    panel.tapPanel();
    panel.tapPanel();  // a second tap changes nothing
    int burstFrames = 0;
    while (!panel.done() && burstFrames < 100) {
        panel.drawPanel(screen.rasterizer);
        ++burstFrames;
    }
    // The 196th piece to land starts at -392 and is done once past 50, after 45 steps of 10;
    // the panel notices one frame later.
    EXPECT_EQ(burstFrames, 46);
    screen.clear();
    panel.drawPanel(screen.rasterizer);
    EXPECT_TRUE(screen.allBlack());
}

TEST(EndPanel, LandingAndBurstSounds) {
    SoundRig rig;
    ZINDARA_REQUIRE_SOUND(rig);
    fixRandom();
    Screen screen;
    EndPanel panel(screen.rasterizer, kMagenta, rig.bank.get());
    panel.setPanel(solidPicture(140, 150, kSignColor));
    panel.shatter(10);
    // Long enough for all 210 pieces to land, each with one landing sound. Extra frames change
    // nothing, since a landed sign waits for a tap.
    for (int i = 0; i < 400; ++i) {
        panel.drawPanel(screen.rasterizer);
    }
    EXPECT_EQ(rig.count(kLandWave), 210);
    EXPECT_EQ(rig.count(kPopWave), 0);
    // Drops the landing sounds, so the first entry of popsPerFrame holds just the first frame
    // after the tap.
    rig.clear();
    panel.tapPanel();
    int frames = 0;
    std::vector<int> popsPerFrame;
    while (!panel.done() && frames < 100) {
        panel.drawPanel(screen.rasterizer);
        popsPerFrame.push_back(rig.count(kPopWave));
        rig.clear();
        ++frames;
    }
    // The 210th piece starts at -420 and needs 48 steps of 10 to get past 50 (47 steps end exactly
    // on 50); the panel notices one frame later, which makes 49.
    EXPECT_EQ(frames, 49);
    // Landing order: delays -2, -4, ...; five pieces reach their first popping frame per frame,
    // and the one of each five whose delay is a multiple of -10 pops silently.
    ASSERT_GE(popsPerFrame.size(), 3u);
    EXPECT_EQ(popsPerFrame[0], 0);  // e = -2 .. -10: drawn in place
    EXPECT_EQ(popsPerFrame[1], 4);  // e = 8, 6, 4, 2 sound; the one at -10 reached 0
    int total = 0;
    for (int n : popsPerFrame) {
        total += n;
    }
    // Delays go in twos, so every fifth one is a multiple of 10: 210 / 5 = 42 pieces stay silent
    // and 168 sound.
    EXPECT_EQ(total, 210 - 42);
    EXPECT_EQ(rig.count(kLandWave), 0);
}

TEST(EndPanel, BannerRisesToItsRestAndAnimatesEveryFourthFrame) {
    Screen screen;
    EndPanel panel(screen.rasterizer, kMagenta, nullptr);
    panel.setPanel(solidPicture(140, 150, kMagenta));  // invisible sign
    panel.shatter(10);
    // Eight frames of 120 pixels, each in its own colour, so one pixel of the banner tells which
    // frame is showing.
    panel.setBanner(testing::framedPicture(120, 146, 8, 1), 8);
    EXPECT_EQ(panel.bannerY(), 720);
    std::vector<int> framesShown;
    for (int i = 1; i <= 450; ++i) {
        screen.clear();
        panel.drawPanel(screen.rasterizer);
        ASSERT_GE(panel.bannerY(), 176);
        // The banner rises 4 pixels a draw, and (720 - 176) / 4 = 136 draws bring it to its rest.
        if (i == 136) {
            EXPECT_EQ(panel.bannerY(), 176);
        }
        // Sampling starts once the banner rests, when the point (70, 250) lies inside it and no
        // longer depends on the rise.
        if (i > 136) {
            int shown = -1;
            for (int f = 0; f < 8; ++f) {
                if (screen.at(70, 250) == testing::frameColor(f)) {
                    shown = f;
                }
            }
            framesShown.push_back(shown);
        }
    }
    EXPECT_EQ(panel.bannerY(), 176);
    // Frame 1 first shows in frame 204 (51 steps of 4 frames from -50), then 2..7 follow every
    // fourth frame and the pause on frame 0 starts again.
    auto shownAt = [&](int frame) { return framesShown[static_cast<std::size_t>(frame - 137)]; };
    EXPECT_EQ(shownAt(203), 0);
    EXPECT_EQ(shownAt(204), 1);
    EXPECT_EQ(shownAt(207), 1);
    EXPECT_EQ(shownAt(208), 2);
    EXPECT_EQ(shownAt(231), 7);
    EXPECT_EQ(shownAt(232), 0);
    // A full round is 58 steps, from -50 to 7, or 232 draws. Frame 1 therefore returns at 204 +
    // 232 = 436, and 435 is the last draw of the pause.
    EXPECT_EQ(shownAt(435), 0);
    EXPECT_EQ(shownAt(436), 1);
}

TEST(EndPanel, SkullZoomsFortyFramesFromTheCentre) {
    Screen screen;
    EndPanel panel(screen.rasterizer, kMagenta, nullptr);
    panel.setPanel(solidPicture(140, 140, kMagenta));
    panel.shatter(10);
    panel.setZoom(solidPicture(32, 32, kWhite));
    screen.clear();
    panel.drawPanel(screen.rasterizer);
    // The zoom grows by 6 a draw and is half the side of the square: 6 gives 12 x 12, columns 114
    // to 125 and rows 154 to 165.
    EXPECT_EQ(panel.zoom(), 6);
    // 12 x 12 around (120, 160), faint.
    EXPECT_NE(screen.at(114, 154), kBlack);
    EXPECT_NE(screen.at(125, 165), kBlack);
    EXPECT_EQ(screen.at(113, 160), kBlack);
    EXPECT_EQ(screen.at(126, 160), kBlack);
    // The faint drawing must put the blending back to full, or whatever is drawn next would come
    // out faint too.
    EXPECT_EQ(screen.rasterizer.blending(), 255);
    for (int i = 2; i <= 40; ++i) {
        panel.drawPanel(screen.rasterizer);
    }
    // Forty draws of 6 make 240. The next draw leaves the value there and shows nothing, so the
    // picture vanishes at full size.
    EXPECT_EQ(panel.zoom(), 240);
    screen.clear();
    panel.drawPanel(screen.rasterizer);
    EXPECT_EQ(panel.zoom(), 240);
    EXPECT_TRUE(screen.allBlack());
}

TEST(EndPanel, NothingIsDrawnBeforeTheSignIsShattered) {
    Screen screen;
    screen.clear();
    EndPanel panel(screen.rasterizer, kMagenta, nullptr);
    panel.setPanel(solidPicture(140, 150, kSignColor));
    panel.setBanner(solidPicture(960, 146, kWhite), 8);
    // A tap before shatter is ignored too: the panel neither bursts nor becomes done.
    panel.tapPanel();
    panel.drawPanel(screen.rasterizer);
    EXPECT_TRUE(screen.allBlack());
    EXPECT_FALSE(panel.done());
}

}  // namespace
}  // namespace zindara
