// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Clock.h"
#include "platform/Rasterizer.h"
#include "platform/SoundKit.h"

namespace zindara {

constexpr int kScreenWidth = 240;
constexpr int kScreenHeight = 320;

struct ScreenMetrics {
    int width = kScreenWidth;
    int height = kScreenHeight;
};

// The back buffer and the way to show it.
class Display {
  public:
    virtual ~Display() = default;
    // The rasterizer on the back buffer, targeting it with the whole screen as clip rectangle.
    // The back buffer keeps its pixels from frame to frame.
    virtual Rasterizer& lock() = 0;
    // Shows the whole back buffer.
    virtual void present() = 0;
};

class Game;

// What the game frame offers the game: the display, the screen size, the clock, the sound kit
// and the way out. Implemented by the SDL window and by the headless backend.
class Host {
  public:
    virtual ~Host() = default;
    virtual Display& display() = 0;
    virtual ScreenMetrics screenMetrics() const = 0;
    virtual Clock& clock() = 0;
    virtual SoundKit& soundKit() = 0;
    // Calls the game's onShutdown once, closes the display and ends the message loop.
    virtual void shutdown() = 0;
};

// The game frame's callbacks. The frame calls onFrame whenever no window message is pending and
// the window is not suspended.
class Game {
  public:
    explicit Game(Host& host) : host_(host) {}
    virtual ~Game() = default;
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    virtual bool onInit() { return true; }
    virtual void onShutdown() {}
    virtual void onFrame() {}
    // No onFrame follows until onResume: whatever must show meanwhile is drawn and presented here.
    virtual void onSuspend() {}
    virtual void onResume() {}
    // From here on the program may end without another call (a hidden web page may be closed or
    // discarded unseen): store now what onShutdown would keep. The game goes on if it does not.
    virtual void onStoreNow() {}
    virtual void onKeyDown(int /*key*/) {}
    virtual void onKeyUp(int /*key*/) {}
    virtual void onStylusDown(int /*x*/, int /*y*/) {}
    virtual void onStylusMove(int /*x*/, int /*y*/) {}
    virtual void onStylusUp(int /*x*/, int /*y*/) {}
    // True while the player is busy with something the screensaver must not cover.
    virtual bool keepsScreenAwake() const { return false; }
    // Where the program's resources arrive after its start, in stages (the browser's), the
    // host runs the next frame only once every stage up to this one is in, and holds input back
    // (with the frames after it) until the stage that input may need now is in.
    virtual int resourceStage() const { return 0; }
    virtual int inputResourceStage() const { return resourceStage(); }

    Host& host() { return host_; }

  private:
    Host& host_;
};

}  // namespace zindara
