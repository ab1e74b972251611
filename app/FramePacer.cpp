// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FramePacer.h"

namespace zindara {

FramePacer::FramePacer(Clock& clock, std::uint16_t fps)
    : framesPerSecond(fps),
      frameInterval(static_cast<std::uint16_t>(1000 / fps)),
      lastFrameStart(clock.millis()),
      clock_(clock) {}

void FramePacer::waitForNextFrame() {
    // Unsigned difference, so a clock that wraps after 49 days keeps pacing.
    while (static_cast<std::uint32_t>(clock_.millis() - lastFrameStart) < frameInterval) {
        clock_.sleep(1);
    }
    lastFrameStart = clock_.millis();
}

}  // namespace zindara
