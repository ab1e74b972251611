// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "platform/Clock.h"

namespace zindara {

// Holds each frame until 33 ms have passed since the previous one. Slow frames are not made up:
// the game slows down instead of skipping.
class FramePacer {
  public:
    FramePacer(Clock& clock, std::uint16_t framesPerSecond);

    void waitForNextFrame();

    std::uint16_t framesPerSecond;
    std::uint16_t frameInterval;
    std::uint32_t lastFrameStart;

  private:
    Clock& clock_;
};

}  // namespace zindara
