// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Game.h"
#include "platform/Rasterizer.h"

namespace zindara {

// Drawing at an opacity sets the blending for that one operation and goes back to opaque after.
inline void fillBlack(Rasterizer& r, const Rect& area, int opacity) {
    r.setBlending(opacity);
    r.fillRect(area, kBlack);
    r.setBlending(255);
}

inline void fillScreenBlack(Rasterizer& r, int opacity) {
    fillBlack(r, Rect{0, 0, kScreenWidth, kScreenHeight}, opacity);
}

inline void blitAt(Rasterizer& r, int x, int y, const Surface* picture, int opacity,
                   const Rect* source = nullptr) {
    if (!picture) {
        return;
    }
    r.setBlending(opacity);
    r.blit(x, y, *picture, source);
    r.setBlending(255);
}

}  // namespace zindara
