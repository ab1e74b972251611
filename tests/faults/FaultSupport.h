// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Shared by the fault tests: temporary folders, whole-file reads, and a game driven by the
// autoplayer on the headless backend.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "platform/headless/RecordingSoundKit.h"
#include "tools/replay/Autoplay.h"
#include "tools/replay/Replay.h"

namespace zindara::faults {

// A fresh folder below the system's temporary folder, removed with everything in it.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

std::optional<std::string> readWholeFile(const std::string& path);
void writeWholeFile(const std::string& path, const std::string& bytes);

// Screen points of the board's back button and of YES on the back menu.
constexpr int kBackButtonX = 158;
constexpr int kBackButtonY = 274;
constexpr int kBackMenuYesX = 90;
constexpr int kBackMenuYesY = 151;

// One run of the game as zindara-replay runs it, played by the autoplayer.
class Game {
  public:
    explicit Game(const std::string& settingsPath, std::optional<bool> startPractice = {},
                  std::function<void(RecordingSoundKit&)> setUpKit = {});
    ~Game();

    RecordingSoundKit kit;
    std::ostringstream out;
    std::unique_ptr<Replay> replay;
    std::unique_ptr<Autoplay> autoplay;

    const GameGrid* board() { return replay->app().board(); }
    const FrontEnd* frontEnd() { return replay->app().frontEnd(); }

    // Autoplays until the condition holds (checked before every frame) or the budget is spent;
    // true when it held.
    bool playUntil(const std::function<bool()>& done, long long budget);
    // Runs frames without any input until the condition holds or the budget is spent.
    bool idleUntil(const std::function<bool()>& done, long long budget);
    // Leaves the running board through the back menu's YES; true once the front end is back.
    bool leaveThroughBackMenu(long long budget = 600);
};

// A settings file as the game writes it: a timed game played past its first level, then left
// through the back menu, so it holds a snapshot, the unlocked pieces and the options.
std::string savedGameFile(const TempDir& dir);

}  // namespace zindara::faults
