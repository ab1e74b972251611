// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/ScreenFader.h"

#include <algorithm>

namespace zindara {

// Covers the screen with black tiles whose alpha starts staggered. startFade lays the tiles out
// once, and each drawFade call draws them at their current alpha and then raises it, until
// finished_ is set. The tiles stay in the list afterwards, which keeps the screen black and blocks
// a second start.
ScreenFader::ScreenFader(Rasterizer& rasterizer)
    : screenWidth_(rasterizer.backBuffer().width()),
      screenHeight_(rasterizer.backBuffer().height()) {}

std::size_t ScreenFader::tileCount() const {
    return static_cast<std::size_t>(std::distance(tiles_.begin(), tiles_.end()));
}

void ScreenFader::startFade(int tileSize) {
    // A tile size below 1 would never cover the screen.
    if (!tiles_.empty() || tileSize <= 0) {
        return;
    }
    int alpha = 0;
    for (int tx = 0; tx < screenWidth_; tx += tileSize) {
        for (int ty = 0; ty < screenHeight_; ty += tileSize) {
            Tile tile;
            tile.x1 = static_cast<std::int16_t>(tx);
            tile.x2 = static_cast<std::int16_t>(std::min(tx + tileSize, screenWidth_));
            tile.y1 = static_cast<std::int16_t>(ty);
            tile.y2 = static_cast<std::int16_t>(std::min(ty + tileSize, screenHeight_));
            tile.alpha = static_cast<std::int16_t>(alpha);
            tiles_.push_front(tile);
            // Negative alpha is a waiting time. With 48 tiles the last starts at -705 and, gaining
            // 20 a call, first shows after 36 calls.
            alpha -= 15;
        }
    }
}

void ScreenFader::drawFade(Rasterizer& rasterizer) {
    if (tiles_.empty()) {
        return;
    }
    bool stillFading = false;
    for (Tile& tile : tiles_) {
        if (tile.alpha >= 0) {
            rasterizer.setBlending(tile.alpha & 0xFF);
            rasterizer.fillRect(Rect{tile.x1, tile.y1, tile.x2, tile.y2}, kBlack);
            rasterizer.setBlending(255);
        }
        if (tile.alpha + 20 < 255) {
            stillFading = true;
        }
        tile.alpha = static_cast<std::int16_t>(std::min(tile.alpha + 20, 255));
    }
    if (!stillFading) {
        // Three calls with no tile left to darken use up the hold, and the fourth sets finished_.
        if (hold_ > 0) {
            --hold_;
        } else {
            finished_ = 1;
        }
    }
}

}  // namespace zindara
