// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WindowPlacement.h"

#include <algorithm>

#include "platform/Game.h"

namespace zindara {

int openingScale(int usableWidth, int usableHeight) {
    // Integer division gives whole multiples: 1920 x 1080 allows 8 across and 3 down, so 3. The
    // minimum of 2 holds even where that exceeds the area.
    return std::max(2, std::min(usableWidth / kScreenWidth, usableHeight / kScreenHeight));
}

WindowPlacement openingPlacement(const WindowPlacement& remembered, int usableWidth,
                                 int usableHeight) {
    WindowPlacement p = remembered;
    // The smallest window is half the screen, 120 x 160, so an unknown size of 0 fails here too.
    const bool fits = p.width >= kScreenWidth / 2 && p.height >= kScreenHeight / 2 &&
                      p.width <= usableWidth && p.height <= usableHeight;
    if (!fits) {
        const int scale = openingScale(usableWidth, usableHeight);
        p.width = kScreenWidth * scale;
        p.height = kScreenHeight * scale;
    }
    return p;
}

}  // namespace zindara
