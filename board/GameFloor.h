// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Pixel.h"
#include "platform/Rasterizer.h"
#include "platform/Surface.h"

namespace zindara {

struct FloorTile {
    std::uint8_t visible = 0;  // revealed by a landing cell
    std::uint8_t removed = 0;
    std::int8_t frame = 0;  // 0 intact, 1..3 cracking, 4 gone
    std::int8_t frameCounter = 0;
};

// The tiles under the grid; the level is won when all of them have gone.
class GameFloor {
  public:
    GameFloor(Rasterizer& rasterizer, int x, int y, int cols, int rows, int tileSize, int pictureId,
              Pixel colorKey);

    void setTileVisible(int col, int row, bool flag);
    void removeTile(int col, int row);
    std::uint8_t isTileRemoved(int col, int row) const;
    void drawFloor(Rasterizer& rasterizer);
    // Adds to `parts` the pieces of `area` that the next drawFloor, drawn opaquely, leaves
    // showing what lies beneath: off the tiles, and under tiles that are hidden or cracking.
    void exposed(const Rect& area, std::vector<Rect>& parts) const;

    std::uint32_t removedCount() const { return removedCount_; }
    const FloorTile& tile(int col, int row) const { return tiles_[index(col, row)]; }

  private:
    std::size_t index(int col, int row) const {
        return static_cast<std::size_t>(col) * rows_ + row;
    }
    bool onFloor(int col, int row) const {
        return col >= 0 && col < cols_ && row >= 0 && row < rows_;
    }

    std::unique_ptr<Surface> picture_;
    std::int16_t x_;
    std::int16_t y_;
    std::int16_t cols_;
    std::int16_t rows_;
    std::int16_t tileSize_;
    std::int16_t frameCount_ = 5;
    std::vector<FloorTile> tiles_;  // column by column
    std::uint32_t removedCount_ = 0;
    mutable std::int8_t intactCovers_ = -1;  // an intact tile has no keyed pixel; -1 unknown
};

}  // namespace zindara
