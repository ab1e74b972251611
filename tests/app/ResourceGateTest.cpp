// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/PuzzleApp.h"
#include "frontend/ResourceStages.h"
#include "platform/Random.h"
#include "platform/ResourceGate.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/RecordingSoundKit.h"

namespace zindara {
namespace {

std::uint64_t digest(const Surface& s) {
    std::uint64_t h = 1469598103934665603ull;
    const Pixel* p = s.data();
    for (std::size_t i = 0; i < static_cast<std::size_t>(s.width()) * s.height(); ++i) {
        h = (h ^ p[i]) * 1099511628211ull;
    }
    return h;
}

struct Played {
    std::vector<std::uint64_t> frames;  // each frame run, as presented
    std::vector<std::string> sounds;    // every sound call, by game frame
    std::vector<int> heldTurns;
};

// A host's turns: at each, the taps of that turn go to the game through the gate, then a frame
// runs if the gate lets it. `arrived(stage, turn)`: whether that stage is in at that turn.
class GateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("zindara-gate-" + std::to_string(::getpid()) +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    Played play(int turns, const std::function<bool(int, int)>& arrived,
                const std::vector<int>& tapTurns) {
        std::filesystem::remove(dir_ / "zindara.dat");
        gameSrand(1);  // the shared random function, as a fresh program starts it
        RecordingSoundKit sound;
        sound.useEmbeddedResources(true);
        sound.useEmbeddedLengths(true);
        HeadlessHost host(sound);
        PuzzleApp app(host, AppOptions{(dir_ / "zindara.dat").string()});
        host.attach(app);
        EXPECT_TRUE(app.onInit());
        int turn = 0;
        ResourceGate gate([&](int stage) { return arrived(stage, turn); });
        Played played;
        std::uint64_t frame = 0;
        for (; turn < turns; ++turn) {
            for (const int t : tapTurns) {
                if (t == turn) {
                    gate.input(app, [](Game& g) { g.onStylusDown(120, 160); });
                    gate.input(app, [](Game& g) { g.onStylusUp(120, 160); });
                }
            }
            if (!gate.frameMayRun(app)) {
                EXPECT_TRUE(gate.holding());
                played.heldTurns.push_back(turn);
                continue;
            }
            sound.setFrame(++frame);
            app.onFrame();
            played.frames.push_back(digest(host.memoryDisplay().presented()));
        }
        played.sounds = sound.texts();
        return played;
    }

    std::filesystem::path dir_;
};

// Frames a withheld run has played are the first frames of the run with everything there.
void expectSameStart(const Played& withheld, const Played& whole) {
    ASSERT_LE(withheld.frames.size(), whole.frames.size());
    for (std::size_t i = 0; i < withheld.frames.size(); ++i) {
        ASSERT_EQ(withheld.frames[i], whole.frames[i]) << "frame " << i + 1;
    }
}

TEST_F(GateTest, AStageOnItsWayHoldsTheFramesThatNeedItAndTheRestFollowUnchanged) {
    const auto everything = [](int, int) { return true; };
    // The sea and everything after it come at turn 300.
    const auto late = [](int stage, int turn) {
        return stage < stageNumber(Stage::kSea) || turn >= 300;
    };
    const Played whole = play(700, everything, {});
    const Played withheld = play(700, late, {});
    EXPECT_TRUE(whole.heldTurns.empty());
    // Ticks 1 to 141 need only the start's files; tick 142 shows the sea.
    ASSERT_EQ(withheld.heldTurns.size(), 300u - 141u);
    EXPECT_EQ(withheld.heldTurns.front(), 141);
    EXPECT_EQ(withheld.heldTurns.back(), 299);
    expectSameStart(withheld, whole);
    EXPECT_EQ(withheld.frames.size(), 700u - (300u - 141u));
    // The same sounds at the same game frames.
    ASSERT_LE(withheld.sounds.size(), whole.sounds.size());
    for (std::size_t i = 0; i < withheld.sounds.size(); ++i) {
        EXPECT_EQ(withheld.sounds[i], whole.sounds[i]);
    }
}

TEST_F(GateTest, ATapThatSkipsTheOpeningWaitsForTheMenusStageWithTheFramesAfterIt) {
    const auto everything = [](int, int) { return true; };
    // Everything but the menu's stage (and after) from the start; that one at turn 400.
    const auto late = [](int stage, int turn) {
        return stage < stageNumber(Stage::kMenu) || turn >= 400;
    };
    const Played whole = play(600, everything, {60});
    const Played withheld = play(600, late, {60});
    ASSERT_EQ(withheld.heldTurns.size(), 340u);
    EXPECT_EQ(withheld.heldTurns.front(), 60);
    EXPECT_EQ(withheld.heldTurns.back(), 399);
    expectSameStart(withheld, whole);
    EXPECT_NE(withheld.frames[59], withheld.frames[60]);  // the tap took it to the title
    ASSERT_LE(withheld.sounds.size(), whole.sounds.size());
    for (std::size_t i = 0; i < withheld.sounds.size(); ++i) {
        EXPECT_EQ(withheld.sounds[i], whole.sounds[i]);
    }
}

TEST(ResourceStages, EveryPhaseAndTheBoardNeedStagesInTheOrderOfThePacks) {
    EXPECT_EQ(phaseStageAt(1), Stage::kStart);
    EXPECT_EQ(phaseStageAt(141), Stage::kStart);
    EXPECT_EQ(phaseStageAt(142), Stage::kSea);
    EXPECT_EQ(phaseStageAt(243), Stage::kTitle);
    EXPECT_EQ(phaseStageAt(341), Stage::kPirate);
    EXPECT_EQ(phaseStageAt(540), Stage::kTitleMenu);
    EXPECT_EQ(phaseStageAt(550), Stage::kTitleMenu);  // between phases: the one before
    EXPECT_EQ(phaseStageAt(575), Stage::kMenu);
    EXPECT_EQ(phaseStageAt(4027), Stage::kEverything);
    // What the first frame plays and shows is in the first stage.
    EXPECT_EQ(stageOf(ResourceType::Wave, 288), Stage::kStart);
    EXPECT_EQ(stageOf(ResourceType::Bitmap, 183), Stage::kStart);
    EXPECT_EQ(stageOf(ResourceType::PtMod, 296), Stage::kEverything);
    // The burning sound's channel is made, paused, with the first frame; its bytes are needed
    // by the frame that resumes it, not before.
    EXPECT_EQ(stageOf(ResourceType::Wave, 241), phaseStageAt(firstTick(Phase::kBurnIn)));
}

}  // namespace
}  // namespace zindara
