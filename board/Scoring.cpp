// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/Coins.h"
#include "board/GameComboBar.h"
#include "board/GameGrid.h"
#include "board/GameLevelBoard.h"
#include "board/GameTimer.h"
#include "board/ParticleFire.h"
#include "board/PointsDisplay.h"

namespace zindara {

namespace {
// Turns a run of cells into points, extra time, sound, a coin and a popup, and sets off the bonus
// pieces. handleBonusRun chooses cells by the kind of piece at the record's position, marks them,
// throws sparks and hands their number to scoreRun. The chain counter kept in the points object
// carries over from one run to the next, so earlier runs raise the worth of later ones.
constexpr int kSparksPerCell = 40;

struct ChainLook {
    SoundEffect effect;
    int coinRow;
    int popupStyle;
};

// Chains above 5 differ from 5 only in popup style; a chain of zero or less also takes the
// default.
ChainLook lookFor(std::int32_t chain) {
    switch (chain) {
        case 1:
            return {SoundEffect::Chain1, 4, 0};
        case 2:
            return {SoundEffect::Chain2, 3, 1};
        case 3:
            return {SoundEffect::Chain3, 2, 2};
        case 4:
            return {SoundEffect::Chain4, 1, 3};
        case 5:
            return {SoundEffect::Chain5, 0, 4};
        default:
            return {SoundEffect::Chain5, 0, 5};
    }
}

// The 5 x 5 block around a bonus piece, shifted to stay inside the board.
int blockStart(int centre, int size) {
    // With size 8, centre 3 gives 1 (cells 1 to 5) and centre 6 gives 3 (cells 3 to 7). A size
    // below 5 gives 0, and the caller's inGrid test drops the excess.
    if (centre <= 1) {
        return 0;
    }
    if (centre >= size - 2) {
        return size - 5 > 0 ? size - 5 : 0;
    }
    return centre - 2;
}
}  // namespace

void GameGrid::scoreRun(int x, int y, int count) {
    // Without a points object there is no chain to work from, so sound, coin and added time are
    // skipped too.
    if (!points) {
        return;
    }
    // From a counter of 0, a run of 3 gives 2 * (0 - 1) + 3 = 1; further runs of 3 give 3, then 7.
    // Unsigned arithmetic makes 0 - 1 and huge chains wrap instead of overflowing a signed int.
    const std::int32_t chain =
        static_cast<std::int32_t>(2u * (static_cast<std::uint32_t>(points->chainCounter) - 1u) +
                                  static_cast<std::uint32_t>(count));
    points->chainCounter = chain;
    const std::int32_t shownLevel = levelBoard ? levelBoard->level() : level;
    points->addPoints(static_cast<std::int32_t>(static_cast<std::uint32_t>(chain) *
                                                static_cast<std::uint32_t>(shownLevel) * 10u));
    if (comboBar) {
        comboBar->addValue(count);
    }
    if (timer && timer->countdown()) {
        timer->addTime(count * incSteps);
    }
    const ChainLook look = lookFor(chain);
    playEffect(look.effect);
    if (coins) {
        coins->addCoin(x, y, look.coinRow, false);
    }
    points->addPopup(look.popupStyle, x + cellSize, y, 5, 0, -1, 30, chain);
}

void GameGrid::sparkBurst(int col, int row) {
    if (particles) {
        particles->addSparks(gridX + cellSize * col + cellSize / 2,
                             gridY + cellSize * row + cellSize / 2, kSparksPerCell);
    }
}

void GameGrid::handleBonusRun(const RunRecord& record) {
    const int bc = record.bonusCol;
    const int br = record.bonusRow;
    const auto kind = static_cast<BonusKind>(cell(bc, br).item);
    if (kind == BonusKind::SeaMine) {
        for (int col = 0; col < gridCols; ++col) {
            sparkBurst(col, br);
            cell(col, br).marked = 1;
        }
        for (int row = 0; row < gridRows; ++row) {
            sparkBurst(bc, row);
            cell(bc, row).marked = 1;
        }
        // The crossing cell counts twice.
        scoreRun(gridX + cellSize * bc, gridY + cellSize * br, gridCols + gridRows);
    } else if (kind == BonusKind::Dynamite) {
        const int c0 = blockStart(bc, gridCols);
        const int r0 = blockStart(br, gridRows);
        int count = 0;
        for (int col = c0; col < c0 + 5; ++col) {
            for (int row = r0; row < r0 + 5; ++row) {
                if (inGrid(col, row)) {
                    sparkBurst(col, row);
                    cell(col, row).marked = 1;
                    ++count;
                }
            }
        }
        scoreRun(gridX, gridY, count);
    } else if (kind == BonusKind::PoisonFlask) {
        int count = 0;
        int lastCol = bc;
        int lastRow = br;
        for (int col = 0; col < gridCols; ++col) {
            for (int row = 0; row < gridRows; ++row) {
                // The bonus cell holds the flask itself, so it is matched by position.
                if (cell(col, row).item == record.item || (col == bc && row == br)) {
                    sparkBurst(col, row);
                    cell(col, row).marked = 1;
                    ++count;
                    lastCol = col;
                    lastRow = row;
                }
            }
        }
        scoreRun(gridX + cellSize * lastCol, gridY + cellSize * lastRow, count);
    }
    playEffect(SoundEffect::Blast);
}

}  // namespace zindara
