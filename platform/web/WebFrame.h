// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Game.h"
#include "platform/Rasterizer.h"
#include "platform/Surface.h"
#include "platform/web/WebSoundKit.h"

namespace zindara {

// Milliseconds of the page's monotonic clock. The browser's main thread cannot sleep, so a sleep
// spins; the frame loop runs a game frame only when it is (nearly) due, which keeps that short.
class WebClock : public Clock {
  public:
    std::uint32_t millis() override;
    void sleep(std::uint32_t ms) override;
};

// Shows a 240 x 320 RGB565 picture on the page's canvas: one conversion into `rgba` (each field
// widened by repeating its high bits, as in the desktop's screenshots), one canvas call.
void showOnCanvas(const Surface& picture, std::vector<std::uint8_t>& rgba);

// The game frame in a web page: the canvas, the browser's animation frames, its pointer, keys
// and visibility. Reports 480 x 640 to the game, as the desktop window does.
class WebFrame : public Host {
  public:
    // The sound kit is not owned; it must outlive the frame.
    explicit WebFrame(WebSoundKit& soundKit);

    // Calls onInit and runs the game on the page's animation frames. The settings file is handed
    // to the page's storage after every frame that wrote it.
    void run(Game& game, std::string settingsPath);

    Display& display() override { return display_; }
    ScreenMetrics screenMetrics() const override { return ScreenMetrics{480, 640}; }
    Clock& clock() override { return clock_; }
    SoundKit& soundKit() override { return soundKit_; }
    void shutdown() override;

    // From the page: the stylus in the 480 x 640 space (kind 0 down, 1 move, 2 up), a key in the
    // platform's key codes, the page hidden or shown again.
    void stylus(int kind, int x, int y);
    void key(bool down, int key);
    void setHidden(bool hidden);
    // One animation frame at the page's time; runs a game frame when one is due. False ends
    // the loop.
    bool animationFrame(double now);

    const Surface& backBuffer() const { return display_.backBuffer(); }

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

    void persistIfWritten();

    WebSoundKit& soundKit_;
    WebClock clock_;
    CanvasDisplay display_;
    Game* game_ = nullptr;
    std::string settingsPath_;
    std::string settingsStamp_;
    std::uint32_t lastFrame_ = 0;
    bool shutDown_ = false;
    bool hidden_ = false;
    bool stylusDown_ = false;
};

}  // namespace zindara
