// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/GameComboBar.h"
#include "board/GameFloor.h"
#include "board/GameGrid.h"
#include "board/RingEffect.h"
#include "platform/Random.h"

namespace zindara {

namespace {
// Keeps the board playable: it finds or plants a possible exchange, draws the hint, shuffles the
// items and places the bonus piece. findMove leaves its result in hintCol and hintRow, where
// drawHint picks it up. A shuffle runs in two halves: startShuffle numbers the cells,
// shuffleCountdown hides them one after another, and finishShuffle refills the grid once none is
// visible. placeBonus tries squares through tryBonusAt, which relies on the probe mode of
// scanRuns.
constexpr int kBonusMatch = -5;

// Offsets are in columns and rows from X, the cell under test. In {0, 1, 1, 2, 2} Y lies directly
// below X and Z two rows down and one column right; hint 2 names Z, because moving Z one column
// left completes the line.
struct MovePattern {
    int yc, yr;  // Y relative to X
    int zc, zr;  // Z relative to X
    int hint;    // 0 = X, 1 = Y, 2 = Z
};

// Every way in which one exchange of neighbours completes a line of three, in search order.
constexpr MovePattern kPatterns[16] = {
    {0, 1, 1, 2, 2},  {1, -1, 1, -2, 0},  {0, -1, -1, -2, 2}, {-1, 1, -1, 2, 0},
    {-1, 1, 0, 2, 1}, {-1, -1, -2, 0, 1}, {1, -1, 0, -2, 1},  {1, 1, 2, 0, 1},
    {1, 1, 2, 1, 0},  {1, 0, 2, -1, 2},   {-1, 0, -2, 1, 2},  {-1, -1, -2, -1, 0},
    {2, 0, 3, 0, 0},  {-2, 0, -3, 0, 0},  {0, -2, 0, -3, 0},  {0, 2, 0, 3, 0},
};

// One bonus piece stands in for any item if the other two are equal: 5, bonus, 5 is a run. Two
// bonus pieces beside an ordinary item are not.
bool makesRun(int u, int v, int w) {
    return (u == v && v == w) || (u == kBonusMatch && v == w) || (v == kBonusMatch && u == w) ||
           (w == kBonusMatch && u == v);
}
}  // namespace

// Takes the first match, column by column, so the same board gives the same hint. Without a match
// both hint coordinates become -1, which drawHint reads as nothing to show.
bool GameGrid::findMove() {
    const auto matchValue = [&](int col, int row) {
        const Cell& c = cell(col, row);
        return c.isBonus != 0 ? kBonusMatch : c.item;
    };
    for (int i = 0; i < gridCols; ++i) {
        for (int j = 0; j < gridRows; ++j) {
            for (const MovePattern& p : kPatterns) {
                const int yc = i + p.yc;
                const int yr = j + p.yr;
                const int zc = i + p.zc;
                const int zr = j + p.zr;
                // The patterns reach up to three cells away from X, so both squares must be
                // checked before matchValue looks them up.
                if (!inGrid(yc, yr) || !inGrid(zc, zr)) {
                    continue;
                }
                if (makesRun(matchValue(i, j), matchValue(yc, yr), matchValue(zc, zr))) {
                    hintCol = p.hint == 0 ? i : (p.hint == 1 ? yc : zc);
                    hintRow = p.hint == 0 ? j : (p.hint == 1 ? yr : zr);
                    return true;
                }
            }
        }
    }
    hintCol = -1;
    hintRow = -1;
    return false;
}

// Plants three equal items that one exchange turns into a line. Case 0 sets (i, j), (i, j + 1) and
// (i + 1, j + 2), and moving the last one left completes the column. Squares outside the grid are
// skipped.
void GameGrid::forceMove() {
    const int k = randomRange(0, itemKinds);
    const int i = randomRange(2, gridCols - 2);
    const int j = randomRange(2, gridRows - 2);
    const auto put = [&](int col, int row) {
        if (inGrid(col, row)) {
            cell(col, row).item = static_cast<std::int8_t>(k);
        }
    };
    put(i, j);
    switch (randomRange(0, 11)) {
        case 0:
            put(i, j + 1), put(i + 1, j + 2);
            break;
        case 1:
            put(i, j + 1), put(i - 1, j + 2);
            break;
        case 2:
            put(i + 1, j + 1), put(i, j + 2);
            break;
        case 3:
            put(i - 1, j + 1), put(i, j + 2);
            break;
        case 4:
            put(i + 1, j - 1), put(i + 2, j);
            break;
        case 5:
            put(i + 1, j + 1), put(i + 2, j);
            break;
        case 6:
            put(i + 1, j), put(i + 2, j + 1);
            break;
        case 7:
            put(i + 1, j), put(i + 2, j - 1);
            break;
        case 8:
            put(i + 1, j - 1), put(i + 2, j - 1);
            break;
        case 9:
            put(i + 1, j + 1), put(i + 2, j + 1);
            break;
        default:
            put(i + 1, j + 1), put(i + 1, j + 2);
            break;
    }
}

void GameGrid::drawHint(Rasterizer& r) {
    if (!hintPicture || hintCol == -1) {
        return;
    }
    // Starting from 0, three calls hold the current frame; from then on each call moves to the
    // next one and wraps at hintFrames.
    if (hintDelay == 3) {
        if (++hintFrame >= hintFrames) {
            hintFrame = 0;
        }
    } else {
        ++hintDelay;
    }
    r.setBlending(200);
    const Rect src{cellSize * hintFrame, 0, cellSize * (hintFrame + 1), hintPicture->height()};
    r.blit(gridX + cellSize * hintCol + 1, gridY + cellSize * hintRow - 45 + 15, *hintPicture,
           &src);
    // The blending stays set in the rasterizer, so it goes back to opaque for whatever is drawn
    // next.
    r.setBlending(255);
}

void GameGrid::startShuffle() {
    // The bonus kind and the combo value are noted here, before finishShuffle refills the grid; -1
    // means there was none to note.
    savedBonusKind = -1;
    idleFrames = 0;
    shuffling = 1;
    savedComboValue = -1;
    for (int col = 0; col < gridCols; ++col) {
        for (int row = 0; row < gridRows; ++row) {
            Cell& c = cell(col, row);
            if (c.isBonus != 0) {
                savedBonusKind = c.item;
            }
            // Zero also marks a square the spiral has not visited yet, so old numbers must go
            // before it starts.
            c.shuffleDelay = 0;
        }
    }
    if (comboBar) {
        savedComboValue = static_cast<std::int16_t>(comboBar->value());
    }
    if (cellCount <= 0) {
        return;
    }
    // Clockwise spiral from the top-left corner inwards.
    static constexpr int kDc[4] = {1, 0, -1, 0};
    static constexpr int kDr[4] = {0, 1, 0, -1};
    int col = 0;
    int row = 0;
    int dir = 0;
    int number = 1;
    cell(0, 0).shuffleDelay = 1;
    while (number < cellCount) {
        // Turns right when the next square is outside or already numbered. On a 3 by 3 grid the
        // numbers run 1 2 3 along the top, 4 5 down the right side, 6 7 back along the bottom, 8
        // up the left side and 9 in the middle.
        for (int turns = 0; turns < 4; ++turns) {
            const int nc = col + kDc[dir];
            const int nr = row + kDr[dir];
            if (inGrid(nc, nr) && cell(nc, nr).shuffleDelay == 0) {
                break;
            }
            dir = (dir + 1) % 4;
        }
        col += kDc[dir];
        row += kDr[dir];
        cell(col, row).shuffleDelay = static_cast<std::int16_t>(++number);
    }
}

void GameGrid::finishShuffle() {
    if (shuffling == 0) {
        return;
    }
    // A single cell still visible postpones the refill to a later call, so items are not replaced
    // in view.
    for (const auto& c : cellStore) {
        if (c->visible != 0) {
            return;
        }
    }
    shuffling = 0;
    fillGrid();
    for (auto& c : cellStore) {
        c->visible = 1;
    }
}

// Puts the piece on the square and asks scanRuns whether that makes a run anywhere. On success the
// piece stays there, so the caller need not place it again; otherwise the old item and flag come
// back.
bool GameGrid::tryBonusAt(int col, int row, int kind) {
    Cell& c = cell(col, row);
    const std::int8_t oldItem = c.item;
    const std::uint8_t oldBonus = c.isBonus;
    c.item = static_cast<std::int8_t>(kind);
    c.isBonus = 1;
    if (!scanRuns(true)) {
        return true;
    }
    c.item = oldItem;
    c.isBonus = oldBonus;
    return false;
}

// Does nothing while a bonus piece is on the board. A negative kind means that one is drawn at
// random.
void GameGrid::placeBonus(int kind, bool announce) {
    for (const auto& c : cellStore) {
        if (c->isBonus != 0) {
            return;
        }
    }
    if (kind < 0) {
        kind = randomRange(0, bonusKinds);
    }
    const auto tileThere = [&](int col, int row) {
        return !floor || floor->isTileRemoved(col, row) == 0;
    };
    int chosenCol = -1;
    int chosenRow = -1;
    // First choice is a square whose own tile is still there and where the piece completes no run.
    for (int col = 0; col < gridCols && chosenCol < 0; ++col) {
        for (int row = 0; row < gridRows; ++row) {
            if (tileThere(col, row) && tryBonusAt(col, row, kind)) {
                chosenCol = col;
                chosenRow = row;
                break;
            }
        }
    }
    // Second choice is a square up to two columns and two rows from a remaining tile, but in
    // neither its column nor its row.
    for (int col = 0; col < gridCols && chosenCol < 0; ++col) {
        for (int row = 0; row < gridRows && chosenCol < 0; ++row) {
            if (!tileThere(col, row)) {
                continue;
            }
            for (int c2 = col - 2; c2 <= col + 2 && chosenCol < 0; ++c2) {
                for (int r2 = row - 2; r2 <= row + 2; ++r2) {
                    if (c2 == col || r2 == row || !inGrid(c2, r2)) {
                        continue;
                    }
                    if (tryBonusAt(c2, r2, kind)) {
                        chosenCol = c2;
                        chosenRow = r2;
                        break;
                    }
                }
            }
        }
    }
    // The last resort takes a random square without probing, so here the piece may complete a run
    // at once.
    if (chosenCol < 0) {
        chosenCol = randomRange(0, gridCols);
        chosenRow = randomRange(0, gridRows);
        Cell& c = cell(chosenCol, chosenRow);
        c.item = static_cast<std::int8_t>(kind);
        c.isBonus = 1;
    }
    if (comboBar) {
        comboBar->setValue(0);
    }
    if (announce) {
        if (rings) {
            rings->addRing(gridX + cellSize * chosenCol + cellSize / 2,
                           gridY + cellSize * chosenRow + cellSize / 2);
        }
        playEffect(SoundEffect::Fanfare);
    }
    Cell& c = cell(chosenCol, chosenRow);
    c.bonusFrame = 0;
    // The strip's width gives the number of frames: 224 pixels with cells of 28 make 8, also the
    // number used without a picture.
    c.bonusFrames = bonusPicture && cellSize > 0
                        ? static_cast<std::uint8_t>(bonusPicture->width() / cellSize)
                        : 8;
}

}  // namespace zindara
