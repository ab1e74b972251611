// SPDX-License-Identifier: GPL-3.0-or-later
// Missing pictures, sounds and modules, no audio device, and a second start: each feature is
// simply absent and the game goes on; no board ever waits for ever.
#include <SDL.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "app/PuzzleApp.h"
#include "board/GameGrid.h"
#include "frontend/FrontEnd.h"
#include "platform/ResourceTable.h"
#include "platform/SingleInstance.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/sdl/SdlSoundKit.h"
#include "tests/faults/FaultSupport.h"

namespace zindara::faults {
namespace {

std::vector<int> allIds(ResourceType type) {
    std::vector<int> ids;
    for (const ResourceEntry& e : embeddedResources()) {
        if (e.type == type) {
            ids.push_back(e.id);
        }
    }
    return ids;
}

struct MissingCase {
    const char* name;
    void (*setUp)(RecordingSoundKit& kit);
};

void PrintTo(const MissingCase& c, std::ostream* os) {
    *os << c.name;
}

const MissingCase kMissing[] = {
    {"EverySoundEffect",
     [](RecordingSoundKit& kit) {
         for (int id = 0; id < 1000; ++id) {
             kit.setMissingWave(id);
         }
     }},
    {"EveryModule",
     [](RecordingSoundKit& kit) {
         for (int id = 0; id < 1000; ++id) {
             kit.setMissingModule(id);
         }
     }},
    {"NoAudioDevice", [](RecordingSoundKit& kit) { kit.setNoDevice(true); }},
    {"EveryPicture",
     [](RecordingSoundKit&) {
         hideResourcesForTesting(ResourceType::Bitmap, allIds(ResourceType::Bitmap));
     }},
    // The pictures of what ends a level: the signs, the banner, the skull, the fader's tiles
    // have none; the name entry's sheet, letters and buttons.
    {"EndOfLevelPictures",
     [](RecordingSoundKit&) {
         hideResourcesForTesting(ResourceType::Bitmap, {208, 209, 210, 253, 258, 259, 260, 261});
     }},
    // The pieces, bonus pieces, floor, marker and hint.
    {"BoardPictures",
     [](RecordingSoundKit&) {
         hideResourcesForTesting(ResourceType::Bitmap, {310, 255, 128, 140, 172, 196, 198, 222});
     }},
    {"EverythingAtOnce",
     [](RecordingSoundKit& kit) {
         hideResourcesForTesting(ResourceType::Bitmap, allIds(ResourceType::Bitmap));
         hideResourcesForTesting(ResourceType::Wave, allIds(ResourceType::Wave));
         hideResourcesForTesting(ResourceType::PtMod, allIds(ResourceType::PtMod));
         kit.useEmbeddedResources(true);
     }},
};

class MissingParts : public ::testing::TestWithParam<MissingCase> {
  protected:
    void TearDown() override {
        hideResourcesForTesting(ResourceType::Bitmap, {});
        hideResourcesForTesting(ResourceType::Wave, {});
        hideResourcesForTesting(ResourceType::PtMod, {});
    }
};

// A practice level played to its end: the next level's board follows.
TEST_P(MissingParts, PracticeLevelIsPlayedToTheNextLevel) {
    TempDir dir;
    Game game(dir.file("zindara.dat"), true, GetParam().setUp);
    ASSERT_TRUE(game.playUntil([&] { return game.board() != nullptr; }, 100));
    EXPECT_EQ(game.board()->timed, 0);
    EXPECT_TRUE(game.playUntil([&] { return game.board() && game.board()->level == 2; }, 20000))
        << "the first level never ended";
    EXPECT_GT(game.autoplay->movesMade(), 10);
}

// A timed game left alone until its time runs out: the end panel and the name entry are dealt
// with as a player would, and the front end comes back.
TEST_P(MissingParts, LostTimedGameReturnsToTheFrontEnd) {
    TempDir dir;
    Game game(dir.file("zindara.dat"), false, GetParam().setUp);
    ASSERT_TRUE(game.playUntil([&] { return game.board() != nullptr; }, 100));
    ASSERT_EQ(game.board()->timed, 1);
    // A few moves first, so the lost game has points and earns a name entry.
    ASSERT_TRUE(game.playUntil([&] { return game.autoplay->movesMade() >= 3; }, 2000));
    ASSERT_TRUE(
        game.idleUntil([&] { return game.board() == nullptr || game.board()->paused; }, 6000))
        << "the timer never ran out";
    EXPECT_TRUE(game.playUntil([&] { return game.board() == nullptr && game.frontEnd(); }, 6000))
        << "the lost board never finished";
    EXPECT_FALSE(game.replay->finished());
}

INSTANTIATE_TEST_SUITE_P(Faults, MissingParts, ::testing::ValuesIn(kMissing),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The real sound kit without any device -----------------------------------------------------

TEST(NoAudioDevice, SdlKitFailsEveryOpenAndTheBoardPlaysSilently) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    const std::string restore = previous != nullptr ? previous : "";
    setenv("SDL_AUDIODRIVER", "zindara-no-such-driver", 1);

    TempDir dir;
    ::testing::internal::CaptureStderr();
    {
        SdlSoundKit kit;
        {
            auto mixer = kit.createMixer();
            ASSERT_NE(mixer, nullptr);
            EXPECT_NE(mixer->open(22050, 16, true, 1, 8), 0);
            auto sound = kit.createSound();
            EXPECT_EQ(mixer->play(*sound), kSoundFailed);
        }
        HeadlessHost host(kit);
        PuzzleApp app(host, AppOptions{dir.file("zindara.dat")});
        host.attach(app);
        ASSERT_TRUE(app.onInit());
        app.requestStart(false);
        std::int32_t points = 0;
        for (int frame = 0; frame < 3000 && !host.isShutDown(); ++frame) {
            const GameGrid* board = app.board();
            if (board != nullptr && frame % 40 == 0) {
                const auto moves = Autoplay::findMoves(*board);
                if (!moves.empty()) {
                    const auto& m = moves[static_cast<std::size_t>(frame / 40) % moves.size()];
                    const int half = board->cellSize / 2;
                    app.onStylusDown(board->gridX + board->cellSize * m.col1 + half,
                                     board->gridY + board->cellSize * m.row1 + half);
                    app.onStylusUp(0, 0);
                    app.onStylusDown(board->gridX + board->cellSize * m.col2 + half,
                                     board->gridY + board->cellSize * m.row2 + half);
                    app.onStylusUp(0, 0);
                }
            }
            app.onFrame();
            if (app.board() != nullptr) {
                points = std::max(points, app.board()->totalPoints());
            }
        }
        EXPECT_EQ(app.mode, 1u);
        EXPECT_GT(points, 0) << "no exchange scored on the silent board";
        app.onShutdown();
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("no sound output"), std::string::npos) << err;
    EXPECT_EQ(err.find("no sound output"), err.rfind("no sound output")) << "said more than once";

    if (previous != nullptr) {
        setenv("SDL_AUDIODRIVER", restore.c_str(), 1);
    } else {
        unsetenv("SDL_AUDIODRIVER");
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// --- A second instance -------------------------------------------------------------------------

// A private folder of the test's own for the lock.
std::string lockFolder(const char* what) {
    const std::string folder =
        (std::filesystem::temp_directory_path() /
         ("zindara-faults-lock-" + std::string(what) + "-" + std::to_string(getpid())))
            .string();
    std::filesystem::remove_all(folder);
    mkdir(folder.c_str(), 0700);
    return folder;
}
constexpr const char* kLockName = "ZINDARA_FAULTS";

bool raisedWithin(SingleInstance& lock, int milliseconds) {
    for (int waited = 0; waited < milliseconds; waited += 10) {
        if (lock.raiseRequested()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The second start is another process: it must find the lock taken, and the first must hear it.
TEST(SecondInstance, SecondProcessLeavesAndTheFirstIsRaised) {
    const std::string folder = lockFolder("second");
    auto first = SingleInstance::acquire(folder, kLockName);
    ASSERT_NE(first, nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        _exit(SingleInstance::acquire(folder, kLockName) == nullptr ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the second start took the lock";
    EXPECT_TRUE(raisedWithin(*first, 2000));
    first.reset();
    std::filesystem::remove_all(folder);
}

// A game that was killed leaves no stale lock behind.
TEST(SecondInstance, KilledHolderDoesNotBlockTheNextStart) {
    const std::string folder = lockFolder("killed");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        auto lock = SingleInstance::acquire(folder, kLockName);
        const char byte = lock != nullptr ? 1 : 0;
        if (write(ready[1], &byte, 1) != 1) {
            _exit(1);
        }
        pause();
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 1);
    EXPECT_EQ(SingleInstance::acquire(folder, kLockName), nullptr)
        << "the holder's lock was not seen";
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    auto next = SingleInstance::acquire(folder, kLockName);
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->guards());
    next.reset();
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace zindara::faults
