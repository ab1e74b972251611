// SPDX-License-Identifier: GPL-3.0-or-later
// The X server goes away under a timed board (a crashed or ended desktop session): the game ends
// as on a close, with the board kept for LOAD, a word on stderr and a non-zero status. Run on an
// Xvfb of the test's own, which the test kills.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "app/PuzzleApp.h"
#include "board/GameGrid.h"
#include "board/GameTimer.h"
#include "frontend/FrontEnd.h"
#include "platform/headless/RecordingSoundKit.h"
#include "platform/sdl/SdlFrame.h"
#include "support/Wanting.h"
#include "tools/replay/Autoplay.h"
#include "tools/replay/Replay.h"

namespace zindara {
namespace {

// Everything read from a child waits this long at most: far beyond a loaded machine's need.
constexpr int kPatienceMs = 60000;

// Reads up to `size` bytes or until the writer closes or the time runs out.
std::string readFor(int fd, std::size_t size, int ms) {
    std::string got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (got.size() < size) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) {
            break;
        }
        char buffer[256];
        const ssize_t n = read(fd, buffer, std::min(sizeof buffer, size - got.size()));
        if (n <= 0) {
            break;
        }
        got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
}

// An X server of the test's own, on the first free display number.
class OwnXServer {
  public:
    OwnXServer() {
        int number[2];
        if (pipe(number) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(number[0]);
            const std::string fd = std::to_string(number[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x800x24",
                   "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(number[1]);
        const std::string got = readFor(number[0], 16, kPatienceMs);
        close(number[0]);
        if (pid_ > 0 && !got.empty() && got.back() == '\n') {
            display_ = ":" + got.substr(0, got.size() - 1);
        }
    }
    ~OwnXServer() { kill(); }
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    const std::string& display() const { return display_; }
    void kill() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

  private:
    pid_t pid_ = -1;
    std::string display_;
};

// Plays one exchange on the timed board, says when points and time are on it, and tells what
// the board held when the game was shut down.
class PlayingApp : public PuzzleApp {
  public:
    PlayingApp(Host& host, AppOptions options, int ready, int report)
        : PuzzleApp(host, std::move(options)), ready_(ready), report_(report) {}

    void onFrame() override {
        PuzzleApp::onFrame();
        const GameGrid* b = board();
        if (b == nullptr || !boardAtRest(*b)) {
            return;
        }
        if (!moved_) {
            const auto moves = Autoplay::findMoves(*b);
            if (!moves.empty()) {
                // Window coordinates of the 480 x 640 space: twice the board's.
                tap(moves.front().col1, moves.front().row1);
                tap(moves.front().col2, moves.front().row2);
                moved_ = true;
            }
        } else if (!said_ && b->totalPoints() > 0 && b->timer->elapsedTime() > 0) {
            said_ = true;
            (void)!write(ready_, "R", 1);
        }
    }

    void onShutdown() override {
        if (const GameGrid* b = board()) {
            const std::string held = std::to_string(b->totalPoints()) + " " +
                                     std::to_string(b->timer->elapsedTime()) + " " +
                                     std::to_string(b->level) + "\n";
            (void)!write(report_, held.data(), held.size());
        }
        PuzzleApp::onShutdown();
    }

  private:
    void tap(int col, int row) {
        const int x = 2 * (9 + 28 * col + 14);
        const int y = 2 * (10 + 28 * row + 14);
        onStylusDown(x, y);
        onStylusUp(x, y);
    }

    int ready_;
    int report_;
    bool moved_ = false;
    bool said_ = false;
};

// The game of a later start, restored through the menu's LOAD, as a player does it.
struct Loaded {
    std::int32_t points = -1;
    std::int32_t elapsed = -1;
    int level = -1;
};

Loaded loadThroughTheMenu(const std::string& settings) {
    RecordingSoundKit sounds;
    std::ostringstream out;
    ReplayOptions options;
    options.settingsPath = settings;
    Replay replay(options, sounds, out);
    const auto run = [&](const std::string& line) {
        std::string error;
        EXPECT_TRUE(replay.execute(line, error)) << line << ": " << error;
    };
    const auto press = [&](const std::string& key) {
        run("key " + key);
        run("frames 1");
        run("keyup " + key);
        run("frames 1");
    };
    const auto untilTick = [&](int tick) {
        for (int n = 0; n < 3000; ++n) {
            const FrontEnd* fe = replay.app().frontEnd();
            if (fe && fe->tick == tick) {
                return true;
            }
            run("frames 1");
        }
        return false;
    };
    press("space");               // skips the opening
    EXPECT_TRUE(untilTick(541));  // the title
    press("return");
    EXPECT_TRUE(untilTick(591));  // the menu, on NORMAL MODE
    press("return");              // the continue dialog
    press("l");
    for (int n = 0; n < 100 && replay.app().mode == 0; ++n) {
        run("frames 1");
    }
    Loaded loaded;
    if (const GameGrid* b = replay.app().board()) {
        loaded.points = b->totalPoints();
        loaded.elapsed = b->timer->elapsedTime();
        loaded.level = b->level;
    }
    return loaded;
}

TEST(DisplayLoss, ATimedBoardIsKeptWhenTheXServerGoes) {
    OwnXServer server;
    if (server.display().empty()) {
        SKIP_WANTING("no Xvfb to start");
    }
    // Removed however the test ends.
    struct Folder {
        std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("zindara-display-loss-" + std::to_string(getpid()));
        Folder() {
            std::filesystem::remove_all(path);
            std::filesystem::create_directories(path);
        }
        ~Folder() { std::filesystem::remove_all(path); }
    } dir;
    const std::string settings = (dir.path / "zindara.dat").string();
    int ready[2];
    int report[2];
    int errors[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(report), 0);
    ASSERT_EQ(pipe(errors), 0);
    const pid_t game = fork();
    ASSERT_GE(game, 0);
    if (game == 0) {
        close(ready[0]);
        close(report[0]);
        close(errors[0]);
        dup2(errors[1], STDERR_FILENO);
        setenv("DISPLAY", server.display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        RecordingSoundKit kit;
        SdlFrame frame("Zindara", kit);
        frame.whenDisplayLost([](const char* why) { std::fprintf(stderr, "lost: %s\n", why); });
        PlayingApp app(frame, AppOptions{settings}, ready[1], report[1]);
        app.requestStart(false);
        const int result = frame.run(app);
        _exit(100 + result);  // the frame never returns from a lost display
    }
    close(ready[1]);
    close(report[1]);
    close(errors[1]);
    const bool played = readFor(ready[0], 1, kPatienceMs) == "R";
    server.kill();
    const auto killed = std::chrono::steady_clock::now();
    int status = 0;
    pid_t ended = 0;
    while ((ended = waitpid(game, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() - killed < std::chrono::milliseconds(kPatienceMs)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - killed);
    if (ended == 0) {
        kill(game, SIGKILL);
        waitpid(game, &status, 0);
    }
    const std::string said = readFor(errors[0], 4096, 1000);
    std::istringstream held(readFor(report[0], 256, 1000));
    close(ready[0]);
    close(report[0]);
    close(errors[0]);
    ASSERT_TRUE(played) << "the board never had points and time; stderr: " << said;
    ASSERT_NE(ended, 0) << "the game did not end when its display went";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << ": " << said;
    EXPECT_EQ(WEXITSTATUS(status), SdlFrame::kDisplayLostStatus) << said;
    EXPECT_NE(said.find("lost: the X server closed the connection"), std::string::npos) << said;
    EXPECT_EQ(said.find("XIO"), std::string::npos) << said;
    std::printf("ended %lld ms after the X server was killed\n",
                static_cast<long long>(took.count()));

    Loaded atShutdown;
    held >> atShutdown.points >> atShutdown.elapsed >> atShutdown.level;
    ASSERT_TRUE(held) << "the game was not shut down as on a close";
    EXPECT_GT(atShutdown.points, 0);
    EXPECT_GT(atShutdown.elapsed, 0);
    const Loaded loaded = loadThroughTheMenu(settings);
    EXPECT_EQ(loaded.points, atShutdown.points);
    EXPECT_EQ(loaded.elapsed, atShutdown.elapsed);
    EXPECT_EQ(loaded.level, atShutdown.level);
}

}  // namespace
}  // namespace zindara
