// SPDX-License-Identifier: GPL-3.0-or-later
// A desktop logging out sends SIGTERM: through the real SDL frame, the game ends as on a close
// and keeps a timed board for LOAD.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/PuzzleApp.h"
#include "platform/headless/RecordingSoundKit.h"
#include "platform/sdl/SdlFrame.h"

namespace zindara {
namespace {

constexpr int kSignalFrame = 15;

// The app, signalled from within a frame once its timed board has run for a while.
class SignalledApp : public PuzzleApp {
  public:
    SignalledApp(Host& host, AppOptions options, int signal)
        : PuzzleApp(host, std::move(options)), signal_(signal) {}

    void onFrame() override {
        PuzzleApp::onFrame();
        if (board() != nullptr && ++boardFrames == kSignalFrame) {
            levelAtSignal = board()->level;
            std::raise(signal_);
        }
        if (boardFrames > kSignalFrame) {
            ++framesAfterSignal;
        }
    }

    int boardFrames = 0;
    int framesAfterSignal = 0;
    int levelAtSignal = 0;

  private:
    int signal_;
};

TEST(QuitSignal, ATimedBoardIsKeptWhenTheDesktopEndsTheGame) {
    const char* oldDriver = std::getenv("SDL_VIDEODRIVER");
    const std::string restore = oldDriver != nullptr ? oldDriver : "";
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (!SdlFrame::displayAvailable()) {
        GTEST_SKIP() << "SDL's dummy video driver is missing";
    }
    for (const int signal : {SIGTERM, SIGHUP}) {
        const std::string path =
            (std::filesystem::temp_directory_path() /
             ("zindara-signal-" + std::to_string(getpid()) + "-" + std::to_string(signal) + ".dat"))
                .string();
        std::filesystem::remove(path);
        RecordingSoundKit kit;
        SdlFrame frame("Zindara", kit);
        SignalledApp app(frame, AppOptions{path}, signal);
        app.requestStart(false);
        EXPECT_EQ(frame.run(app), SdlFrame::kEnded) << signal;
        EXPECT_EQ(app.framesAfterSignal, 0) << signal;
        SettingsFile file(path, false);
        file.SetKey(kSettingsKey);
        EXPECT_EQ(file.GetFlag("Save-Countdown", "SAVED", -1), 1) << signal;
        EXPECT_EQ(file.GetInt("Save-Countdown", "LEVEL", -1), app.levelAtSignal) << signal;
        std::filesystem::remove(path);
    }
    if (restore.empty()) {
        unsetenv("SDL_VIDEODRIVER");
    } else {
        setenv("SDL_VIDEODRIVER", restore.c_str(), 1);
    }
    SDL_Quit();
}

}  // namespace
}  // namespace zindara
