// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "platform/Game.h"
#include "platform/Rasterizer.h"
#include "platform/Surface.h"

namespace zindara {

// A back buffer in memory that remembers what was last presented.
class MemoryDisplay : public Display {
  public:
    MemoryDisplay();
    Rasterizer& lock() override;
    void present() override;

    // What the frame has drawn so far.
    const Surface& backBuffer() const {
        rasterizer_.drawNow();
        return backBuffer_;
    }
    const Surface& presented() const { return presented_; }
    int presentCount() const { return presentCount_; }
    // Kept frames draw only what changed (see Rasterizer); a test may draw every frame whole
    // to compare.
    void keepFrames(bool keep) { rasterizer_.keepFrames(keep); }

  private:
    Surface backBuffer_;
    Surface presented_;
    mutable Rasterizer rasterizer_;  // reading the back buffer draws what waits
    int presentCount_ = 0;
};

// The game frame without a window: the driver calls the game's callbacks itself, on a virtual
// clock and a memory display. Used by tests, benchmarks and the replay tool.
class HeadlessHost : public Host {
  public:
    // The sound kit is not owned; it must outlive the host.
    HeadlessHost(SoundKit& soundKit, ScreenMetrics metrics = {}, std::uint32_t clockStart = 0);

    void attach(Game& game) { game_ = &game; }

    Display& display() override { return display_; }
    ScreenMetrics screenMetrics() const override { return metrics_; }
    Clock& clock() override { return clock_; }
    SoundKit& soundKit() override { return soundKit_; }
    void shutdown() override;

    bool isShutDown() const { return shutDown_; }
    MemoryDisplay& memoryDisplay() { return display_; }
    VirtualClock& virtualClock() { return clock_; }

  private:
    SoundKit& soundKit_;
    ScreenMetrics metrics_;
    VirtualClock clock_;
    MemoryDisplay display_;
    Game* game_ = nullptr;
    bool shutDown_ = false;
};

}  // namespace zindara
