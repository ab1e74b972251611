// SPDX-License-Identifier: GPL-3.0-or-later
// Hours of play in a minute: the autoplayer mixed with random stylus presses anywhere and keys on
// the board, over both modes, the menu and its sub-screens, checking the board's bookkeeping
// after every frame.
// ZINDARA_SOAK_FRAMES sets the length (default 100000; the long soak runs 1000000 or more).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include <unistd.h>

#include "board/Coins.h"
#include "board/ExplosionEngine.h"
#include "board/GameFloor.h"
#include "board/GameGrid.h"
#include "board/PointsDisplay.h"
#include "platform/Keys.h"
#include "platform/headless/RecordingSoundKit.h"
#include "tests/soak/XorShift.h"
#include "tools/replay/Autoplay.h"
#include "tools/replay/Replay.h"

namespace zindara {
namespace {

long long soakFrames() {
    const char* env = std::getenv("ZINDARA_SOAK_FRAMES");
    if (env != nullptr && std::atoll(env) > 0) {
        return std::atoll(env);
    }
    return 100000;
}

// Empty when the board's bookkeeping holds; otherwise what broke.
std::string checkBoard(const GameGrid& b) {
    std::ostringstream problem;
    if (b.cells.size() != 8) {
        return "the board has " + std::to_string(b.cells.size()) + " columns";
    }
    std::set<const Cell*> owned;
    for (const auto& c : b.cellStore) {
        owned.insert(c.get());
    }
    std::set<const Cell*> seen;
    for (int col = 0; col < 8; ++col) {
        if (b.cells[col].size() != 8) {
            return "column " + std::to_string(col) + " has the wrong number of slots";
        }
        for (int row = 0; row < 8; ++row) {
            const Cell* c = b.cells[col][row];
            if (c == nullptr) {
                problem << "slot " << col << "," << row << " is empty; ";
            } else if (!owned.count(c)) {
                problem << "slot " << col << "," << row << " holds a cell the board does not own; ";
            } else if (!seen.insert(c).second) {
                problem << "the cell in slot " << col << "," << row << " is in two slots; ";
            }
        }
    }
    if (b.floor && b.floor->removedCount() > 64) {
        problem << "floor removed " << b.floor->removedCount() << " of 64 tiles; ";
    }
    if (b.points &&
        b.points->popups().size() > static_cast<std::size_t>(PointsDisplay::kMaxPopups)) {
        problem << b.points->popups().size() << " popups; ";
    }
    if (b.explosions && b.explosions->fragmentCount() > 64 * 16 * 4) {
        problem << b.explosions->fragmentCount() << " fragments; ";
    }
    if (b.coins && b.coins->coinCount() > 2000) {
        problem << b.coins->coinCount() << " coins; ";
    }
    return problem.str();
}

TEST(Soak, AutoplayWithRandomPressesKeepsTheBoardWhole) {
    // A folder of this run's own: two builds of the tree may soak at the same time.
    const auto dir =
        std::filesystem::temp_directory_path() / ("zindara-soak-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);

    RecordingSoundKit sound;
    sound.useEmbeddedResources(true);
    sound.useEmbeddedLengths(true);
    ReplayOptions options;
    options.settingsPath = (dir / "zindara.dat").string();
    std::ostringstream out;
    Replay replay(options, sound, out);
    Autoplay autoplay(replay, 20261218);

    XorShift next(0x9E3779B9u);
    bool pressed = false;
    long long boardFrames = 0;
    long long frontEndFrames = 0;
    const long long frames = soakFrames();
    for (long long i = 0; i < frames && !replay.finished(); ++i) {
        // A stray press or release now and then, anywhere on (and just off) the screen.
        if (next() % 23 == 0) {
            const int x = static_cast<int>(next() % 260) - 10;
            const int y = static_cast<int>(next() % 340) - 10;
            pressed = !pressed;
            replay.queueStylus(pressed, x, y);
        }
        // And on a board a stray key: the cursor, its taps, letters. Not the way out, which
        // would end the soak at the menu.
        if (replay.app().board() != nullptr && next() % 31 == 0) {
            static constexpr int kKeys[] = {kKeyLeft,   kKeyRight, kKeyUp,        kKeyDown,
                                            kKeyReturn, kKeySpace, kKeyBackspace, 'a',
                                            'q',        's',       'm',           'z'};
            const int key = kKeys[next() % std::size(kKeys)];
            replay.queueKey(true, key);
            replay.queueKey(false, key);
        }
        autoplay.step();
        if (const GameGrid* board = replay.app().board()) {
            ++boardFrames;
            const std::string problem = checkBoard(*board);
            ASSERT_TRUE(problem.empty()) << "frame " << replay.frame() << ": " << problem;
        } else {
            ++frontEndFrames;
            ASSERT_NE(replay.app().frontEnd(), nullptr) << "frame " << replay.frame();
        }
    }
    replay.quit();
    EXPECT_GT(boardFrames, 0);
    EXPECT_GT(frontEndFrames, 0);
    EXPECT_GE(autoplay.gamesStarted(), 2);
    EXPECT_GT(autoplay.movesMade(), 10);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zindara
