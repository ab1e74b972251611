// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/SdlGamepad.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

namespace zindara {

namespace {

// Turns SDL controller events into key presses and releases for one sink, as if all pads were one.
// Button and left stick events update the state kept per pad, and each change there goes through
// press or release, which count the holders of a button across pads and call the sink when the
// first arrives or the last lets go. A held direction is then repeated by tick, which needs the
// same millisecond clock as handle. Removing a pad, or stopping, releases what it still held, so
// the counts stay balanced.
std::optional<PadButton> padButton(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return PadButton::kA;
        case SDL_CONTROLLER_BUTTON_B:
            return PadButton::kB;
        case SDL_CONTROLLER_BUTTON_START:
            return PadButton::kStart;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PadButton::kUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PadButton::kDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PadButton::kLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PadButton::kRight;
        default:
            return std::nullopt;
    }
}

bool isDirection(PadButton b) {
    return b == PadButton::kUp || b == PadButton::kDown || b == PadButton::kLeft ||
           b == PadButton::kRight;
}

// The direction the stick leans into: the axis leaning furthest, once it is past the dead zone.
// A direction already held needs less to stay, so a stick resting at the edge does not chatter.
std::optional<PadButton> stickDirection(int x, int y, bool held) {
    // With x = 12000 and y = -5000 a resting stick gives nothing, since 12000 is below 16000,
    // while a held one stays right, since 12000 is above 10000. Equal leans count as horizontal.
    const int ax = std::abs(x);
    const int ay = std::abs(y);
    if (std::max(ax, ay) < (held ? SdlGamepad::kStickRelease : SdlGamepad::kStickPress)) {
        return std::nullopt;
    }
    if (ax >= ay) {
        return x < 0 ? PadButton::kLeft : PadButton::kRight;
    }
    // SDL's vertical axis grows downwards, so a negative y is up.
    return y < 0 ? PadButton::kUp : PadButton::kDown;
}

}  // namespace

SdlGamepad::SdlGamepad(KeySink sink) : sink_(std::move(sink)) {}

// Buttons still held reach the sink from here, so whatever it refers to must still be alive.
SdlGamepad::~SdlGamepad() {
    stop();
}

void SdlGamepad::start() {
    if (started_) {
        return;
    }
    // Set only when SDL agreed, so that stop pairs its quit call with a successful start.
    started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

void SdlGamepad::stop() {
    // Controllers are closed before their subsystem quits; each pass erases one pad, so the loop
    // ends.
    while (!pads_.empty()) {
        remove(pads_.back().id);
    }
    repeatKey_ = kKeyNone;
    if (started_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        started_ = false;
    }
}

std::size_t SdlGamepad::connected() const {
    return static_cast<std::size_t>(std::count_if(
        pads_.begin(), pads_.end(), [](const Pad& p) { return p.controller != nullptr; }));
}

// Finds or creates the entry. The reference holds only until pads_ next grows or shrinks.
SdlGamepad::Pad& SdlGamepad::pad(int id) {
    for (Pad& p : pads_) {
        if (p.id == id) {
            return p;
        }
    }
    pads_.push_back(Pad{});
    pads_.back().id = id;
    return pads_.back();
}

void SdlGamepad::add(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) {
        return;
    }
    Pad& p = pad(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller)));
    if (p.controller != nullptr) {
        // Announced twice (present at start and plugged in); one opening is enough.
        SDL_GameControllerClose(controller);
        return;
    }
    p.controller = controller;
}

void SdlGamepad::remove(int id) {
    auto it = std::find_if(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.id == id; });
    if (it == pads_.end()) {
        return;
    }
    // A pad pulled out with a button held lets go of it.
    for (int b = 0; b < kButtons; ++b) {
        if (it->buttons[static_cast<std::size_t>(b)]) {
            release(static_cast<PadButton>(b));
        }
    }
    if (it->stick) {
        release(*it->stick);
    }
    if (it->controller != nullptr) {
        SDL_GameControllerClose(it->controller);
    }
    pads_.erase(it);
}

bool SdlGamepad::handle(const SDL_Event& event, std::uint64_t nowMs) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // Here SDL gives a device index, but in the removal event an instance id, which is
            // what pads_ is keyed by.
            add(event.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            remove(event.cdevice.which);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (const auto which = padButton(event.cbutton.button)) {
                button(pad(event.cbutton.which), *which, event.type == SDL_CONTROLLERBUTTONDOWN,
                       nowMs);
            }
            return true;
        case SDL_CONTROLLERAXISMOTION: {
            Pad& p = pad(event.caxis.which);
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                p.stickX = event.caxis.value;
            } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                p.stickY = event.caxis.value;
            } else {
                return true;
            }
            stickMoved(p, nowMs);
            return true;
        }
        default:
            return false;
    }
}

void SdlGamepad::button(Pad& p, PadButton which, bool down, std::uint64_t nowMs) {
    bool& held = p.buttons[static_cast<std::size_t>(which)];
    // A repeated state must not reach press or release, or holds_ would count one button twice.
    if (held == down) {
        return;
    }
    held = down;
    if (down) {
        press(which, nowMs);
    } else {
        release(which);
    }
}

void SdlGamepad::stickMoved(Pad& p, std::uint64_t nowMs) {
    const std::optional<PadButton> now = stickDirection(p.stickX, p.stickY, p.stick.has_value());
    if (now == p.stick) {
        return;
    }
    const std::optional<PadButton> before = p.stick;
    p.stick = now;
    // The old direction goes up before the new one goes down.
    if (before) {
        release(*before);
    }
    if (now) {
        press(*now, nowMs);
    }
}

void SdlGamepad::press(PadButton which, std::uint64_t nowMs) {
    // With right held on the D-pad and the stick, the count goes 1, 2 and back; only the first
    // press and last release reach the sink.
    if (holds_[static_cast<std::size_t>(which)]++ > 0) {
        return;
    }
    const int key = keyForPadButton(which);
    if (isDirection(which)) {
        // The newest direction takes over the repeat from an older one still held.
        repeatKey_ = key;
        nextRepeatMs_ = nowMs + kRepeatDelayMs;
    }
    sink_(key, true);
}

void SdlGamepad::release(PadButton which) {
    int& holds = holds_[static_cast<std::size_t>(which)];
    if (holds == 0 || --holds > 0) {
        return;
    }
    const int key = keyForPadButton(which);
    if (repeatKey_ == key) {
        repeatKey_ = kKeyNone;
    }
    sink_(key, false);
}

void SdlGamepad::tick(std::uint64_t nowMs) {
    if (repeatKey_ == kKeyNone || nowMs < nextRepeatMs_) {
        return;
    }
    // After a long pause (a slow frame, a suspended window) one repeat, not a burst.
    nextRepeatMs_ += kRepeatIntervalMs;
    // Due at 1300, a tick at 1310 sets 1400 and keeps the rhythm; a tick at 2000 finds 1400
    // already past and sets 2100.
    if (nextRepeatMs_ <= nowMs) {
        nextRepeatMs_ = nowMs + kRepeatIntervalMs;
    }
    sink_(repeatKey_, true);
}

}  // namespace zindara
