// SPDX-License-Identifier: GPL-3.0-or-later
// A long autoplayed session: at least ten levels over timed and practice games, a timed game lost
// with points, then the settings file read back as the next start would read it.
#include <string>

#include "app/PuzzleApp.h"
#include "board/GameGrid.h"
#include "settings/SettingsFile.h"
#include "tests/faults/FaultSupport.h"

namespace zindara::faults {
namespace {

struct LostGame {
    std::int32_t points = 0;
    int level = 0;
    std::uint32_t playTime = 0;
};

TEST(TenLevels, AutoplayKeepsHighscoresAndPlayTimeInTheSettingsFile) {
    TempDir dir;
    const std::string path = dir.file("zindara.dat");
    LostGame lost;
    std::uint32_t practicePlayTime = 0;
    long long frames = 0;
    int levelsPlayed = 0;
    {
        Game game(path);
        int lastLevel = 0;
        bool hadBoard = false;
        // A level counts as played when its board goes, to the next level or to the front end.
        auto track = [&] {
            const GameGrid* b = game.board();
            if (hadBoard && (b == nullptr || b->level != lastLevel)) {
                ++levelsPlayed;
            }
            hadBoard = b != nullptr;
            lastLevel = b != nullptr ? b->level : 0;
        };
        auto levels = [&](int count) {
            return [&, count] {
                track();
                return levelsPlayed >= count;
            };
        };

        // The first game is timed: a few levels, then it runs out of time after scoring.
        ASSERT_TRUE(game.playUntil(levels(5), 60000)) << "only " << levelsPlayed << " levels";
        ASSERT_TRUE(game.playUntil(
            [&] {
                track();
                return game.board() != nullptr && game.board()->startPending == 0;
            },
            3000));
        ASSERT_EQ(game.board()->timed, 1);
        const int moves = game.autoplay->movesMade();
        ASSERT_TRUE(game.playUntil(
            [&] {
                track();
                return game.autoplay->movesMade() >= moves + 3;
            },
            3000));
        ASSERT_TRUE(game.idleUntil(
            [&] {
                track();
                return game.board() == nullptr || game.board()->paused;
            },
            20000));
        ASSERT_NE(game.board(), nullptr);
        if (game.board()->levelComplete) {
            GTEST_SKIP() << "the last moves cleared the floor; no game was lost";
        }
        lost.points = game.board()->totalPoints();
        lost.level = game.board()->level;
        lost.playTime = game.board()->playTime;
        ASSERT_GT(lost.points, 0);
        ASSERT_TRUE(game.playUntil(
            [&] {
                track();
                return game.board() == nullptr && game.frontEnd();
            },
            6000))
            << "the name entry or the end panel never let go";

        // Then practice levels until ten have been played in all; the program is closed during
        // the next one.
        ASSERT_TRUE(game.playUntil(levels(10), 60000)) << "only " << levelsPlayed << " levels";
        ASSERT_TRUE(game.playUntil([&] { return game.board() != nullptr; }, 3000));
        EXPECT_EQ(game.board()->timed, 0);
        EXPECT_EQ(game.autoplay->gamesStarted(), 2);
        game.playUntil([] { return false; }, 300);
        ASSERT_NE(game.board(), nullptr);
        practicePlayTime = game.board()->playTime;
        frames = static_cast<long long>(game.replay->frame());
        EXPECT_FALSE(game.replay->finished());
    }

    SettingsFile store(path, false);
    store.SetKey(kSettingsKey);
    store.Load();
    // The lost game is in the timed table, under the name typed in.
    int found = 0;
    std::int32_t previousPoints = INT32_MAX;
    for (int pos = 1; pos <= 5; ++pos) {
        const std::string key = "Pos" + std::to_string(pos);
        const std::string name = store.GetString("Names-Countdown", key.c_str(), "@");
        if (name == "@") {
            break;
        }
        EXPECT_FALSE(name.empty()) << key;
        const std::int32_t points = store.GetInt("Points-Countdown", key.c_str(), -1);
        EXPECT_LE(points, previousPoints) << "the table is not sorted at " << key;
        previousPoints = points;
        if (points == lost.points &&
            store.GetInt("Level-Countdown", key.c_str(), -1) == lost.level &&
            store.GetInt("Time-Countdown", key.c_str(), -1) ==
                static_cast<std::int32_t>(lost.playTime)) {
            found = pos;
        }
    }
    EXPECT_GT(found, 0) << "no highscore entry for the lost game (" << lost.points
                        << " points, level " << lost.level << ")";
    // A lost game leaves no game stored, and its play time for the next timed start.
    EXPECT_EQ(store.GetFlag("Save-Countdown", "SAVED", -1), 0);
    const std::int32_t playTime = store.GetInt("Save-Countdown", "PLAYTIME", -1);
    EXPECT_EQ(playTime, static_cast<std::int32_t>(lost.playTime));
    EXPECT_GT(playTime, 0);
    EXPECT_LE(playTime, frames / 30);
    // The practice game, closed mid-level, carried its play time through its levels.
    EXPECT_EQ(store.GetFlag("Save-Normal", "SAVED", -1), 0);
    const std::int32_t practiceTime = store.GetInt("Save-Normal", "PLAYTIME", -1);
    EXPECT_EQ(practiceTime, static_cast<std::int32_t>(practicePlayTime));
    EXPECT_GT(practiceTime, 10);
    EXPECT_LE(practiceTime + playTime, frames / 30);
    store.Save();
}

}  // namespace
}  // namespace zindara::faults
