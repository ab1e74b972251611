// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Game.h"
#include "platform/Rasterizer.h"
#include "platform/ResourceGate.h"
#include "platform/ResourceTable.h"
#include "platform/Surface.h"
#include "platform/web/WebSoundKit.h"

namespace zindara {

// Milliseconds of the page's monotonic clock. The browser's main thread cannot sleep, and need
// not: the frame's timer starts each game frame at its slot or just after, so what the pacer
// would wait for is a millisecond's rounding at most, and a sleep returns at once.
class WebClock : public Clock {
  public:
    std::uint32_t millis() override;
    void sleep(std::uint32_t ms) override;
};

// Shows the parts of a 240 x 320 RGB565 picture on the page's canvas: converted into `rgba` (a
// whole picture, each field widened by repeating its high bits, as in the desktop's screenshots),
// which the canvas reads where it lies, one canvas call a part. Without parts, the whole picture.
void showOnCanvas(const Surface& picture, const std::vector<Rect>& parts,
                  std::vector<std::uint8_t>& rgba);
void showOnCanvas(const Surface& picture, std::vector<std::uint8_t>& rgba);

// The game frame in a web page: the canvas, a timer for each game frame, the pointer, keys
// and visibility. Reports 480 x 640 to the game, as the desktop window does.
class WebFrame : public Host {
  public:
    // The sound kit is not owned; it must outlive the frame.
    explicit WebFrame(WebSoundKit& soundKit);

    // Calls onInit once the resources of the start are in, and runs the game on the page's
    // timer, each frame once the resources it needs are in. The settings file is handed to the
    // page's storage after every frame that wrote it.
    void run(Game& game, std::string settingsPath);
    // Another of the resources' files is in.
    void resourcesArrived();

    Display& display() override { return display_; }
    ScreenMetrics screenMetrics() const override { return ScreenMetrics{480, 640}; }
    Clock& clock() override { return clock_; }
    SoundKit& soundKit() override { return soundKit_; }
    // Ends the game and starts it again: a web page stays.
    void shutdown() override;

    // From the page: the stylus in the 480 x 640 space (kind 0 down, 1 move, 2 up), a key in the
    // platform's key codes, the page hidden or shown again.
    void stylus(int kind, int x, int y);
    void key(bool down, int key);
    void setHidden(bool hidden);
    // The timer of the next game frame: runs it and sets the timer of the one after.
    void frameDue();

    const Surface& backBuffer() const { return display_.backBuffer(); }
    // Game frames run so far.
    std::uint32_t framesRun() const { return framesRun_; }

  private:
    class CanvasDisplay : public Display {
      public:
        CanvasDisplay();
        Rasterizer& lock() override;
        void present() override;
        const Surface& backBuffer() const { return backBuffer_; }

      private:
        Surface backBuffer_;
        Rasterizer rasterizer_;
        std::vector<std::uint8_t> rgba_;
        bool shown_ = false;
    };

    void start();
    void persistIfWritten();
    void schedule();
    void showHolding();

    WebSoundKit& soundKit_;
    WebClock clock_;
    CanvasDisplay display_;
    Game* game_ = nullptr;
    std::string settingsPath_;
    std::string settingsStamp_;
    double nextFrame_ = 0;  // the page's time at which the next game frame is due
    bool timerSet_ = false;
    std::uint32_t framesRun_ = 0;
    bool shutDown_ = false;
    bool restart_ = false;  // the game ended itself and starts again after this frame
    bool hidden_ = false;
    bool stylusDown_ = false;
    bool started_ = false;  // onInit has run
    ResourceGate gate_{resourceStageArrived};
    bool holdingShown_ = false;
};

}  // namespace zindara
