// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Pixel.h"
#include "platform/Rasterizer.h"
#include "platform/Surface.h"

namespace zindara {

class GameFloor;

// The animated water under the floor, seen where floor tiles have vanished.
class Sea {
  public:
    Sea(Rasterizer& rasterizer, int pictureId, int frameWidth, int x, int y, int delay,
        Pixel colorKey);
    // With a picture already made (tests, tools); null leaves the sea out.
    Sea(std::unique_ptr<Surface> picture, int frameWidth, int x, int y, int delay);

    // With `over`, only where that floor, drawn next, will not cover it.
    void drawSea(Rasterizer& rasterizer, const GameFloor* over = nullptr);

    int frame() const { return frame_; }
    int frameCount() const { return frameCount_; }

    std::uint8_t visible = 1;

  private:
    std::unique_ptr<Surface> picture_;
    std::vector<Rect> parts_;
    int frameWidth_;
    int frameCount_ = 0;
    int frame_ = 0;
    int x_;
    int y_;
    int delayCounter_ = 0;
    int delay_;
};

}  // namespace zindara
