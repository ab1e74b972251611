// SPDX-License-Identifier: GPL-3.0-or-later
// Selecting a cell and exchanging it with a neighbour.
#include <cstdlib>

#include "board/GameGrid.h"
#include "board/PointsDisplay.h"

namespace zindara {

// Selects cells by tap and carries out the exchange of two neighbours. A first tap selects; a
// second on a neighbour links the two cells as partners and puts both in swapState 1. swapStep
// then moves a cell's partner toward that cell's own slot, so each of the pair is moved by the
// call made for the other. Once both have arrived, the pointers in the grid change places.
void GameGrid::tapCell(int col, int row) {
    if (shuffling != 0) {
        return;
    }
    const auto busy = [](const Cell& c) {
        return c.falling != 0 || c.explodeStep > 0 || c.swapState > 0;
    };
    for (int r = 0; r < gridRows; ++r) {
        if (busy(cell(col, r))) {
            return;
        }
    }
    for (int c = 0; c < gridCols; ++c) {
        if (busy(cell(c, row))) {
            return;
        }
    }
    playEffect(SoundEffect::Select);

    int sc = -1;
    int sr = -1;
    for (int c = 0; c < gridCols; ++c) {
        for (int r = 0; r < gridRows; ++r) {
            // Cells already in a swap stay selected until it ends, so the swapState test keeps
            // them from being taken for the first choice.
            if (cell(c, r).selected != 0 && cell(c, r).swapState == 0) {
                sc = c;
                sr = r;
                break;
            }
        }
    }
    Cell& tapped = cell(col, row);
    if (sc < 0) {
        tapped.selected = 1;
    } else if (sc == col && sr == row) {
        tapped.selected = 0;
    } else if (std::abs(sc - col) + std::abs(sr - row) == 1) {
        // A neighbour shares the tapped cell's row or column, so the busy scan above has covered
        // it too. Diagonal cells are 2 apart and only move the selection.
        Cell& other = cell(sc, sr);
        tapped.selected = 1;
        tapped.swapState = 1;
        other.swapState = 1;
        tapped.partner = &other;
        other.partner = &tapped;
        if (points) {
            // The player's swap starts a new chain, so the next run of 3 scores as chain 1.
            points->chainCounter = 0;
        }
        playEffect(SoundEffect::Swap);
    } else {
        cell(sc, sr).selected = 0;
        tapped.selected = 1;
    }
}

void GameGrid::swapStep(Cell& c, int col, int row, int speed) {
    if ((c.swapState != 1 && c.swapState != 3) || c.partner == nullptr) {
        return;
    }
    Cell& p = *c.partner;
    const int tx = gridX + cellSize * col;
    const int ty = gridY + cellSize * row;
    for (int step = 0; step < speed; ++step) {
        // One pixel a step, x before y. Arrival takes a step of its own: with 3 pixels left, speed
        // 4 exchanges in this call, speed 3 in the next.
        if (p.x != tx) {
            p.x = static_cast<std::int16_t>(p.x + (p.x < tx ? 1 : -1));
        } else if (p.y != ty) {
            p.y = static_cast<std::int16_t>(p.y + (p.y < ty ? 1 : -1));
        } else {
            // The pair changes slots together: a cell that a burst below has shifted may
            // reach its place later than its partner, and the partner waits for it.
            int pc = -1;
            int pr = -1;
            const bool paired = slotOf(p, pc, pr);
            if (paired && (c.x != gridX + cellSize * pc || c.y != gridY + cellSize * pr)) {
                return;
            }
            // State 1 ends in 2 with the links kept, because a pass in state 3 needs the partner
            // again; that pass ends in 0 and clears links and selection.
            if (c.swapState == 1) {
                c.swapState = 2;
                cells[col][row] = &p;
                p.partner = &c;
                if (paired) {
                    cells[pc][pr] = &c;
                    // Changing both states at once makes a later call for the partner return
                    // early, so the pair is not exchanged twice.
                    p.swapState = 2;
                }
            } else {
                c.swapState = 0;
                c.selected = 0;
                cells[col][row] = &p;
                c.partner = nullptr;
                if (paired) {
                    cells[pc][pr] = &c;
                    p.swapState = 0;
                    p.selected = 0;
                    p.partner = nullptr;
                }
            }
            return;
        }
    }
}

// Compares addresses, so equal items are not confused; col and row stay untouched when it returns
// false.
bool GameGrid::slotOf(const Cell& target, int& col, int& row) const {
    for (int c = 0; c < gridCols; ++c) {
        for (int r = 0; r < gridRows; ++r) {
            if (cells[c][r] == &target) {
                col = c;
                row = r;
                return true;
            }
        }
    }
    return false;
}

}  // namespace zindara
