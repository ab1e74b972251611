// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "platform/Clock.h"

namespace zindara {

// Holds each frame until its slot on a fixed schedule of framesPerSecond slots a second (at 30,
// 33 or 34 ms apart, so the schedule never drifts to 33 ms). It waits with one sleep to the
// deadline. The first frame is not held. A slow frame is presented at once and starts a new
// schedule: slow frames are not made up, the game slows down instead of skipping.
class FramePacer {
  public:
    FramePacer(Clock& clock, std::uint16_t framesPerSecond);

    void waitForNextFrame();

    std::uint16_t framesPerSecond;
    std::uint32_t lastFrameStart;  // the slot the last frame was presented in

  private:
    std::uint32_t deadline() const;

    Clock& clock_;
    std::uint32_t anchor_;    // the start of the current second of the schedule
    std::uint16_t slot_ = 0;  // the last frame's slot within that second
    bool started_ = false;
};

}  // namespace zindara
