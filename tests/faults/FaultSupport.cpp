// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/faults/FaultSupport.h"

#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "board/GameGrid.h"
#include "platform/Random.h"

namespace zindara::faults {

// Gives the fault tests a folder of their own, whole-file reads and writes, and a game they can
// drive until a condition holds. Game builds a replay on its sound kit and an autoplayer on that
// replay; the waiting methods then advance it under a budget, so a stuck game ends in a failed
// check. savedGameFile combines these pieces to produce the bytes of a real saved game.
TempDir::TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "zindara-faults-XXXXXX").string();
    // mkdtemp replaces the six X in place, so it needs the string's own writable buffer.
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot create a temporary folder";
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    // With an error code remove_all reports a failure there instead of throwing, which must not
    // happen in a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::optional<std::string> readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeWholeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A fatal check returns only from this helper, so the calling test carries on after a failure.
    ASSERT_TRUE(out.good()) << path;
}

Game::Game(const std::string& settingsPath, std::optional<bool> startPractice,
           std::function<void(RecordingSoundKit&)> setUpKit) {
    // The kit must be set up before the replay is built on it, or the game could start with the
    // parts still present.
    if (setUpKit) {
        setUpKit(kit);
    }
    gameSrand(1);
    ReplayOptions options;
    options.settingsPath = settingsPath;
    options.startPractice = startPractice;
    replay = std::make_unique<Replay>(options, kit, out);
    autoplay = std::make_unique<Autoplay>(*replay);
}

Game::~Game() {
    // The game shuts down (and writes its settings) before the kit it plays on goes.
    autoplay.reset();
    replay.reset();
}

bool Game::playUntil(const std::function<bool()>& done, long long budget) {
    for (long long i = 0; i < budget && !replay->finished(); ++i) {
        if (done()) {
            return true;
        }
        autoplay->step();
    }
    // Checks once more, because the last step of the budget, or the one that finished the replay,
    // may have met the condition.
    return done();
}

bool Game::idleUntil(const std::function<bool()>& done, long long budget) {
    for (long long i = 0; i < budget && !replay->finished(); ++i) {
        if (done()) {
            return true;
        }
        replay->runFrames(1);
    }
    return done();
}

bool Game::leaveThroughBackMenu(long long budget) {
    // Wait for a board that takes input, so the tap is not lost to an animation.
    if (!idleUntil(
            [&] {
                const GameGrid* b = board();
                return b != nullptr && b->BackMenuState == 0 && b->paused == 0 &&
                       b->fadeInAlpha == 0 && b->startPending == 0;
            },
            budget)) {
        return false;
    }
    replay->queueTap(kBackButtonX, kBackButtonY);
    if (!idleUntil([&] { return board() != nullptr && board()->BackMenuState == 1; }, 60)) {
        return false;
    }
    replay->queueTap(kBackMenuYesX, kBackMenuYesY);
    // The budget applies afresh to this wait, so with 600 the whole call can run 600 + 60 + 600
    // frames.
    return idleUntil([&] { return board() == nullptr && frontEnd() != nullptr; }, budget);
}

std::string savedGameFile(const TempDir& dir) {
    const std::string path = dir.file("saved.dat");
    {
        // The inner block destroys the game, which writes its settings on shutdown, before the
        // file is read.
        Game game(path);
        const bool levelTwo = game.playUntil(
            [&] { return game.board() && game.board()->level == 2 && game.board()->timed; }, 30000);
        EXPECT_TRUE(levelTwo) << "the autoplayer did not reach level 2";
        EXPECT_TRUE(game.leaveThroughBackMenu());
    }
    const std::optional<std::string> bytes = readWholeFile(path);
    EXPECT_TRUE(bytes.has_value());
    return bytes.value_or("");
}

}  // namespace zindara::faults
