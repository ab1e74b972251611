// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Pixel.h"
#include "platform/Rasterizer.h"
#include "platform/Surface.h"

namespace zindara {

// The time capsule: in the timed mode it empties from the top and changes colour as the level's
// time runs out; cleared cells give time back.
class GameTimer {
  public:
    // No game stretches its allowance this far; a damaged saved game may claim more, and the
    // arithmetic must stay inside 32 bits.
    static constexpr std::int32_t kMaxAllowance = 1 << 30;

    GameTimer(Rasterizer& rasterizer, bool countdown, int pictureId, int x, int y, int frameWidth,
              std::int32_t max, Pixel colorKey);

    // Advances and draws; nothing unless running and timed.
    void updateTimer(Rasterizer& rasterizer);
    bool isTimeUp() const { return timed_ != 0 && elapsed_ == max_; }
    std::int32_t timerMax() const { return max_; }
    std::int32_t elapsedTime() const { return timed_ != 0 ? elapsed_ : 0; }
    std::int32_t rawElapsed() const { return elapsed_; }
    void addTime(std::int32_t n);
    // Kept within 0..max, where every saved game's elapsed time lies.
    void setElapsed(std::int32_t n) { elapsed_ = n < 0 ? 0 : (n > max_ ? max_ : n); }
    bool countdown() const { return timed_ != 0; }
    int frame() const { return frame_; }

    std::uint8_t running = 0;

  private:
    std::unique_ptr<Surface> picture_;
    std::int16_t x_;
    std::int16_t y_;
    std::uint8_t frameWidth_;
    std::uint8_t frameCount_ = 4;
    std::int32_t max_;
    std::int32_t elapsed_ = 0;
    std::int32_t step_;
    std::uint8_t timed_;
    std::int8_t frame_ = 0;
};

}  // namespace zindara
