// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "app/FramePacer.h"
#include "app/LevelParams.h"
#include "app/PuzzleApp.h"
#include "platform/Random.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/RecordingSoundKit.h"

namespace zindara {
namespace {

// Checks the layer around the board: how difficulty values step from level to level, when the
// frame pacer sleeps, and how the app swaps front end and board. The level and pacer tests work on
// plain values and a virtual clock, so their numbers are exact. The app tests share a fixture with
// a settings folder of its own and a recording sound kit. They attach the app to a headless host
// before onInit, request a start where a board is needed, and shut the host down last, since some
// results are read from the settings file only after that.
TEST(LevelParams, TimedGameDifficultyFallsToItsFloors) {
    LevelParams p = firstLevel(false);
    EXPECT_EQ(p.incSteps, 60);
    EXPECT_EQ(p.maxTime, 3000u);
    EXPECT_EQ(p.comboMax, 50);
    EXPECT_EQ(p.level, 1);
    for (int level = 2; level <= 25; ++level) {
        p = nextLevel(p.incSteps, p.level, p.comboMax, 1000u * level, true, p.maxTime);
        EXPECT_EQ(p.level, level);
        EXPECT_EQ(p.totalPoints, 1000u * level);
        EXPECT_EQ(p.comboMax, 50 + 10 * (level - 1));
        // Three steps go per level until the floor of 2: level 20 still has 60 - 57 = 3, and level
        // 21 would reach 0 but stops at 2.
        EXPECT_EQ(p.incSteps, level <= 20 ? 60 - 3 * (level - 1) : 2) << "level " << level;
        // The time floor comes sooner: level 19 lands exactly on 3000 - 2700 = 300, and level 20
        // would give 150 but stays at 300.
        EXPECT_EQ(p.maxTime, level <= 19 ? 3000u - 150u * (level - 1) : 300u) << "level " << level;
        if (level == 2) {
            EXPECT_EQ(p.incSteps, 57);
            EXPECT_EQ(p.maxTime, 2850u);
            EXPECT_EQ(p.comboMax, 60);
        }
    }
}

TEST(LevelParams, PracticeGamesStayUntimed) {
    LevelParams p = firstLevel(true);
    EXPECT_EQ(p.incSteps, 30);
    EXPECT_EQ(p.maxTime, 0u);
    for (int i = 0; i < 5; ++i) {
        p = nextLevel(p.incSteps, p.level, p.comboMax, 0, false, p.maxTime);
        // Zero means no time limit, so nextLevel has to pass it through and not lift it to the
        // floor of 300 that timed games get.
        EXPECT_EQ(p.maxTime, 0u);
    }
    EXPECT_EQ(p.level, 6);
}

// Counts the sleeps, so a test sees that the pacer waits once instead of polling.
class CountingClock : public VirtualClock {
  public:
    using VirtualClock::VirtualClock;
    // Counts the call, then moves virtual time by the requested wait plus the overrun, so a test
    // can set how late the pacer wakes.
    void sleep(std::uint32_t ms) override {
        ++sleeps;
        VirtualClock::sleep(ms + oversleep);
    }
    int sleeps = 0;
    std::uint32_t oversleep = 0;  // how far each sleep overruns, as a busy machine's do
};

TEST(FramePacer, KeepsAThirtiethOfASecondScheduleWithOneSleepPerFrame) {
    CountingClock clock(1000);
    FramePacer pacer(clock, 30);
    clock.advance(500);  // start-up work before the first frame does not hold it
    pacer.waitForNextFrame();
    EXPECT_EQ(clock.millis(), 1500u);
    EXPECT_EQ(clock.sleeps, 0);
    // 33, 33 and 34 ms apart: a second holds exactly 30 frames, never drifting to 33 ms.
    const std::uint32_t expected[] = {1533, 1566, 1600, 1633, 1666, 1700};
    for (const std::uint32_t at : expected) {
        // With 5 ms of work done, the pacer sleeps only the rest of the slot: from 1505 it waits
        // 28 ms to reach 1533.
        clock.advance(5);  // the frame's own work is inside its slot
        pacer.waitForNextFrame();
        EXPECT_EQ(clock.millis(), at);
        EXPECT_EQ(pacer.lastFrameStart, at);
    }
    EXPECT_EQ(clock.sleeps, 6);
    // Six frames above and 24 here make 30, so the clock must stand exactly 1000 ms after the
    // first frame at 1500.
    for (int i = 0; i < 24; ++i) {
        pacer.waitForNextFrame();
    }
    EXPECT_EQ(clock.millis(), 2500u);
}

TEST(FramePacer, PresentsASlowFrameAtOnceAndNeverCatchesUp) {
    CountingClock clock(0);
    FramePacer pacer(clock, 30);
    pacer.waitForNextFrame();
    pacer.waitForNextFrame();
    EXPECT_EQ(clock.millis(), 33u);
    clock.advance(100);  // a slow frame
    const int sleeps = clock.sleeps;
    // The next slot was due at 66, but the clock already reads 133, so the call returns without
    // sleeping and the schedule starts again from 133.
    pacer.waitForNextFrame();
    EXPECT_EQ(clock.millis(), 133u);
    EXPECT_EQ(clock.sleeps, sleeps);
    // The next frames keep their full interval from the slow one.
    pacer.waitForNextFrame();
    EXPECT_EQ(clock.millis(), 166u);
    pacer.waitForNextFrame();
    EXPECT_EQ(clock.millis(), 199u);
    // Sleeps that overrun a little do not move the schedule.
    clock.oversleep = 2;
    // The third slot after the slow frame is 133 + 100 = 233, and the wake comes at 235. The slot
    // after it is still 266, counted from the schedule and not from the late wake, so the clock
    // reads 268 while lastFrameStart holds 266.
    pacer.waitForNextFrame();
    EXPECT_EQ(clock.millis(), 235u);
    pacer.waitForNextFrame();
    EXPECT_EQ(clock.millis(), 268u);
    EXPECT_EQ(pacer.lastFrameStart, 266u);
}

TEST(FramePacer, KeepsPacingAcrossTheClockWrap) {
    // The clock starts 16 ms before the 32-bit wrap, so the second frame is due at 17 on the far
    // side. A plain "is the deadline greater than now" test would take that as long past and skip
    // the wait. The sums expected below wrap in the same way.
    VirtualClock clock(0xFFFFFFF0u);
    FramePacer pacer(clock, 30);
    pacer.waitForNextFrame();
    pacer.waitForNextFrame();
    EXPECT_EQ(clock.millis(), 0xFFFFFFF0u + 33u);
    pacer.waitForNextFrame();
    EXPECT_EQ(clock.millis(), 0xFFFFFFF0u + 66u);
}

class ShellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's settings file.
        dir_ = std::filesystem::temp_directory_path() /
               ("zindara-shell-" + std::to_string(::getpid()) +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string settingsPath() const { return (dir_ / "zindara.dat").string(); }

    std::filesystem::path dir_;
    RecordingSoundKit sound_;
};

TEST_F(ShellTest, HalvesStylusCoordinatesOnlyOnTheTwoHighResolutionScreens) {
    // The last two rows show that neither one matching side nor a larger screen is enough to turn
    // halving on.
    const struct {
        int w, h, shift;
    } cases[] = {{480, 640, 1}, {640, 480, 1}, {240, 320, 0},
                 {320, 240, 0}, {480, 480, 0}, {800, 600, 0}};
    for (const auto& c : cases) {
        HeadlessHost host(sound_, ScreenMetrics{c.w, c.h});
        PuzzleApp app(host, AppOptions{settingsPath()});
        host.attach(app);
        ASSERT_TRUE(app.onInit());
        EXPECT_EQ(app.vgaShift, c.shift) << c.w << "x" << c.h;
        // Shut down while the app is still alive: locals are destroyed in reverse order, so the
        // app goes before the host at the end of the loop body.
        host.shutdown();
    }
}

TEST_F(ShellTest, StartsAtTheFrontEndAndPresentsEveryFrameAfterPacing) {
    HeadlessHost host(sound_);
    PuzzleApp app(host, AppOptions{settingsPath()});
    host.attach(app);
    ASSERT_TRUE(app.onInit());
    EXPECT_EQ(app.mode, 0u);
    ASSERT_NE(app.frontEnd(), nullptr);
    EXPECT_EQ(app.board(), nullptr);
    for (int i = 0; i < 3; ++i) {
        app.onFrame();
    }
    EXPECT_EQ(host.memoryDisplay().presentCount(), 3);
    // The first frame is not held; the next two wait for their slots.
    EXPECT_EQ(host.virtualClock().millis(), 66u);
    host.shutdown();
    EXPECT_EQ(app.frontEnd(), nullptr);
}

TEST_F(ShellTest, AStartRequestBuildsTheBoardAndUpdatesItInTheSameFrame) {
    for (const bool practice : {false, true}) {
        HeadlessHost host(sound_);
        PuzzleApp app(host, AppOptions{settingsPath()});
        host.attach(app);
        ASSERT_TRUE(app.onInit());
        app.requestStart(practice);
        app.onFrame();
        // The board's first frame ran in the frame of the request: the board either still runs
        // with the mode's first-level values or has already gone back to a new front end.
        if (app.mode == 1) {
            ASSERT_NE(app.board(), nullptr);
            EXPECT_EQ(app.frontEnd(), nullptr);
            EXPECT_EQ(app.board()->level, 1);
            EXPECT_EQ(app.board()->timed, practice ? 0 : 1);
        } else {
            EXPECT_NE(app.frontEnd(), nullptr);
        }
        host.shutdown();
    }
}

TEST_F(ShellTest, TheFrontEndLetsGoOfTheAudioBeforeTheBoardOpensItsOwn) {
    HeadlessHost host(sound_);
    PuzzleApp app(host, AppOptions{settingsPath()});
    host.attach(app);
    ASSERT_TRUE(app.onInit());
    app.onFrame();
    // Drops what the front end did while starting, so the list holds only the calls made around
    // the switch to the board.
    sound_.clearCalls();
    app.requestStart(true);
    app.onFrame();
    ASSERT_EQ(app.mode, 1u);
    const std::vector<std::string> calls = sound_.texts();
    long frontEndGone = -1;
    long boardOpened = -1;
    // Keeps the last destroy of the front end's mixer and the first open of the board's, which is
    // the strictest pair to compare. Both start at -1, so a call that never came fails the checks
    // below instead of passing as early.
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (calls[i] == "mixer 1: destroy") {
            frontEndGone = static_cast<long>(i);
        }
        if (boardOpened < 0 && calls[i].rfind("mixer 2: open", 0) == 0) {
            boardOpened = static_cast<long>(i);
        }
    }
    ASSERT_GE(frontEndGone, 0);
    ASSERT_GE(boardOpened, 0);
    EXPECT_LT(frontEndGone, boardOpened);
    host.shutdown();
}

TEST_F(ShellTest, APracticeStartForgetsAStoredPracticeGameBeforeTheBoardReadsIt) {
    {
        // The inner scope ends this store before the app opens the same file. The values 777 and 9
        // differ from those of a new game, so a board that read them would show it.
        SettingsFile store(settingsPath(), false);
        store.SetKey(kSettingsKey);
        store.Load();
        store.SetFlag("Save-Normal", "SAVED", 1);
        store.SetInt("Save-Normal", "PLAYTIME", 777);
        store.SetInt("Save-Normal", "LEVEL", 9);
        store.Save();
    }
    HeadlessHost host(sound_);
    PuzzleApp app(host, AppOptions{settingsPath()});
    host.attach(app);
    ASSERT_TRUE(app.onInit());
    app.requestStart(true);
    app.onFrame();
    ASSERT_NE(app.board(), nullptr);
    EXPECT_EQ(app.board()->level, 1);
    EXPECT_EQ(app.board()->playTime, 0u);
    host.shutdown();

    SettingsFile store(settingsPath(), false);
    store.SetKey(kSettingsKey);
    // The default of -1 tells a missing entry from a cleared one: the saved flag and the play time
    // must be present and written as 0.
    EXPECT_EQ(store.GetFlag("Save-Normal", "SAVED", -1), 0);
    EXPECT_EQ(store.GetInt("Save-Normal", "PLAYTIME", -1), 0);
}

TEST_F(ShellTest, KeepsTheScreenAwakeOnlyWhileABoardIsInPlay) {
    HeadlessHost host(sound_);
    PuzzleApp app(host, AppOptions{settingsPath()});
    host.attach(app);
    ASSERT_TRUE(app.onInit());
    app.onFrame();
    EXPECT_FALSE(app.keepsScreenAwake());
    app.requestStart(true);
    app.onFrame();
    ASSERT_EQ(app.mode, 1u);
    EXPECT_TRUE(app.keepsScreenAwake());
    host.shutdown();
}

TEST_F(ShellTest, TheLanguageChangesNoByteOfTheSettingsOrTheKeptGame) {
    std::string english;
    for (const char* language : {"en", "de", "ru", "pt_BR"}) {
        // Without this, each later language would start from the settings and kept game of the one
        // before, and the bytes could differ for that reason alone.
        std::filesystem::remove(settingsPath());
        gameSrand(1);  // the random function reseeds itself from the last draw
        HeadlessHost host(sound_);
        PuzzleApp app(host, AppOptions{settingsPath(), language});
        host.attach(app);
        ASSERT_TRUE(app.onInit());
        EXPECT_EQ(app.translation().language, language);
        // The frame counts are the same for each language, so the random draws and the game's
        // progress line up and only the language can make a difference.
        for (int i = 0; i < 300; ++i) {
            app.onFrame();
        }
        app.requestStart(false);
        for (int i = 0; i < 200; ++i) {
            app.onFrame();
        }
        ASSERT_EQ(app.mode, 1u) << language;
        host.shutdown();  // a NORMAL MODE game in play is kept for LOAD
        std::ifstream in(settingsPath(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        ASSERT_FALSE(bytes.empty()) << language;
        // The first language in the list is English and becomes the reference. Being empty can
        // only mean "not set yet", because empty files were rejected just above.
        if (english.empty()) {
            english = bytes;
        } else {
            EXPECT_EQ(bytes, english) << language;
        }
    }
}

}  // namespace
}  // namespace zindara
