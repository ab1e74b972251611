// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <deque>
#include <iosfwd>
#include <memory>
#include <string>

#include "tools/replay/Autoplay.h"

#include "app/PuzzleApp.h"
#include "platform/Keys.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/RecordingSoundKit.h"

namespace zindara {

struct ReplayOptions {
    std::string settingsPath;
    ScreenMetrics screen{kScreenWidth, kScreenHeight};
    std::uint32_t clockStart = 0;
    std::optional<bool> startPractice;  // --start timed|practice
    std::string soundLogPath;
    // --language: one of availableLanguages(); empty shows English (the tool's own main fills
    // it from the locale variables, as the game does).
    std::string language;
};

// Runs the game exactly as the window does, on the headless backend: one command per line.
class Replay {
  public:
    Replay(const ReplayOptions& options, RecordingSoundKit& soundKit, std::ostream& out);
    ~Replay();

    // False when the line is bad; `error` then says why.
    bool execute(const std::string& line, std::string& error);
    void quit();
    bool finished() const { return host_.isShutDown(); }

    std::string dump() const;
    PuzzleApp& app() { return *app_; }
    HeadlessHost& host() { return host_; }
    std::uint64_t frame() const { return frame_; }
    void runFrames(long long count);
    // A press before the next frame and its release before the frame after.
    void queueTap(int x, int y);
    void queueStylus(bool down, int x, int y);
    // A key press (or release) before the next frame.
    void queueKey(bool down, int key);

  private:
    struct StylusEvent {
        bool down;
        int x;
        int y;
        std::uint64_t beforeFrame;  // delivered just before this frame runs
        int key = kKeyNone;         // set: a key event, x and y unused
    };

    RecordingSoundKit& sound_;
    HeadlessHost host_;
    std::unique_ptr<PuzzleApp> app_;
    std::ostream& out_;
    std::deque<StylusEvent> events_;
    std::uint64_t frame_ = 0;
    std::unique_ptr<Autoplay> autoplay_;
};

// The key a replay command names ("return", "a", "menu", ...), or kKeyNone.
int keyNamed(const std::string& name);
// The key a gamepad button stands for ("a", "start", "left", ...), or kKeyNone.
int keyForPadButtonNamed(const std::string& name);

bool parseReplayOptions(int argc, char** argv, ReplayOptions& options, std::string& error);

}  // namespace zindara
