// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "platform/Pixel.h"
#include "platform/Rasterizer.h"
#include "platform/Surface.h"

namespace zindara {

// One risen value: "+N" drifting up and fading out.
struct Popup {
    std::uint8_t expired = 0;
    std::uint8_t style = 0;  // row of the popup font
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int8_t dx = 0;
    std::int8_t dy = 0;
    std::int32_t value = 0;
    std::uint16_t age = 0;
    std::uint8_t fade = 0;  // alpha lost per frame of age once the hold is over
    std::uint8_t hold = 0;  // frames at full opacity
};

// The total in ten digits at the bottom of the screen, and the popups of scored runs.
class PointsDisplay {
  public:
    static constexpr int kMaxPopups = 5;

    PointsDisplay(Rasterizer& rasterizer, int fontId, int glyphHeight, Pixel colorKey);

    void addPoints(std::int32_t n);
    void addPopup(int style, int x, int y, int fade, int dx, int dy, int hold, std::int32_t value);
    // Advances and draws the popups, then draws the score.
    void updatePoints(Rasterizer& rasterizer);

    std::int32_t total() const { return total_; }
    const std::string& scoreText() const { return scoreText_; }
    // Newest first.
    const std::list<Popup>& popups() const { return popups_; }

    std::int32_t chainCounter = 0;  // multiplier of the current move

  private:
    std::unique_ptr<Surface> font_;
    std::unique_ptr<Surface> panel_;
    std::unique_ptr<Surface> digits_;
    int glyphWidth_ = 21;
    int glyphHeight_;
    int styleCount_ = 6;
    int digitWidth_ = 13;
    int screenWidth_;
    std::list<Popup> popups_;
    std::string scoreText_;
    std::int32_t total_ = 0;
};

}  // namespace zindara
