// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/GameFloor.h"

#include <algorithm>

#include "platform/Picture.h"

namespace zindara {

// Keeps the tiles beneath the board and plays their breaking away. setTileVisible shows a tile and
// removeTile puts it on its first cracking frame; from there drawFloor moves the animation on, so
// its speed follows the number of draws. Before a draw, exposed reads the same tiles to tell which
// parts of an area will still show the background. Column or row counts below zero become 0, which
// leaves no tiles.
GameFloor::GameFloor(Rasterizer& /*rasterizer*/, int x, int y, int cols, int rows, int tileSize,
                     int pictureId, Pixel colorKey)
    : picture_(loadKeyedPicture(pictureId, colorKey)),
      x_(static_cast<std::int16_t>(x)),
      y_(static_cast<std::int16_t>(y)),
      cols_(static_cast<std::int16_t>(cols > 0 ? cols : 0)),
      rows_(static_cast<std::int16_t>(rows > 0 ? rows : 0)),
      tileSize_(static_cast<std::int16_t>(tileSize)),
      tiles_(static_cast<std::size_t>(cols_) * rows_) {
    // The default of 5 frames stays when the picture is missing or narrower than one tile.
    if (picture_ && tileSize_ > 0 && picture_->width() / tileSize_ > 0) {
        frameCount_ = static_cast<std::int16_t>(picture_->width() / tileSize_);
    }
}

void GameFloor::setTileVisible(int col, int row, bool flag) {
    if (onFloor(col, row)) {
        tiles_[index(col, row)].visible = flag ? 1 : 0;
    }
}

void GameFloor::removeTile(int col, int row) {
    if (!onFloor(col, row)) {
        return;
    }
    FloorTile& t = tiles_[index(col, row)];
    // A tile counts as removed as soon as it starts to crack; a repeated call neither restarts the
    // animation nor counts it twice.
    if (t.removed == 0) {
        t.frame = 1;
        t.removed = 1;
        ++removedCount_;
    }
}

std::uint8_t GameFloor::isTileRemoved(int col, int row) const {
    return onFloor(col, row) ? tiles_[index(col, row)].removed : 0;
}

void GameFloor::exposed(const Rect& area, std::vector<Rect>& parts) const {
    auto add = [&parts](const Rect& r) {
        if (!r.empty()) {
            parts.push_back(r);
        }
    };
    const Rect grid{x_, y_, x_ + tileSize_ * cols_, y_ + tileSize_ * rows_};
    const Rect under = intersect(area, grid);
    if (under.empty()) {
        add(area);
        return;
    }
    // Four strips that don't overlap: top and bottom take the full width, left and right only the
    // height shared with the grid.
    add(Rect{area.left, area.top, area.right, under.top});
    add(Rect{area.left, under.bottom, area.right, area.bottom});
    add(Rect{area.left, under.top, under.left, under.bottom});
    add(Rect{under.right, under.top, area.right, under.bottom});
    // Worked out on the first call and kept, as it scans the pixels of frame 0.
    if (intactCovers_ < 0) {
        intactCovers_ = 0;
        if (picture_ && tileSize_ > 0 && picture_->height() >= tileSize_ &&
            picture_->width() >= tileSize_) {
            const std::optional<Pixel> key = picture_->colorKey();
            bool covers = true;
            for (int y = 0; y < tileSize_ && covers; ++y) {
                const Pixel* row = picture_->row(y);
                covers = !key || std::find(row, row + tileSize_, *key) == row + tileSize_;
            }
            intactCovers_ = covers ? 1 : 0;
        }
    }
    for (int col = 0; col < cols_; ++col) {
        for (int row = 0; row < rows_; ++row) {
            const FloorTile& t = tiles_[index(col, row)];
            // drawFloor never advances frame 0, so this answer still holds at the next draw.
            if (intactCovers_ == 1 && t.visible != 0 && t.frame == 0) {
                continue;
            }
            const int left = x_ + tileSize_ * col;
            const int top = y_ + tileSize_ * row;
            add(intersect(Rect{left, top, left + tileSize_, top + tileSize_}, area));
        }
    }
}

void GameFloor::drawFloor(Rasterizer& rasterizer) {
    for (int col = 0; col < cols_; ++col) {
        for (int row = 0; row < rows_; ++row) {
            FloorTile& t = tiles_[index(col, row)];
            if (t.visible == 0) {
                continue;
            }
            // Every third draw moves on one frame: with 5 frames, a tile goes from frame 1 to
            // frame 4 on its ninth draw and stays there.
            if (t.frame > 0 && t.frame < frameCount_ - 1) {
                if (++t.frameCounter >= 3) {
                    ++t.frame;
                    t.frameCounter = 0;
                }
            }
            if (picture_) {
                const Rect src{tileSize_ * t.frame, 0, tileSize_ * (t.frame + 1), tileSize_};
                rasterizer.blit(x_ + tileSize_ * col, y_ + tileSize_ * row, *picture_, &src);
            }
        }
    }
}

}  // namespace zindara
