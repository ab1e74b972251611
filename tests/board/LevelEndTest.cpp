// SPDX-License-Identifier: GPL-3.0-or-later
#include "BoardFixture.h"

namespace zindara::test {
namespace {

// Checks how a level ends, by the last floor tile or by the clock, and the parts that feed that
// decision. prepare gives each scenario a fresh, settled board with a quiet layout; the test then
// arranges tiles, falling cells or elapsed time and steps frames. An end is acted on only when the
// board rests: input goes off, a settle delay runs down, and paused marks the result. After that,
// runToFinish taps the end panel away until finished is set. The later tests drive the timer,
// level board, combo bar and floor without a board.
class LevelEndTest : public BoardTest {
  protected:
    void prepare(const BoardParams& p = {}) {
        build(p);
        // Settling first lets the board start its timer; layout clears startPending and would cut
        // that start off.
        settle();
        layout(quietRows());
    }
    // Plays on, tapping the end panel away, until the board reports finished.
    int runToFinish(int limit = 4000) {
        int n = 0;
        while (!grid->finished && n < limit) {
            frame();
            ++n;
            // Taps go out every tenth frame, from the moment the panel has shattered until it is
            // done. Reaching the limit returns quietly, so callers check finished themselves.
            if (grid->endPanel->shattered() && !grid->endPanel->done() && n % 10 == 0) {
                grid->stylusDown(5, 300);
                grid->stylusUp();
            }
        }
        return n;
    }
};

TEST_F(LevelEndTest, TheLastTileEndsTheLevelOnlyAtRestAfterTheSettleDelayAndTheFragments) {
    prepare();
    for (int c = 0; c < 8; ++c) {
        for (int r = 0; r < 8; ++r) {
            // Removes 61 tiles and leaves column 4, rows 0 to 2, where the run of 5s laid out next
            // takes the last three.
            if (c != 4 || r > 2) {
                grid->floor->removeTile(c, r);
            }
        }
    }
    layout([] {
        auto rows = quietRows();
        rows[0][4] = rows[1][4] = rows[2][4] = '5';
        return rows;
    }());
    const std::int32_t pointsBefore = grid->points->total();
    int restFrames = 0;
    int firstRestFrame = -1;
    int n = 0;
    std::int32_t totalBeforeEnd = 0;
    while (grid->paused == 0 && n < 1000) {
        // Sampled before every frame, so after the loop it holds the total from just before the
        // frame that paused the board, and the difference is the time bonus alone.
        totalBeforeEnd = grid->points->total();
        frame();
        ++n;
        // Once firstRestFrame is set this branch is closed for good, so any later frame with input
        // on fails.
        if (firstRestFrame < 0 && (grid->floor->removedCount() < 64 || !atRest())) {
            EXPECT_EQ(grid->inputEnabled, 1) << "frame " << n;
        } else {
            if (firstRestFrame < 0) {
                firstRestFrame = n;
            }
            restFrames += atRest() ? 1 : 0;
            EXPECT_EQ(grid->inputEnabled, 0) << "input stays off once the end is noticed";
        }
    }
    ASSERT_EQ(grid->paused, 1);
    EXPECT_GE(restFrames, 5) << "the fifth frame at rest at the earliest";
    EXPECT_EQ(grid->explosions->fragmentCount(), 0);
    EXPECT_EQ(grid->levelComplete, 1);
    EXPECT_EQ(grid->timer->running, 0);
    // Integer division counts whole thirties: 100 elapsed would give 3 * 10 = 30.
    EXPECT_EQ(grid->points->total() - totalBeforeEnd, grid->timer->elapsedTime() / 30 * 10)
        << "the time bonus";
    EXPECT_GT(grid->points->total(), pointsBefore);
    effects.clear();
    frame();
    EXPECT_EQ(countEffect(7), 64) << "every item bursts, unseen";
    for (const auto& c : grid->cellStore) {
        EXPECT_EQ(c->visible, 0);
    }
    runToFinish();
    EXPECT_EQ(grid->finished, 1);
    EXPECT_EQ(grid->levelComplete, 1);
    EXPECT_EQ(grid->finalPoints, static_cast<std::uint32_t>(grid->points->total()));
    EXPECT_NE(grid->coins, nullptr) << "a won level keeps its coin shower";
}

TEST_F(LevelEndTest, TimeRunningOutWhileCellsFallIsDeclaredAtRestAndRunsMeanwhileRescue) {
    prepare();
    layout([] {
        auto rows = quietRows();
        rows[1][4] = rows[2][4] = rows[0][4] = '5';
        return rows;
    }());
    // Column 4's top cell and column 1's bottom cell are still in the air.
    grid->cell(4, 0).falling = 1;
    // At 15 pixels a frame these 60 pixels take 4 frames, and the 150 of column 1 take 10. The
    // time runs out within the first 3, before the run is complete, and the cell in column 1 keeps
    // the board from resting meanwhile.
    grid->cell(4, 0).y = 10 - 60;
    grid->cell(1, 7).falling = 1;
    grid->cell(1, 7).y = 10 + 28 * 7 - 150;
    grid->timer->setElapsed(grid->timer->timerMax() - 2);
    frame(3);
    EXPECT_TRUE(grid->timer->isTimeUp());
    EXPECT_EQ(grid->inputEnabled, 1) << "not at rest yet";
    frame(20);
    EXPECT_FALSE(grid->timer->isTimeUp()) << "the run in column 4 gave time back";
    settle();
    EXPECT_EQ(grid->paused, 0);
    EXPECT_EQ(grid->levelComplete, 0);

    // A run made by the very landing that brings the board to rest after the time ran out
    // still rescues: input comes back once the time credit has undone the loss.
    prepare();
    layout([] {
        auto rows = quietRows();
        rows[1][4] = rows[2][4] = rows[0][4] = '5';
        return rows;
    }());
    grid->cell(4, 0).falling = 1;
    grid->cell(4, 0).y = 10 - 60;
    grid->timer->setElapsed(grid->timer->timerMax() - 2);
    int landed = 0;
    // No other cell is falling this time, so the landing that completes the run also brings the
    // board to rest.
    while (grid->cell(4, 0).falling && landed < 20) {
        frame();
        ++landed;
    }
    EXPECT_EQ(grid->inputEnabled, 0) << "the time-up was noticed at rest";
    EXPECT_FALSE(grid->timer->isTimeUp()) << "and the run gave time back in the same frame";
    settle();
    frame();
    EXPECT_EQ(grid->inputEnabled, 1);
    EXPECT_EQ(grid->paused, 0);
    // The delay is back at its full 5, so a later end has to wait it out again.
    EXPECT_EQ(grid->settleDelay, 5);

    // Without a rescue the loss comes at rest.
    prepare();
    // No run waits for this cell, so nothing gives time back; it lands after 10 frames and the
    // loss can follow.
    grid->cell(1, 7).falling = 1;
    grid->cell(1, 7).y = 10 + 28 * 7 - 150;
    grid->timer->setElapsed(grid->timer->timerMax() - 2);
    frame(3);
    EXPECT_EQ(grid->inputEnabled, 1);
    int n = 0;
    while (grid->paused == 0 && n < 100) {
        frame();
        ++n;
    }
    EXPECT_EQ(grid->paused, 1);
    EXPECT_EQ(grid->levelComplete, 0);
    for (int c = 0; c < 8; ++c) {
        for (int r = 0; r < 8; ++r) {
            EXPECT_EQ(grid->floor->tile(c, r).visible, 0);
        }
    }
}

TEST_F(LevelEndTest, ALostGameAsksForANameOnlyForAQualifyingScore) {
    // 0 points: straight to the fade.
    prepare();
    grid->timer->setElapsed(grid->timer->timerMax());
    runToFinish();
    EXPECT_EQ(grid->finished, 1);
    EXPECT_FALSE(grid->nameEntry->started());
    EXPECT_EQ(grid->levelComplete, 0);

    // A score below five better ones: no entry either.
    prepare();
    for (int i = 0; i < 5; ++i) {
        grid->highscores->insert("PIRATE", 1000, 3, 60);
    }
    // A total of 1000 only ties with the five entries, which does not qualify; the 1001 of the
    // next scenario does.
    grid->points->addPoints(1000);
    grid->timer->setElapsed(grid->timer->timerMax());
    runToFinish();
    EXPECT_EQ(grid->finished, 1);
    EXPECT_FALSE(grid->nameEntry->started());

    // One point more qualifies: the coins go and the entry starts.
    prepare();
    for (int i = 0; i < 5; ++i) {
        grid->highscores->insert("PIRATE", 1000, 3, 60);
    }
    grid->points->addPoints(1001);
    grid->timer->setElapsed(grid->timer->timerMax());
    // runToFinish would run on past the start of the entry, so this loop stops there to look at
    // the coins and press the tick.
    int n = 0;
    while (!grid->nameEntry->started() && n < 3000) {
        frame();
        ++n;
        if (grid->endPanel->shattered() && n % 10 == 0) {
            grid->stylusDown(5, 300);
        }
    }
    ASSERT_TRUE(grid->nameEntry->started());
    EXPECT_EQ(grid->coins, nullptr);
    if (grid->nameEntry->active()) {
        grid->stylusDown(grid->nameEntry->x() + 190, grid->nameEntry->y() + 180);  // the tick
    }
    runToFinish();
    EXPECT_EQ(grid->finished, 1);
    EXPECT_EQ(grid->finalPoints, 1001u);
}

TEST_F(LevelEndTest, APracticeBoardNeverRunsItsTimer) {
    BoardParams practice;
    practice.maxTime = 0;
    practice.incSteps = 30;
    prepare(practice);
    // More frames than the 3000 steps after which a default timed board would run out.
    frame(3100);
    EXPECT_EQ(grid->timer->elapsedTime(), 0);
    EXPECT_FALSE(grid->timer->isTimeUp());
    EXPECT_EQ(grid->paused, 0);
    EXPECT_EQ(grid->inputEnabled, 1);
}

TEST_F(LevelEndTest, CapsuleStagesSoundOnceEachAtRest) {
    prepare();
    const int max = grid->timer->timerMax();
    std::vector<int> stageFrames;
    // With a maximum of 3000 this sets 748. The next steps give 749, 750 and 751, and only the
    // last leaves less than 2250, so the check at index 3 is the first to report it.
    grid->timer->setElapsed(max / 4 - 2);
    for (int f = 0; f < 6; ++f) {
        effects.clear();
        frame();
        if (countEffect(24) > 0) {
            stageFrames.push_back(f);
        }
    }
    // Less than three quarters are left after the timer step of frame 2; the end check of the
    // next frame hears it.
    EXPECT_EQ(stageFrames, (std::vector<int>{3}));
    EXPECT_EQ(grid->lastTimerStage, 1);
    // Exactly a quarter is left, so the first frame's step goes below it and the second frame's
    // check sees stage 3.
    grid->timer->setElapsed(max - max / 4);
    frame(2);
    EXPECT_EQ(grid->lastTimerStage, 3);
}

TEST(GameTimer, AFullTimerStretchesInsteadOfOverflowing) {
    Surface back(240, 320);
    Rasterizer r(back);
    GameTimer timer(r, true, -1, 81, 254, 17, 3000, 0xF81F);
    timer.setElapsed(100);
    // Of the 180, 100 undo the elapsed time and the other 80 are added to the maximum, while
    // elapsed goes to 1.
    timer.addTime(180);
    EXPECT_EQ(timer.timerMax(), 3080);
    EXPECT_EQ(timer.elapsedTime(), 1);
    timer.addTime(-500);
    EXPECT_EQ(timer.elapsedTime(), 501);
    timer.running = 1;
    timer.setElapsed(3079);
    timer.updateTimer(r);
    EXPECT_TRUE(timer.isTimeUp());
    timer.updateTimer(r);
    EXPECT_EQ(timer.elapsedTime(), 3080) << "elapsed stops at max";

    GameTimer untimed(r, false, -1, 81, 254, 17, 0, 0xF81F);
    untimed.running = 1;
    untimed.updateTimer(r);
    EXPECT_EQ(untimed.elapsedTime(), 0);
    // Elapsed and maximum are both 0 here, yet a timer built as untimed does not count this as
    // time up.
    EXPECT_FALSE(untimed.isTimeUp());
}

TEST(GameLevelBoard, ShowsAtLeastThreeDigits) {
    Surface back(240, 320);
    Rasterizer r(back);
    const struct {
        int level;
        const char* text;
    } cases[] = {{7, "007"}, {44, "044"}, {123, "123"}, {1000, "1000"}, {0, "000"}};
    for (const auto& c : cases) {
        EXPECT_EQ(GameLevelBoard(r, c.level, 216, 205, 0xF81F, 0, 296, 40, 299).text(), c.text);
    }
}

TEST(GameComboBar, ClampsToItsCapacity) {
    Surface back(240, 320);
    Rasterizer r(back);
    GameComboBar bar(r, 157, 20, 255, 36, 50, 0xF81F);
    bar.setValue(49);
    EXPECT_FALSE(bar.isFull());
    bar.addValue(3);
    EXPECT_EQ(bar.value(), 50);
    EXPECT_TRUE(bar.isFull());
    EXPECT_EQ(bar.fillTop(), 0);
    // Half of 50 fills half of the 36 pixels. fillTop counts down from the upper edge, so full
    // gives 0 and empty gives 36.
    bar.setValue(25);
    EXPECT_EQ(bar.fillTop(), 18);
    bar.setValue(-4);
    EXPECT_EQ(bar.value(), 0);
    EXPECT_EQ(bar.fillTop(), 36);
    GameComboBar broken(r, 157, 20, 255, 36, 0, 0xF81F);
    broken.addValue(3);  // a capacity of 0 must not divide by zero
    EXPECT_TRUE(broken.isFull());
}

TEST(GameFloor, RemovesEachTileOnceAndCracksThroughItsFrames) {
    Surface back(240, 320);
    Rasterizer r(back);
    GameFloor floor(r, 9, 10, 8, 8, 28, 128, 0xF81F);
    // A removed tile cracks on only while it is visible, as tile 5,5 shows further down.
    floor.setTileVisible(2, 3, true);
    floor.removeTile(2, 3);
    floor.removeTile(2, 3);
    EXPECT_EQ(floor.removedCount(), 1u);
    EXPECT_TRUE(floor.isTileRemoved(2, 3));
    std::vector<int> frames;
    // After the removal frame 1 lasts two draws, and frames 2 and 3 last three draws each.
    for (int i = 0; i < 11; ++i) {
        floor.drawFloor(r);
        frames.push_back(floor.tile(2, 3).frame);
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}));
    floor.removeTile(5, 5);  // invisible: it waits at frame 1
    floor.drawFloor(r);
    EXPECT_EQ(floor.tile(5, 5).frame, 1);
    // Column 8 lies outside the eight columns and is reported as not removed.
    EXPECT_FALSE(floor.isTileRemoved(8, 0));
}

}  // namespace
}  // namespace zindara::test
