// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "board/ScreenFader.h"
#include "tests/effects/EffectsTestSupport.h"

namespace zindara {
namespace {

using testing::Screen;

// Checks the wipe that blackens the screen tile by tile, by calling drawFade once per frame and
// reading pixels back. Without startFade the drawing calls leave a white screen white and fading
// stays false. A started wipe spreads from the top-left tile, and finished turns true only some
// frames after the last pixel is black. Tests that draw on white can tell an untouched tile from a
// darkened one.
TEST(ScreenFader, WithoutAStartItDrawsNothingAndNeverFinishes) {
    Screen screen;
    screen.buffer.fill(kWhite);
    ScreenFader fader(screen.rasterizer);
    for (int i = 0; i < 200; ++i) {
        fader.drawFade(screen.rasterizer);
    }
    EXPECT_FALSE(fader.finished());
    EXPECT_FALSE(fader.fading());
    EXPECT_EQ(screen.at(0, 0), kWhite);
    EXPECT_EQ(screen.at(239, 319), kWhite);
}

TEST(ScreenFader, FortyEightTilesDarkenFromTheTopLeftAndFinishInFrame51) {
    Screen screen;
    screen.buffer.fill(kWhite);
    ScreenFader fader(screen.rasterizer);
    fader.startFade(40);
    EXPECT_EQ(fader.tileCount(), 48u);
    int finishedIn = 0;
    // The loop ends on the first finished frame. The cap of 60 keeps a wipe that does not end from
    // hanging the test, and finishedIn then stays 0.
    for (int frame = 1; frame <= 60 && finishedIn == 0; ++frame) {
        fader.drawFade(screen.rasterizer);
        EXPECT_EQ(screen.rasterizer.blending(), 255);
        if (frame == 1) {
            EXPECT_EQ(screen.at(0, 0), kWhite);   // the first tile starts at alpha 0
            EXPECT_EQ(screen.at(0, 40), kWhite);  // the second at -15
        }
        if (frame == 10) {
            EXPECT_NE(screen.at(0, 0), kWhite);
            EXPECT_EQ(screen.at(239, 319), kWhite);  // the last tile waits 47 frames
        }
        if (frame == 48) {
            EXPECT_TRUE(screen.allBlack());
        }
        if (fader.finished()) {
            finishedIn = frame;
        }
    }
    EXPECT_EQ(finishedIn, 51);
}

TEST(ScreenFader, ASecondStartDoesNotRestartTheWipe) {
    Screen screen;
    ScreenFader fader(screen.rasterizer);
    fader.startFade(40);
    int finishedIn = 0;
    for (int frame = 1; frame <= 60 && finishedIn == 0; ++frame) {
        if (frame == 20 || frame == 50) {
            fader.startFade(40);
            // Size 16 would need 15 x 20 = 300 tiles, so a count still at 48 shows that this start
            // was ignored too.
            fader.startFade(16);
        }
        fader.drawFade(screen.rasterizer);
        if (fader.finished()) {
            finishedIn = frame;
        }
    }
    EXPECT_EQ(finishedIn, 51);
    EXPECT_EQ(fader.tileCount(), 48u);
}

TEST(ScreenFader, TilesAtTheEdgesAreCutToTheScreen) {
    Screen screen;
    screen.buffer.fill(kWhite);
    ScreenFader fader(screen.rasterizer);
    fader.startFade(50);  // 5 columns x 7 rows, the last ones cut
    // The fifth column starts at x 200 with 40 pixels left, the seventh row at y 300 with 20.
    EXPECT_EQ(fader.tileCount(), 35u);
    for (int i = 0; i < 60; ++i) {
        fader.drawFade(screen.rasterizer);
    }
    EXPECT_TRUE(screen.allBlack());
}

TEST(ScreenFader, AZeroTileSizeStartsNothing) {
    Screen screen;
    ScreenFader fader(screen.rasterizer);
    fader.startFade(0);
    fader.startFade(-5);
    EXPECT_FALSE(fader.fading());
    // The refused sizes must not use up the one start a fader accepts.
    fader.startFade(40);
    EXPECT_EQ(fader.tileCount(), 48u);
}

}  // namespace
}  // namespace zindara
