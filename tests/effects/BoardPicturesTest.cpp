// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "board/Coins.h"
#include "board/EndPanel.h"
#include "board/NameEntry.h"
#include "board/Sea.h"
#include "platform/Picture.h"
#include "scores/HighscoreTable.h"
#include "tests/effects/EffectsTestSupport.h"

namespace zindara {
namespace {

using testing::Screen;

// The widgets with the game's own pictures, by number; skipped while a picture is not drawn.
#define REQUIRE_PICTURE(id)                                         \
    do {                                                            \
        if (!loadPicture(id)) {                                     \
            GTEST_SKIP() << "picture " << (id) << " not drawn yet"; \
        }                                                           \
    } while (false)

// Runs the board widgets on the game's own pictures, fetched by number, where the other effect
// tests use generated ones. REQUIRE_PICTURE leaves the test body through GTEST_SKIP, so each test
// checks its ids before it builds a widget. The piece counts and positions expected here equal
// those of generated signs 140 wide and 150 or 140 high, which ties the real art to the sizes the
// other tests assume.
TEST(BoardPictures, TheSignsShatterIntoTheirPieceCounts) {
    REQUIRE_PICTURE(208);
    REQUIRE_PICTURE(209);
    Screen screen;
    EndPanel win(screen.rasterizer, kMagenta, nullptr);
    win.setPanel(209);
    win.shatter(10);
    win.setBanner(210, 8);
    EXPECT_EQ(win.pieceCount(), 210);
    EXPECT_EQ(win.panelY(), 35);
    EndPanel lose(screen.rasterizer, kMagenta, nullptr);
    lose.setPanel(208);
    lose.shatter(10);
    lose.setZoom(253);
    EXPECT_EQ(lose.pieceCount(), 196);
    EXPECT_EQ(lose.panelY(), 40);
    // A panel whose sign fails to load reports done at once, so false also shows that setPanel
    // found both pictures.
    EXPECT_FALSE(win.done());
    EXPECT_FALSE(lose.done());
}

TEST(BoardPictures, TheNameEntryBecomesActive) {
    // One missing picture would make the entry finish without becoming active, so all four are
    // required first.
    for (int id : {258, 259, 260, 261}) {
        REQUIRE_PICTURE(id);
    }
    Screen screen;
    HighscoreTable table;
    NameEntry entry(screen.rasterizer, kMagenta, nullptr, &table);
    entry.startNameEntry(258, 259, 260, 261, 100, 1, 10);
    EXPECT_TRUE(entry.active());
    EXPECT_FALSE(entry.finished());
    entry.drawNameEntry(screen.rasterizer);
}

TEST(BoardPictures, TheSeaHasThirteenFramesAndCoinsFly) {
    REQUIRE_PICTURE(220);
    REQUIRE_PICTURE(196);
    Screen screen;
    Sea sea(screen.rasterizer, 220, 224, 9, 10, 2, kMagenta);
    EXPECT_EQ(sea.frameCount(), 13);
    Coins coins(screen.rasterizer, 196, 28, kMagenta, 200, 280, nullptr);
    coins.addCoin(9, 10, 4, false);
    EXPECT_EQ(coins.coinCount(), 1);
}

}  // namespace
}  // namespace zindara
