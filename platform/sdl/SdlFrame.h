// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Game.h"
#include "platform/Rasterizer.h"
#include "platform/Surface.h"
#include "platform/WindowPlacement.h"
#include "platform/sdl/SdlClock.h"
#include "platform/sdl/SdlGamepad.h"

struct SDL_Window;
union SDL_Event;

namespace zindara {

class DisplayWatch;
class Presenter;
class SingleInstance;

// Where the 240 x 320 back buffer shows inside a window or output of the given size: the largest
// whole multiple that fits, centred; a window smaller than the buffer gets it shrunk to fit.
struct Viewport {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool operator==(const Viewport&) const = default;
};
Viewport letterbox(int outputWidth, int outputHeight);

// The logical window size the game sees, and the stylus coordinates it gets.
constexpr int kWindowWidth = 480;
constexpr int kWindowHeight = 640;

// A window point in the 480 x 640 space. False when the point lies in the bars beside the
// picture; (x, y) is then the nearest edge point.
bool windowToLogical(const Viewport& view, int wx, int wy, int& x, int& y);

// A window point (in the desktop's units, as SDL reports pointer positions) in the 480 x 640
// space, through the window's size in pixels: on a high-DPI desktop the picture is letterboxed
// in pixels, so that is where the point must be looked up.
bool stylusToLogical(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight, int wx,
                     int wy, int& x, int& y);

// The game frame on an SDL window.
class SdlFrame : public Host {
  public:
    // What run returns.
    static constexpr int kEnded = 0;
    static constexpr int kNoDisplay = 2;   // SDL could not open a display: nothing was shown
    static constexpr int kNoWindow = 3;    // the window or its renderer could not be made
    static constexpr int kInitFailed = 4;  // the game's onInit returned false
    // The process's exit status when the display went away under a running window. The frame
    // does not return then: it ends the game as a close does and the process with it.
    static constexpr int kDisplayLostStatus = 1;

    // The sound kit is not owned; it must outlive the frame.
    SdlFrame(std::string title, SoundKit& soundKit);
    ~SdlFrame() override;
    SdlFrame(const SdlFrame&) = delete;
    SdlFrame& operator=(const SdlFrame&) = delete;

    // Whether SDL can open a display at all (tries and closes it again). SDL's invisible
    // drivers count only when SDL_VIDEODRIVER names them.
    static bool displayAvailable();
    // SDL's reason for the last failure of run.
    const std::string& lastError() const { return lastError_; }

    // Second starts that ask for the window are served from this lock; not owned, may be null.
    void watchInstance(SingleInstance* instance) { instance_ = instance; }

    // Called when the display has gone away, after the game's onShutdown (which keeps what a close
    // keeps); `why` says how. Only what is safe without a display belongs there (files, stderr).
    void whenDisplayLost(std::function<void(const char* why)> say) { sayLost_ = std::move(say); }

    // The size and fullscreen state to open with (kept when it fits the display), and after run
    // the ones the window had at its end.
    void setPlacement(const WindowPlacement& placement) { placement_ = placement; }
    const WindowPlacement& placement() const { return placement_; }

    // Opens the window, calls onInit and runs the message loop until the window closes or the
    // game shuts the frame down.
    int run(Game& game);

    Display& display() override { return display_; }
    ScreenMetrics screenMetrics() const override {
        return ScreenMetrics{kWindowWidth, kWindowHeight};
    }
    Clock& clock() override { return clock_; }
    SoundKit& soundKit() override { return soundKit_; }
    void shutdown() override;

    bool suspended() const { return suspended_; }
    SDL_Window* window() { return window_; }
    // "surface" or "texture" while the window is open (see SdlPresenter.h), else null.
    const char* presentPath() const;
    // What the picture is put into on its way to the window (see SdlPresenter.h), else null.
    const char* presentImage() const;
    // How many times the window was updated; frames equal to the last one are not presented.
    int presentCount() const;
    const Surface& backBuffer() const { return display_.backBuffer(); }
    const SdlGamepad& gamepad() const { return gamepad_; }

  private:
    class SdlDisplay : public Display {
      public:
        explicit SdlDisplay(SdlFrame& frame);
        Rasterizer& lock() override;
        void present() override;
        const Surface& backBuffer() const { return backBuffer_; }

      private:
        SdlFrame& frame_;
        Surface backBuffer_;
        Rasterizer rasterizer_;
    };

    static bool startVideo(std::string& error);
    bool openWindow();
    void closeWindow();
    // `changed`: where the back buffer may differ from the last frame shown (null: anywhere).
    void show(bool repaint = false, const std::vector<Rect>* changed = nullptr);
    void handle(const SDL_Event& event);
    void handleWindowEvent(const SDL_Event& event);
    void handleKey(const SDL_Event& event, bool down);
    // The one way a key, from the keyboard or a pad, reaches the game.
    void deliverKey(int key, bool down);
    void stylus(int kind, int wx, int wy);
    void suspend();
    void resume();
    void toggleFullscreen();
    void rememberPlacement();
    void keepScreenAwake(bool awake);
    void raise();
    bool displayGone();
    [[noreturn]] void displayLost(const char* why);

    std::string title_;
    SoundKit& soundKit_;
    SdlClock clock_;
    SdlDisplay display_;
    SdlGamepad gamepad_;
    SingleInstance* instance_ = nullptr;
    Game* game_ = nullptr;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<Presenter> presenter_;
    std::unique_ptr<DisplayWatch> watch_;
    std::function<void(const char*)> sayLost_;
    std::string lastError_;
    WindowPlacement placement_;
    bool videoStarted_ = false;
    bool running_ = false;
    bool gameStarted_ = false;  // onInit has returned true and onShutdown may be called
    bool shutDown_ = false;
    bool suspended_ = false;
    bool screenAwake_ = false;
    bool stylusDown_ = false;
    long long stylusFinger_ = -1;  // the finger that is the stylus, -1 for the mouse
    bool swallowReturnUp_ = false;
};

}  // namespace zindara
