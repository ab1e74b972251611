// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Pixel.h"
#include "platform/Rasterizer.h"
#include "platform/Surface.h"

namespace zindara {

// The combo gauge: a pearl that fills with gold from the bottom as runs are scored.
class GameComboBar {
  public:
    GameComboBar(Rasterizer& rasterizer, int pictureId, int x, int y, int frameHeight, int max,
                 Pixel colorKey);

    void setValue(int v);
    void addValue(int n) { setValue(value_ + n); }
    int value() const { return value_; }
    int fillTop() const { return fillTop_; }
    bool isFull() const { return value_ >= max_; }
    void draw(Rasterizer& rasterizer);

  private:
    std::unique_ptr<Surface> picture_;
    std::int16_t x_;
    std::int16_t y_;
    std::int16_t frameHeight_;
    std::int16_t max_;
    std::int16_t frameCount_ = 2;
    std::int16_t animCounter_ = 0;
    std::int16_t animDelay_ = 3;
    std::int16_t fullFrame_ = 1;
    std::int16_t value_ = 0;
    std::int16_t fillTop_;
};

}  // namespace zindara
