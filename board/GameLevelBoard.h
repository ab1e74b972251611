// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Pixel.h"
#include "platform/Rasterizer.h"
#include "platform/Surface.h"

namespace zindara {

// The level plate "Lv." with the level number in at least three digits.
class GameLevelBoard {
  public:
    GameLevelBoard(Rasterizer& rasterizer, std::int32_t level, int plateId, int digitsId,
                   Pixel colorKey, int plateX, int plateY, int digitX, int digitY);
    // The same with the plate given, as drawn in the player's language.
    GameLevelBoard(Rasterizer& rasterizer, std::int32_t level, std::unique_ptr<Surface> plate,
                   int digitsId, Pixel colorKey, int plateX, int plateY, int digitX, int digitY);

    void drawLevel(Rasterizer& rasterizer);
    std::int32_t level() const { return level_; }
    const std::string& text() const { return text_; }

  private:
    std::unique_ptr<Surface> plate_;
    std::unique_ptr<Surface> digits_;
    int digitWidth_ = 13;
    std::int32_t level_;
    std::string text_;
    int plateX_;
    int plateY_;
    int digitX_;
    int digitY_;
};

}  // namespace zindara
