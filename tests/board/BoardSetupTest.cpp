// SPDX-License-Identifier: GPL-3.0-or-later
#include "BoardFixture.h"
#include "board/BoardJson.h"
#include "board/GameFloor.h"
#include "board/GameTimer.h"
#include "platform/Picture.h"

namespace zindara::test {
namespace {

// Follows a board from its creation to the point where play begins. The tests build a board
// through the fixture, leave it in grid and step it with frame(): the cells start stacked above
// the screen, wait for the fade, drop into place, and only then do the timer and the play time
// run. The later tests cover what the parameters decide: the level and the time limit pick the
// item set and the unlock flags, and the language picks the pictures. The last one checks that the
// JSON dump carries the fields a replay reads.
TEST_F(BoardTest, AFreshFillHasNoStandingRunAndOffersAnExchange) {
    for (unsigned seed : {1u, 2u, 77u, 4096u, 31337u}) {
        // The seed has to be set before build(), because the cells are already filled when build()
        // returns.
        gameSrand(seed);
        build();
        EXPECT_TRUE(grid->findMove()) << "seed " << seed;
        // A forced move may line up with its neighbours; otherwise nothing stands.
        const bool standing = grid->scanRuns(true);
        if (standing) {
            ADD_FAILURE() << "a run stands after the fill, seed " << seed;
        }
        for (int c = 0; c < 8; ++c) {
            for (int r = 0; r < 8; ++r) {
                const Cell& cell = grid->cell(c, r);
                // The cells start above the top edge but already at the x of their column (93 for
                // column 3), so they only have to fall.
                EXPECT_LT(cell.y, 0);
                EXPECT_EQ(cell.x, 9 + 28 * c);
                EXPECT_EQ(cell.falling, 1);
                EXPECT_GE(cell.item, 0);
                EXPECT_LT(cell.item, 7);
                // The bottom row has no cell below it to measure against; its gap is checked after
                // this loop.
                if (r < 7) {
                    // Each cell starts 48 to 147 pixels above the one below it.
                    const int gap = grid->cell(c, r + 1).y - cell.y;
                    EXPECT_GE(gap, 48);
                    EXPECT_LE(gap, 147);
                }
            }
            // For the bottom cell the gap runs to y 0, in the same range. Eight gaps add up, so
            // the top cell of a column starts between 384 and 1176 pixels above the screen.
            EXPECT_GE(-grid->cell(c, 7).y, 48);
            EXPECT_LE(-grid->cell(c, 7).y, 147);
        }
    }
}

TEST_F(BoardTest, OpeningFadeHoldsTheCellsForThirteenFramesThenTheyDropInAndTheTimerStarts) {
    build();
    std::vector<int> startY;
    for (int c = 0; c < 8; ++c) {
        for (int r = 0; r < 8; ++r) {
            // Stored column by column, so cell (c, r) is at index c * 8 + r: (0, 7) is entry 7 and
            // (5, 2) is entry 42.
            startY.push_back(grid->cell(c, r).y);
        }
    }
    // The alpha drops by 20 a frame. Twelve frames bring it to 15, and the thirteenth stops at 0
    // instead of going to -5.
    const int expectedAlpha[] = {235, 215, 195, 175, 155, 135, 115, 95, 75, 55, 35, 15, 0};
    for (int f = 0; f < 13; ++f) {
        frame();
        EXPECT_EQ(grid->fadeInAlpha, expectedAlpha[f]) << "frame " << f + 1;
        EXPECT_EQ(grid->cell(0, 7).y, startY[7]) << "frame " << f + 1;
    }
    frame();  // the 14th frame: every cell falls 15 pixels
    EXPECT_EQ(grid->cell(0, 7).y, startY[7] + 15);
    EXPECT_EQ(grid->cell(5, 2).y, startY[5 * 8 + 2] + 15);
    // The start stays pending while cells fall, so the timer costs the player nothing during the
    // drop.
    EXPECT_EQ(grid->startPending, 1);
    EXPECT_EQ(grid->timer->running, 0);

    int frames = 14;
    while (grid->anyFalling()) {
        frame();
        ++frames;
        EXPECT_EQ(grid->playTime, 0u);
        // The limit ends the test if a cell never lands; without it this loop would not return.
        ASSERT_LT(frames, 500);
    }
    // The frame in which the last cell landed starts the music and the timer.
    EXPECT_EQ(grid->startPending, 0);
    EXPECT_EQ(grid->timer->running, 1);
    EXPECT_EQ(countEffect(5), 1);
    EXPECT_EQ(countEffect(4), 64) << "one landing sound per cell";
    for (int c = 0; c < 8; ++c) {
        for (int r = 0; r < 8; ++r) {
            EXPECT_EQ(grid->cell(c, r).y, 10 + 28 * r);
            EXPECT_TRUE(grid->floor->tile(c, r).visible) << "landing reveals the floor";
        }
    }
    // Thirty settled frames raise playTime by one, so it counts in steps of many frames, not in
    // single ones.
    frame(30);
    EXPECT_EQ(grid->playTime, 1u) << "play time counts once the board has settled";
}

TEST_F(BoardTest, ItemSetsAndUnlockedKindsFollowTheLevel) {
    const struct {
        std::uint16_t level;
        bool timed;
        const char* set;
    } cases[] = {{1, true, "0123456"},  {2, true, "0123456"},   {3, true, "1234567"},
                 {10, true, "456789A"}, {19, true, "89ABCDE"},  {20, true, "9ABCDEF"},
                 {57, true, "9ABCDEF"}, {20, false, "0123456"}, {0, true, "0123456"}};
    for (const auto& c : cases) {
        BoardParams p;
        p.level = c.level;
        // A maxTime of 0 makes the board untimed. That is why level 20 appears twice in the table:
        // timed it plays the last set, untimed the first.
        p.maxTime = c.timed ? 3000 : 0;
        build(p);
        EXPECT_EQ(grid->itemSet, c.set) << "level " << c.level;
        EXPECT_EQ(grid->itemKinds, 7);
    }
}

TEST(ItemSets, EachTimedLevelPlaysTheSetOfItsPair) {
    const char* expected[] = {"0123456", "0123456", "0123456", "1234567", "1234567", "2345678",
                              "2345678", "3456789", "3456789", "456789A", "456789A", "56789AB",
                              "56789AB", "6789ABC", "6789ABC", "789ABCD", "789ABCD", "89ABCDE",
                              "89ABCDE", "89ABCDE", "9ABCDEF", "9ABCDEF"};
    // The level is the index into the table. From level 3 on the set moves up one symbol every two
    // levels; 17 to 19 share one set, and from 20 on the last one stays.
    for (int level = 0; level <= 21; ++level) {
        EXPECT_STREQ(itemSetForLevel(level), expected[level]) << "level " << level;
    }
    EXPECT_STREQ(itemSetForLevel(255), "9ABCDEF");
}

TEST_F(BoardTest, TimedLevelsRecordTheKindsTheyBringIn) {
    ASSERT_TRUE(storeWorks());
    SettingsFile* s = useSettingsFile();
    const char* keys[] = {"P8", "P9", "P10", "P11", "P12", "P13", "P14", "P15", "P16"};
    // Returns the nine flags as digits in the order of keys, P8 first. A flag that was never
    // stored reads as 0 through the default.
    const auto unlocked = [&] {
        std::string flags;
        s->Load();
        for (const char* k : keys) {
            flags += s->GetFlag("UNLOCKED", k, 0) ? '1' : '0';
        }
        s->Save();
        return flags;
    };
    build(BoardParams{}, s);
    EXPECT_EQ(unlocked(), "000000000");
    BoardParams practice;
    // Level 25 would bring in high kinds on a timed board; without a time limit nothing is
    // recorded.
    practice.maxTime = 0;
    practice.level = 25;
    build(practice, s);
    EXPECT_EQ(unlocked(), "000000000");
    BoardParams third;
    third.level = 3;
    build(third, s);
    EXPECT_EQ(unlocked(), "100000000");
    BoardParams twentieth;
    twentieth.level = 20;
    build(twentieth, s);
    // Kind k is stored under P(k+1). Level 20 plays 9 to F and sets P10 to P16; P8 is still set
    // from level 3, whose set ends in 7. Kind 8 was in neither set, so P9 stays 0.
    EXPECT_EQ(unlocked(), "101111111");
}

// The board's pictures with words come in its language, the English ones where the language has
// none; its other pictures are the same in every language.
TEST_F(BoardTest, PicturesWithWordsComeInTheBoardsLanguage) {
    // A missing picture counts as different. Sizes are compared first, so the loop never reads
    // outside either surface.
    const auto same = [](const Surface* a, const Surface& b) {
        if (a == nullptr || a->width() != b.width() || a->height() != b.height()) {
            return false;
        }
        for (int y = 0; y < b.height(); ++y) {
            for (int x = 0; x < b.width(); ++x) {
                if (a->pixel(x, y) != b.pixel(x, y)) {
                    return false;
                }
            }
        }
        return true;
    };
    const auto englishBackground = loadPicture(222);
    const auto englishSign = loadPicture(277);
    const auto englishMarker = loadPicture(140);
    ASSERT_TRUE(englishBackground && englishSign && englishMarker);
    const struct {
        const char* language;
        bool translated;
    } cases[] = {{"", false}, {"de", true}, {"uk", true}, {"xx", false}};
    for (const auto& c : cases) {
        GridParams params;
        params.language = c.language;
        grid = GRIDINIT(display_.lock(), sounds_, params, nullptr);
        // Checked in both directions: a translated background must differ from the English one,
        // and an unknown or empty language must give exactly the English one.
        EXPECT_EQ(same(grid->backgroundPicture.get(), *englishBackground), !c.translated)
            << c.language;
        EXPECT_EQ(same(grid->backMenuPicture.get(), *englishSign), !c.translated) << c.language;
        if (c.translated) {
            // Being different from English is not enough; the background must be the one stored
            // for this language.
            EXPECT_TRUE(
                same(grid->backgroundPicture.get(), *loadLanguagePicture(222, c.language, false)))
                << c.language;
        }
        EXPECT_TRUE(same(grid->markerPicture.get(), *englishMarker)) << c.language;
        EXPECT_EQ(grid->backMenuPicture->colorKey(), std::optional<Pixel>(params.colorKey))
            << c.language;
    }
}

TEST_F(BoardTest, JsonDumpCarriesTheReplayFields) {
    build();
    // Twenty frames stop the board between two phases: the fade ended at frame 13, but cells are
    // still falling. This is what fadeInAlpha 0 and startPending 1 below rely on.
    frame(20);
    const std::string json = boardToJson(*grid);
    for (const char* field :
         {"\"level\":1",        "\"timed\":1",         "\"incSteps\":60",
          "\"maxTime\":3000",   "\"comboMax\":50",     "\"points\":0",
          "\"chainCounter\":",  "\"gauge\":0",         "\"timer\":{\"max\":3000",
          "\"elapsed\":",       "\"running\":0",       "\"floorRemoved\":0",
          "\"floor\":[\"",      "\"cells\":[[",        "\"item\":",
          "\"isBonus\":0",      "\"swapState\":0",     "\"explodeStep\":0",
          "\"selected\":0",     "\"visible\":1",       "\"hintCol\":",
          "\"hintRow\":",       "\"idleFrames\":",     "\"shuffling\":0",
          "\"paused\":0",       "\"BackMenuState\":0", "\"inputEnabled\":1",
          "\"startPending\":1", "\"fadeInAlpha\":0",   "\"playTime\":0",
          "\"finished\":0",     "\"levelComplete\":0", "\"quitToMenu\":0"}) {
        // Fields are searched for one by one, so their order is free. Entries that end in a colon
        // check only that the name is there, not its value.
        EXPECT_NE(json.find(field), std::string::npos) << field;
    }
    EXPECT_EQ(json.find('\n'), std::string::npos);
    EXPECT_EQ(json.front(), '{');
    EXPECT_EQ(json.back(), '}');
}

}  // namespace
}  // namespace zindara::test
