// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard on the board: every key goes through the handler of the tap it stands for.
#include <algorithm>

#include "board/GameGrid.h"
#include "board/NameEntry.h"
#include "platform/FocusFrame.h"
#include "platform/Keys.h"

namespace zindara {

void GameGrid::keyDown(int key) {
    // The same order as a tap: the back menu, then the name entry, then the rest. Unlike a tap,
    // a key goes to the sign from the moment it starts opening: the cursor is under the veil.
    if (backMenuTakesKeys()) {
        backMenuKey(key);
        return;
    }
    if (nameEntry && nameEntry->active()) {
        nameEntry->keyDown(key);
        return;
    }
    switch (key) {
        case kKeyLeft:
            moveCursor(-1, 0);
            break;
        case kKeyRight:
            moveCursor(1, 0);
            break;
        case kKeyUp:
            moveCursor(0, -1);
            break;
        case kKeyDown:
            moveCursor(0, 1);
            break;
        case kKeyReturn:
        case kKeySpace:
            cursorShown = 1;
            press(gridX + cellSize * cursorCol + cellSize / 2,
                  gridY + cellSize * cursorRow + cellSize / 2);
            break;
        case kKeyEscape:
        case kKeyMenu:
            openBackMenu(true);
            break;
        case 's':
        case 'm':
            toggleSound();
            break;
        default:
            break;
    }
}

void GameGrid::keyUp(int) {
    stylusUp();
}

void GameGrid::moveCursor(int dCol, int dRow) {
    // The first key only shows where the cursor is.
    if (cursorShown != 0) {
        cursorCol = static_cast<std::int16_t>(std::clamp(cursorCol + dCol, 0, gridCols - 1));
        cursorRow = static_cast<std::int16_t>(std::clamp(cursorRow + dRow, 0, gridRows - 1));
    }
    cursorShown = 1;
}

void GameGrid::drawCursor(Rasterizer& r) {
    if (cursorShown == 0 || inputEnabled == 0 || paused != 0 || !inGrid(cursorCol, cursorRow)) {
        return;
    }
    const int left = gridX + cellSize * cursorCol;
    const int top = gridY + cellSize * cursorRow;
    drawFocusFrame(r, Rect{left, top, left + cellSize, top + cellSize}, kFocusCornerLength);
}

void GameGrid::keepForLater() {
    if (timed != 0 && inPlay()) {
        quitToMenu = 1;
        levelComplete = 0;
    }
}

}  // namespace zindara
