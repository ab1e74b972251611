// SPDX-License-Identifier: GPL-3.0-or-later
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Keys.h"
#include "platform/sdl/SdlGamepad.h"

namespace zindara {
namespace {

// Controller events as SDL delivers them, fed straight to the pad: no device needed.
class PadScript {
  public:
    PadScript() : pad([this](int key, bool down) { log.push_back(describe(key, down)); }) {}

    static std::string describe(int key, bool down) {
        return (down ? "down " : "up ") + std::to_string(key);
    }
    void button(int which, Uint8 b, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.which = which;
        e.cbutton.button = b;
        EXPECT_TRUE(pad.handle(e, now));
    }
    void axis(int which, Uint8 a, Sint16 value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = which;
        e.caxis.axis = a;
        e.caxis.value = value;
        EXPECT_TRUE(pad.handle(e, now));
    }
    void removed(int which) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERDEVICEREMOVED;
        e.cdevice.which = which;
        EXPECT_TRUE(pad.handle(e, now));
    }
    void at(std::uint64_t ms) {
        now = ms;
        pad.tick(now);
    }

    std::vector<std::string> log;
    std::uint64_t now = 1000;
    SdlGamepad pad;
};

std::string down(int key) {
    return PadScript::describe(key, true);
}
std::string up(int key) {
    return PadScript::describe(key, false);
}

TEST(SdlGamepad, ButtonsAreKeysAndOnlyDirectionsRepeat) {
    PadScript s;
    s.button(0, SDL_CONTROLLER_BUTTON_A, true);
    s.at(5000);  // held long: A does not repeat
    s.button(0, SDL_CONTROLLER_BUTTON_A, false);
    s.button(0, SDL_CONTROLLER_BUTTON_B, true);
    s.button(0, SDL_CONTROLLER_BUTTON_B, false);
    s.button(0, SDL_CONTROLLER_BUTTON_START, true);
    s.button(0, SDL_CONTROLLER_BUTTON_START, false);
    s.button(0, SDL_CONTROLLER_BUTTON_X, true);  // means nothing
    s.axis(0, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    s.button(0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    s.at(5299);
    s.at(5300);  // the delay
    s.at(5399);
    s.at(5400);  // then the interval
    s.at(9000);  // a long pause: one repeat, not a burst
    s.at(9050);
    s.button(0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    s.at(20000);
    const std::vector<std::string> expected = {
        down(kKeyReturn), up(kKeyReturn), down(kKeyEscape), up(kKeyEscape),
        down(kKeyMenu),   up(kKeyMenu),   down(kKeyLeft),   down(kKeyLeft),
        down(kKeyLeft),   down(kKeyLeft), up(kKeyLeft),
    };
    EXPECT_EQ(s.log, expected);
}

TEST(SdlGamepad, StickHasADeadZoneAndLetsGoLater) {
    PadScript s;
    using X = SdlGamepad;
    s.axis(0, SDL_CONTROLLER_AXIS_LEFTX, X::kStickPress - 1);  // resting off centre
    s.axis(0, SDL_CONTROLLER_AXIS_LEFTX, X::kStickPress);
    s.axis(0, SDL_CONTROLLER_AXIS_LEFTX, X::kStickRelease);  // still leaning
    s.at(s.now + X::kRepeatDelayMs);                         // and repeating like the D-pad
    s.axis(0, SDL_CONTROLLER_AXIS_LEFTX, X::kStickRelease - 1);
    s.axis(0, SDL_CONTROLLER_AXIS_LEFTY, -20000);
    s.axis(0, SDL_CONTROLLER_AXIS_LEFTX, -30000);  // leaning further left than up: left wins
    s.axis(0, SDL_CONTROLLER_AXIS_LEFTY, 0);
    s.axis(0, SDL_CONTROLLER_AXIS_LEFTX, 0);
    s.axis(0, SDL_CONTROLLER_AXIS_RIGHTX, 30000);  // the right stick means nothing
    const std::vector<std::string> expected = {
        down(kKeyRight), down(kKeyRight), up(kKeyRight), down(kKeyUp),
        up(kKeyUp),      down(kKeyLeft),  up(kKeyLeft),
    };
    EXPECT_EQ(s.log, expected);
}

TEST(SdlGamepad, SourcesHoldingOneKeyAndPadsPulledOut) {
    PadScript s;
    // The D-pad and the stick of one pad, and a second pad, all hold Right: one press, one release.
    s.button(0, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    s.axis(0, SDL_CONTROLLER_AXIS_LEFTX, 30000);
    s.button(1, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    s.button(0, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    s.axis(0, SDL_CONTROLLER_AXIS_LEFTX, 0);
    s.button(1, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    // A pad pulled out while holding A lets go of it; its late release is nobody's.
    s.button(1, SDL_CONTROLLER_BUTTON_A, true);
    s.button(1, SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    s.removed(1);
    s.at(s.now + 10 * SdlGamepad::kRepeatDelayMs);  // the pulled pad's direction repeats no more
    s.button(1, SDL_CONTROLLER_BUTTON_A, false);
    const std::vector<std::string> expected = {
        down(kKeyRight), up(kKeyRight),  down(kKeyReturn),
        down(kKeyDown),  up(kKeyReturn), up(kKeyDown),
    };
    EXPECT_EQ(s.log, expected);
}

}  // namespace
}  // namespace zindara
