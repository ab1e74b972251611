// SPDX-License-Identifier: GPL-3.0-or-later
// Where a stylus press on the board goes: the open back menu, or the name entry, or else the end
// panel, both buttons and the cells in turn.
#include "board/StylusDispatch.h"

#include "board/EndPanel.h"
#include "board/GameGrid.h"
#include "board/NameEntry.h"

namespace zindara {

std::optional<GridSlot> slotUnderTap(const GridArea& grid, int x, int y) {
    if (grid.cellSize <= 0 || x < grid.x || x > grid.x + grid.cellSize * grid.cols || y < grid.y ||
        y > grid.y + grid.cellSize * grid.rows) {
        return std::nullopt;
    }
    const GridSlot slot{(x - grid.x) / grid.cellSize, (y - grid.y) / grid.cellSize};
    if (slot.col >= grid.cols || slot.row >= grid.rows) {
        return std::nullopt;
    }
    return slot;
}

GridArea GameGrid::gridArea() const {
    return GridArea{gridX, gridY, cellSize, gridCols, gridRows};
}

void GameGrid::stylusDown(int x, int y) {
    // A tap hides the keyboard's marks; the next key shows the cursor where the tap was.
    cursorShown = 0;
    backMenuHighlight.shown = 0;
    if (const auto slot = slotUnderTap(gridArea(), x, y)) {
        cursorCol = static_cast<std::int16_t>(slot->col);
        cursorRow = static_cast<std::int16_t>(slot->row);
    }
    press(x, y);
}

void GameGrid::press(int x, int y) {
    if (backMenuOpen()) {
        tapBackMenu(x, y);
        return;
    }
    if (nameEntry && nameEntry->active()) {
        nameEntry->tapNameEntry(x, y);
        return;
    }
    if (endPanel) {
        endPanel->tapPanel();
    }
    tapSpeakerButton(x, y);
    tapBackButton(x, y);
    if (inputEnabled == 0) {
        return;
    }
    if (const auto slot = slotUnderTap(gridArea(), x, y)) {
        tapCell(slot->col, slot->row);
    }
}

void GameGrid::stylusUp() {
    speakerButton.inset = 0;
    backButton.inset = 0;
}

}  // namespace zindara
