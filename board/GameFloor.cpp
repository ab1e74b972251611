// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/GameFloor.h"

#include "platform/Picture.h"

namespace zindara {

GameFloor::GameFloor(Rasterizer& /*rasterizer*/, int x, int y, int cols, int rows, int tileSize,
                     int pictureId, Pixel colorKey)
    : picture_(loadKeyedPicture(pictureId, colorKey)),
      x_(static_cast<std::int16_t>(x)),
      y_(static_cast<std::int16_t>(y)),
      cols_(static_cast<std::int16_t>(cols > 0 ? cols : 0)),
      rows_(static_cast<std::int16_t>(rows > 0 ? rows : 0)),
      tileSize_(static_cast<std::int16_t>(tileSize)),
      tiles_(static_cast<std::size_t>(cols_) * rows_) {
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
    if (t.removed == 0) {
        t.frame = 1;
        t.removed = 1;
        ++removedCount_;
    }
}

std::uint8_t GameFloor::isTileRemoved(int col, int row) const {
    return onFloor(col, row) ? tiles_[index(col, row)].removed : 0;
}

void GameFloor::drawFloor(Rasterizer& rasterizer) {
    for (int col = 0; col < cols_; ++col) {
        for (int row = 0; row < rows_; ++row) {
            FloorTile& t = tiles_[index(col, row)];
            if (t.visible == 0) {
                continue;
            }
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
