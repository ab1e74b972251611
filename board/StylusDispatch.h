// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

namespace zindara {

// Where the board's cells lie on the screen.
struct GridArea {
    int x = 0;
    int y = 0;
    int cellSize = 0;
    int cols = 0;
    int rows = 0;
};

struct GridSlot {
    int col = 0;
    int row = 0;
};

// The slot under a tap. Both edges of the grid count, so its last line passes the range test,
// but it names a column or row past the last and hits nothing.
std::optional<GridSlot> slotUnderTap(const GridArea& grid, int x, int y);

}  // namespace zindara
