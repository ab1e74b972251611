// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>

#include "platform/Pixel.h"
#include "platform/Rasterizer.h"

namespace zindara {

// Where the keyboard is: four yellow corner brackets with a dark edge around `area`. Nothing the
// game draws otherwise looks like it (a selected piece has a red frame along its edge).
inline void drawFocusFrame(Rasterizer& r, const Rect& area, int cornerLength) {
    constexpr Pixel kColour = 0xFFE0;
    const int n = std::min({cornerLength, area.width() / 2, area.height() / 2});
    const auto corners = [&](int width, Pixel colour, int grow) {
        const int l = area.left - grow;
        const int t = area.top - grow;
        const int rr = area.right + grow;
        const int b = area.bottom + grow;
        const int len = n + grow;
        r.fillRect(Rect{l, t, l + len, t + width}, colour);
        r.fillRect(Rect{l, t, l + width, t + len}, colour);
        r.fillRect(Rect{rr - len, t, rr, t + width}, colour);
        r.fillRect(Rect{rr - width, t, rr, t + len}, colour);
        r.fillRect(Rect{l, b - width, l + len, b}, colour);
        r.fillRect(Rect{l, b - len, l + width, b}, colour);
        r.fillRect(Rect{rr - len, b - width, rr, b}, colour);
        r.fillRect(Rect{rr - width, b - len, rr, b}, colour);
    };
    const int blending = r.blending();
    r.setBlending(255);
    corners(3, kBlack, 1);
    corners(2, kColour, 0);
    r.setBlending(blending);
}

}  // namespace zindara
