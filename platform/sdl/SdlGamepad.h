// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/Keys.h"

union SDL_Event;
struct _SDL_GameController;

namespace zindara {

// Every connected game controller, plugged in before or during the game, as one pad whose
// buttons arrive as keys (keyForPadButton). The D-pad and the left stick are the arrow keys and
// repeat while held, as a held key does; A, B and Start press once. Without a controller, or
// without SDL's controller support, nothing happens at all.
class SdlGamepad {
  public:
    // Receives each key press (down) and release.
    using KeySink = std::function<void(int key, bool down)>;

    // How far the stick must lean to press a direction, and how far back to let it go again, of
    // SDL's 32767.
    static constexpr int kStickPress = 16000;
    static constexpr int kStickRelease = 10000;
    // A held direction repeats after this long, then this often, as the keyboard does.
    static constexpr std::uint64_t kRepeatDelayMs = 300;
    static constexpr std::uint64_t kRepeatIntervalMs = 100;

    explicit SdlGamepad(KeySink sink);
    ~SdlGamepad();
    SdlGamepad(const SdlGamepad&) = delete;
    SdlGamepad& operator=(const SdlGamepad&) = delete;

    // Starts SDL's controller support; the controllers present arrive as hot-plug events.
    void start();
    // Lets go of every held button and closes every controller.
    void stop();

    // Takes the controller events (true); leaves every other event alone (false).
    bool handle(const SDL_Event& event, std::uint64_t nowMs);
    // Repeats the held direction when its time has come; call on every pass of the loop.
    void tick(std::uint64_t nowMs);

    std::size_t connected() const;

  private:
    static constexpr int kButtons = 7;
    struct Pad {
        int id = -1;  // SDL's instance id
        _SDL_GameController* controller = nullptr;
        std::array<bool, kButtons> buttons{};  // pressed as buttons
        std::optional<PadButton> stick;        // the direction the stick leans into
        int stickX = 0;
        int stickY = 0;
    };

    Pad& pad(int id);
    void add(int deviceIndex);
    void remove(int id);
    void button(Pad& pad, PadButton which, bool down, std::uint64_t nowMs);
    void stickMoved(Pad& pad, std::uint64_t nowMs);
    void press(PadButton which, std::uint64_t nowMs);
    void release(PadButton which);

    KeySink sink_;
    bool started_ = false;
    std::vector<Pad> pads_;
    // How many sources (buttons of every pad, sticks) hold each button; the key goes down on the
    // first and up when the last lets go.
    std::array<int, kButtons> holds_{};
    int repeatKey_ = kKeyNone;
    std::uint64_t nextRepeatMs_ = 0;
};

}  // namespace zindara
