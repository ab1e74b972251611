// SPDX-License-Identifier: GPL-3.0-or-later
// A stored timed game whose numbers were damaged or edited: values no snapshot of the game can
// hold. The game restores the board from them when a timed game starts, and must play on.
#include <climits>

#include "app/PuzzleApp.h"
#include "board/GameGrid.h"
#include "settings/SettingsFile.h"
#include "tests/faults/FaultSupport.h"

namespace zindara::faults {
namespace {

struct DamagedValue {
    const char* key;
    std::int32_t value;
};

void PrintTo(const DamagedValue& d, std::ostream* os) {
    *os << d.key << "=" << d.value;
}

std::string caseName(const DamagedValue& d) {
    std::string name;
    for (const char* c = d.key; *c != '\0'; ++c) {
        name += *c == '-' ? '_' : *c;
    }
    name += d.value < 0 ? "_Minus" : "_";
    name += std::to_string(d.value < 0 ? -static_cast<std::int64_t>(d.value) : d.value);
    return name;
}

class DamagedSnapshot : public ::testing::TestWithParam<DamagedValue> {
  protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        saved_ = new std::string(savedGameFile(*dir_));
    }
    static void TearDownTestSuite() {
        delete saved_;
        delete dir_;
    }

    void run() {
        TempDir dir;
        const std::string path = dir.file("zindara.dat");
        writeWholeFile(path, *saved_);
        {
            SettingsFile store(path, false);
            store.SetKey(kSettingsKey);
            store.Load();
            store.SetInt("Save-Countdown", GetParam().key, GetParam().value);
            store.Save();
        }
        Game game(path, false);
        ASSERT_TRUE(game.playUntil([&] { return game.board() != nullptr; }, 100));
        const GameGrid& board = *game.board();
        EXPECT_EQ(board.timed, 1);
        for (int col = 0; col < board.gridCols; ++col) {
            for (int row = 0; row < board.gridRows; ++row) {
                const Cell& c = board.cell(col, row);
                EXPECT_TRUE(c.isBonus ? c.item >= 0 && c.item < board.bonusKinds
                                      : c.item >= 0 && c.item < board.itemKinds);
            }
        }
        // Plays on: moves are made, and the board either goes on or ends as a board ends.
        game.playUntil([&] { return game.autoplay->movesMade() >= 15 || game.board() == nullptr; },
                       4000);
        if (game.board() != nullptr && game.board()->paused == 0) {
            EXPECT_TRUE(game.leaveThroughBackMenu());
        } else {
            EXPECT_TRUE(game.playUntil([&] { return game.frontEnd() != nullptr; }, 6000));
        }
        EXPECT_FALSE(game.replay->finished());
    }

    static TempDir* dir_;
    static std::string* saved_;
};

TempDir* DamagedSnapshot::dir_ = nullptr;
std::string* DamagedSnapshot::saved_ = nullptr;

TEST_P(DamagedSnapshot, TimedGameRestoresAndPlaysOn) {
    run();
}

const DamagedValue kDamaged[] = {
    {"LEVEL", 0},          {"LEVEL", 256},       {"LEVEL", -1},          {"LEVEL", INT_MAX},
    {"INCSTEPS", 0},       {"INCSTEPS", -5},     {"INCSTEPS", 100000},   {"COMBOMAX", 0},
    {"COMBOMAX", -1},      {"COMBOMAX", 70000},  {"COMBOVAL", -32768},   {"COMBOVAL", 32767},
    {"COMBOVAL", 1000000}, {"TOTPOINTS", -1},    {"TOTPOINTS", INT_MAX}, {"P-ID-3-4", 99},
    {"P-ID-0-0", -100},    {"PLAYTIME", -1},     {"MAXTIME", 0},         {"MAXTIME", 1},
    {"CURTIME", 0},        {"CURTIME", INT_MAX},
};

INSTANTIATE_TEST_SUITE_P(Faults, DamagedSnapshot, ::testing::ValuesIn(kDamaged),
                         [](const auto& info) { return caseName(info.param); });

// Times near the limits of 32 bits, first found by fuzzing the restore: the timer keeps them
// within its range instead of overflowing.
class DamagedSnapshotTimes : public DamagedSnapshot {};

TEST_P(DamagedSnapshotTimes, TimedGameRestoresAndPlaysOn) {
    run();
}

const DamagedValue kDamagedTimes[] = {
    {"CURTIME", -2147483647},
    {"CURTIME", INT_MIN},
    {"MAXTIME", INT_MAX},
    {"MAXTIME", INT_MIN},
};

INSTANTIATE_TEST_SUITE_P(Faults, DamagedSnapshotTimes, ::testing::ValuesIn(kDamagedTimes),
                         [](const auto& info) { return caseName(info.param); });

}  // namespace
}  // namespace zindara::faults
