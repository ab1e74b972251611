// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FramePacer.h"

namespace zindara {

FramePacer::FramePacer(Clock& clock, std::uint16_t fps)
    : framesPerSecond(fps == 0 ? 1 : fps),
      lastFrameStart(clock.millis()),
      clock_(clock),
      anchor_(lastFrameStart) {}

std::uint32_t FramePacer::deadline() const {
    // Unsigned arithmetic, so a clock that wraps after 49 days keeps pacing.
    return anchor_ + static_cast<std::uint32_t>((slot_ + 1u) * 1000u / framesPerSecond);
}

void FramePacer::waitForNextFrame() {
    const std::uint32_t now = clock_.millis();
    if (!started_) {
        started_ = true;
        anchor_ = now;
        slot_ = 0;
        lastFrameStart = now;
        return;
    }
    const std::uint32_t due = deadline();
    const auto remaining = static_cast<std::int32_t>(due - now);
    if (remaining < 0) {
        anchor_ = now;
        slot_ = 0;
        lastFrameStart = now;
        return;
    }
    if (remaining > 0) {
        clock_.sleep(static_cast<std::uint32_t>(remaining));
    }
    // The slot is the frame's start even when the sleep overran, so late wake-ups do not drift.
    lastFrameStart = due;
    if (++slot_ == framesPerSecond) {
        anchor_ += 1000;
        slot_ = 0;
    }
}

}  // namespace zindara
