// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <forward_list>

#include "platform/Rasterizer.h"

namespace zindara {

// The checkered fade to black that closes every board: square tiles darken one after another,
// column by column from the top left, then the screen holds black for a few frames.
class ScreenFader {
  public:
    // The rasterizer gives the screen size; it is not kept.
    explicit ScreenFader(Rasterizer& rasterizer);

    // Runs at most once: a start while tiles exist changes nothing.
    void startFade(int tileSize);
    void drawFade(Rasterizer& rasterizer);

    bool fading() const { return !tiles_.empty(); }
    std::size_t tileCount() const;

    bool finished() const { return finished_ != 0; }

  private:
    struct Tile {
        std::int16_t alpha = 0;
        std::int16_t x1 = 0;
        std::int16_t x2 = 0;
        std::int16_t y1 = 0;
        std::int16_t y2 = 0;
    };

    int screenWidth_;
    int screenHeight_;
    std::forward_list<Tile> tiles_;  // newest first
    std::int8_t hold_ = 3;           // frames to wait once every tile is black
    std::uint8_t finished_ = 0;
};

}  // namespace zindara
