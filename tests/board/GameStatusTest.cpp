// SPDX-License-Identifier: GPL-3.0-or-later
#include "BoardFixture.h"

namespace zindara::test {
namespace {

// Checks what passes from one board to the next through the settings store. A board reads the
// store while it is built and writes to it when it is destroyed, and a timed one also stores
// itself at once. The tests therefore build a board, end it, inspect or alter the file and build
// the next. The way a board ends decides the outcome: leaving through the back menu keeps a timed
// game's snapshot, while a plain reset clears its SAVED mark. Timed boards use the sections ending
// in Countdown, practice boards those ending in Normal.
class GameStatusTest : public BoardTest {
  protected:
    void SetUp() override {
        BoardTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so a store that loses values
        // is reported here and not as a string of wrong reads.
        ASSERT_TRUE(storeWorks());
        store = useSettingsFile();
    }
    BoardParams timedLevel5() const {
        // Every field differs from its default, so a restored value cannot be mistaken for one
        // taken from BoardParams{}.
        BoardParams p;
        p.level = 5;
        p.incSteps = 48;
        p.comboMax = 90;
        p.maxTime = 2400;
        p.totalPoints = 777;
        return p;
    }
    void leaveThroughTheBackMenu() {
        grid->BackMenuState = 1;
        grid->stylusDown(90, 150);  // YES
        // Frames run until the board reports finished, so that it is destroyed as a game that was
        // left and not as one that ended. The assertion returns from this helper only; the calling
        // test goes on.
        int n = 0;
        while (!grid->finished && n < 200) {
            frame();
            ++n;
        }
        ASSERT_EQ(grid->finished, 1);
        grid.reset();
    }
    int readInt(const char* section, const char* key, int fallback) {
        store->Load();
        const int v = store->GetInt(section, key, fallback);
        store->Save();
        return v;
    }
    void writeInt(const char* section, const char* key, int value) {
        // Used while no board is alive, since a board writes its own state to the store as it
        // goes.
        store->Load();
        store->SetInt(section, key, value);
        store->Save();
    }
    SettingsFile* store = nullptr;
};

TEST_F(GameStatusTest, ALeftTimedGameComesBackAsItWasLeft) {
    build(timedLevel5(), store);
    settle();
    layout(quietRows());
    grid->cell(2, 5).isBonus = 1;
    grid->cell(2, 5).item = 2;
    grid->floor->removeTile(0, 0);
    grid->floor->removeTile(3, 6);
    grid->floor->removeTile(7, 7);
    grid->comboBar->setValue(33);
    grid->points->addPoints(1000);
    grid->timer->setElapsed(500);
    // Taking 700 from 500 elapsed leaves 200 over. These go onto the allowance of 2400, and
    // elapsed ends at 1, not 0, which is the CURTIME expected below.
    grid->timer->addTime(700);  // stretches the allowance to 2600
    std::vector<int> items;
    std::vector<int> bonus;
    for (int c = 0; c < 8; ++c) {
        for (int r = 0; r < 8; ++r) {
            items.push_back(grid->cell(c, r).item);
            bonus.push_back(grid->cell(c, r).isBonus);
        }
    }
    const std::uint32_t playTime = grid->playTime;
    leaveThroughTheBackMenu();

    EXPECT_EQ(readInt("Save-Countdown", "SAVED", 0), 1);
    EXPECT_EQ(readInt("Save-Countdown", "P-ID-2-5", -9), 2) << "keys take the column first";
    EXPECT_EQ(readInt("Save-Countdown", "P-BONUS-2-5", -9), 1);
    EXPECT_EQ(readInt("Save-Countdown", "P-FLOOR-3-6", -9), 1);
    // The fallback -9 tells a stored 0 from a missing key, and tile 6,3 shows that the coordinates
    // of 3,6 were not swapped.
    EXPECT_EQ(readInt("Save-Countdown", "P-FLOOR-6-3", -9), 0);
    EXPECT_EQ(readInt("Save-Countdown", "MAXTIME", 0), 2600);
    EXPECT_EQ(readInt("Save-Countdown", "CURTIME", 0), 1);

    // A new timed start with the first level's values continues the stored game.
    build(BoardParams{}, store);
    EXPECT_EQ(grid->level, 5);
    EXPECT_EQ(grid->incSteps, 48);
    EXPECT_EQ(grid->comboMax, 90);
    EXPECT_EQ(grid->maxTime, 2600u);
    EXPECT_EQ(grid->timer->timerMax(), 2600);
    EXPECT_EQ(grid->timer->elapsedTime(), 1);
    EXPECT_EQ(grid->comboBar->value(), 33);
    EXPECT_EQ(grid->points->total(), 1777);
    EXPECT_EQ(grid->playTime, playTime);
    EXPECT_EQ(grid->itemSet, "2345678");
    EXPECT_EQ(grid->floor->removedCount(), 3u);
    EXPECT_TRUE(grid->floor->isTileRemoved(3, 6));
    // Runs in step with the loops that filled items and bonus, column by column; changing one
    // order alone breaks the comparison.
    int i = 0;
    for (int c = 0; c < 8; ++c) {
        for (int r = 0; r < 8; ++r, ++i) {
            const Cell& cell = grid->cell(c, r);
            EXPECT_EQ(cell.item, items[i]) << c << "," << r;
            EXPECT_EQ(cell.isBonus, bonus[i]) << c << "," << r;
            // The items come back, but not at their home positions: the cells drop in from above
            // again.
            EXPECT_EQ(cell.falling, 1);
            EXPECT_LT(cell.y, 0);
        }
    }
    EXPECT_EQ(grid->cell(2, 5).bonusFrames, 8);
}

TEST_F(GameStatusTest, APracticeGameIsNeverSnapshotted) {
    BoardParams practice;
    practice.maxTime = 0;
    build(practice, store);
    settle();
    grid->playTime = 42;
    leaveThroughTheBackMenu();
    EXPECT_EQ(readInt("Save-Normal", "SAVED", 0), 0);
    // Getting the fallback back means no cell was written, although the play time of a practice
    // game is.
    EXPECT_EQ(readInt("Save-Normal", "P-ID-0-0", -9), -9);
    EXPECT_EQ(readInt("Save-Normal", "PLAYTIME", 0), 42);
    EXPECT_EQ(readInt("Save-Countdown", "SAVED", 0), 0);
}

TEST_F(GameStatusTest, EndingABoardOtherwiseClearsTheSnapshotUntilTheNextBoardStoresItself) {
    build(timedLevel5(), store);
    EXPECT_EQ(readInt("Save-Countdown", "SAVED", 0), 1) << "a timed board stores itself at once";
    EXPECT_EQ(readInt("Save-Countdown", "LEVEL", 0), 5);
    grid->playTime = 95;
    grid.reset();  // lost, won or shut down: no back menu
    // The fallback 1 makes sure that the 0 was really written.
    EXPECT_EQ(readInt("Save-Countdown", "SAVED", 1), 0);
    EXPECT_EQ(readInt("Save-Countdown", "PLAYTIME", 0), 95);

    BoardParams next = timedLevel5();
    next.level = 6;
    // SAVED is 0 now, so level 6 comes from the parameters, yet the play time is still taken from
    // the store.
    build(next, store);
    EXPECT_EQ(grid->playTime, 95u) << "play time runs on through the game";
    EXPECT_EQ(readInt("Save-Countdown", "SAVED", 0), 1);
    EXPECT_EQ(readInt("Save-Countdown", "LEVEL", 0), 6);
}

TEST_F(GameStatusTest, RestoredValuesNoSnapshotCanHoldAreReplacedAndTheRestTakenAsWritten) {
    build(timedLevel5(), store);
    leaveThroughTheBackMenu();
    // 300 is 256 + 44, so 44 remains; the 256 written further down leaves 0.
    writeInt("Save-Countdown", "LEVEL", 300);
    build(BoardParams{}, store);
    EXPECT_EQ(grid->level, 44) << "the low 8 bits";
    leaveThroughTheBackMenu();

    writeInt("Save-Countdown", "LEVEL", 256);
    // Plain items run from 0 to 6, so 99 and -3 are replaced and 6 is kept. For cells flagged as
    // bonus the range is 0 to 2, so 7 is replaced and 2 is kept.
    writeInt("Save-Countdown", "P-ID-0-0", 99);
    writeInt("Save-Countdown", "P-ID-1-0", -3);
    writeInt("Save-Countdown", "P-ID-2-0", 6);
    writeInt("Save-Countdown", "P-ID-3-0", 7);
    store->Load();
    store->SetFlag("Save-Countdown", "P-BONUS-3-0", 1);
    store->SetFlag("Save-Countdown", "P-BONUS-4-0", 1);
    store->SetInt("Save-Countdown", "P-ID-4-0", 2);
    store->Save();
    build(BoardParams{}, store);
    EXPECT_EQ(grid->level, 0);
    EXPECT_EQ(grid->itemSet, "0123456") << "level 0 plays level 1's items";
    for (int c = 0; c < 2; ++c) {
        EXPECT_GE(grid->cell(c, 0).item, 0);
        EXPECT_LT(grid->cell(c, 0).item, 7);
    }
    EXPECT_EQ(grid->cell(2, 0).item, 6);
    EXPECT_EQ(grid->cell(3, 0).isBonus, 1);
    EXPECT_GE(grid->cell(3, 0).item, 0);
    EXPECT_LT(grid->cell(3, 0).item, 3);
    EXPECT_EQ(grid->cell(4, 0).item, 2);
    settle();
    frame(100);  // drawing and scanning a repaired board stays inside every table
}

TEST_F(GameStatusTest, HighscoresAreLoadedAndWrittenBackWithTheMode) {
    store->Load();
    store->SetString("Names-Countdown", "Pos1", "ANNE");
    store->SetInt("Points-Countdown", "Pos1", 500);
    // The name @ marks an empty place, so only ANNE is counted.
    store->SetString("Names-Countdown", "Pos2", "@");
    store->SetString("Names-Normal", "Pos1", "JACK");
    store->Save();
    build(BoardParams{}, store);
    ASSERT_EQ(grid->highscores->count(), 1);
    EXPECT_STREQ(grid->highscores->nameAt(0), "ANNE");
    grid->highscores->insert("MARY", 900, 4, 120);
    grid.reset();
    store->Load();
    EXPECT_EQ(store->GetString("Names-Countdown", "Pos1", "?"), "MARY");
    EXPECT_EQ(store->GetInt("Level-Countdown", "Pos1", 0), 4);
    EXPECT_EQ(store->GetString("Names-Countdown", "Pos2", "?"), "ANNE");
    EXPECT_EQ(store->GetString("Names-Normal", "Pos1", "?"), "JACK");
    store->Save();

    // A full table written with a sixth place loads as the best five again.
    build(BoardParams{}, store);
    // MARY and ANNE are already in, so four more make six. The lowest, with 100 points, is written
    // as Pos6 but left out by the next load, which puts 101 in fifth place.
    for (int i = 0; i < 4; ++i) {
        grid->highscores->insert("CREW", 100 + i, 1, 10);
    }
    ASSERT_EQ(grid->highscores->count(), 6);
    grid.reset();
    store->Load();
    EXPECT_EQ(store->GetString("Names-Countdown", "Pos6", "?"), "CREW");
    EXPECT_EQ(store->GetInt("Points-Countdown", "Pos6", 0), 100);
    store->Save();
    build(BoardParams{}, store);
    EXPECT_EQ(grid->highscores->count(), 5);
    EXPECT_EQ(grid->highscores->pointsAt(4), 101u);
}

}  // namespace
}  // namespace zindara::test

namespace zindara::test {
namespace {

TEST_F(GameStatusTest, TiedHighscoresKeepTheirOrderAcrossLoadsAndATieGoesBelow) {
    const char* const names[] = {"ANNE", "BEN", "CORA"};
    store->Load();
    // ANNE and BEN share 700 points, so only their places tell which comes first.
    for (int i = 0; i < 3; ++i) {
        const std::string key = "Pos" + std::to_string(i + 1);
        store->SetString("Names-Countdown", key.c_str(), names[i]);
        store->SetInt("Points-Countdown", key.c_str(), i < 2 ? 700 : 300);
    }
    store->Save();
    const auto stored = [&] {
        std::vector<std::string> out;
        store->Load();
        for (int place = 1; place <= 5; ++place) {
            const std::string key = "Pos" + std::to_string(place);
            out.push_back(store->GetString("Names-Countdown", key.c_str(), "@"));
        }
        store->Save();
        return out;
    };
    // Each round loads the table and writes it back, so a load that reversed ties would show up as
    // a swap of ANNE and BEN.
    for (int load = 0; load < 3; ++load) {
        build(BoardParams{}, store);
        grid.reset();
        EXPECT_EQ(stored(), (std::vector<std::string>{"ANNE", "BEN", "CORA", "@", "@"}))
            << "after load " << load + 1;
    }
    build(BoardParams{}, store);
    // DAVE ties with ANNE and BEN and goes below both, but above CORA with 300.
    grid->highscores->insert("DAVE", 700, 2, 20);
    grid.reset();
    EXPECT_EQ(stored(), (std::vector<std::string>{"ANNE", "BEN", "DAVE", "CORA", "@"}));
}

}  // namespace
}  // namespace zindara::test
