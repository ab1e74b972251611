// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/replay/Autoplay.h"

#include "board/GameGrid.h"
#include "board/NameEntry.h"
#include "frontend/FrontEnd.h"
#include "tools/replay/Replay.h"

namespace zindara {

namespace {

// Front-end hold points and where a player taps at them.
constexpr int kTitleHold = 541;
constexpr int kMenuHold = 591;
constexpr int kDialogHold = 700;
constexpr int kCreditsHold = 927;
constexpr int kHighscoresHold = 2027;
constexpr int kHelpHold = 4027;

// Positions off the board count as no match. The counting loops in makesRun have no bounds test of
// their own and stop at the edge because of this.
bool matches(const GameGrid& b, int item, bool bonus, int col, int row) {
    if (col < 0 || row < 0 || col >= b.gridCols || row >= b.gridRows) {
        return false;
    }
    const Cell& c = b.cell(col, row);
    return bonus || c.isBonus || c.item == item;
}

// Whether the item put at (col, row) lines up three, ignoring the slot it came from.
bool makesRun(const GameGrid& b, int item, bool bonus, int col, int row, int fromCol, int fromRow) {
    auto same = [&](int c, int r) {
        // The moved piece has left this slot, so it must not count itself; without this test a
        // piece moved one column right would find its old self on the left.
        if (c == fromCol && r == fromRow) {
            return false;
        }
        return matches(b, item, bonus, c, r);
    };
    // The count starts at 1 for the moved piece and grows outwards on both sides until a cell
    // fails to match. One match on the left and one on the right give 3, which is enough; two
    // across and two down are not a run, because the directions are never added together.
    int horizontal = 1;
    for (int c = col - 1; same(c, row); --c) {
        ++horizontal;
    }
    for (int c = col + 1; same(c, row); ++c) {
        ++horizontal;
    }
    int vertical = 1;
    for (int r = row - 1; same(col, r); --r) {
        ++vertical;
    }
    for (int r = row + 1; same(col, r); ++r) {
        ++vertical;
    }
    return horizontal >= 3 || vertical >= 3;
}

}  // namespace

bool boardAtRest(const GameGrid& b) {
    if (b.paused || b.shuffling || b.BackMenuState != 0 || !b.inputEnabled || b.startPending ||
        b.fadeInAlpha != 0) {
        return false;
    }
    // One unsettled cell is enough to refuse: findMoves reads items by position, which means
    // little while pieces still travel.
    for (int col = 0; col < b.gridCols; ++col) {
        for (int row = 0; row < b.gridRows; ++row) {
            const Cell& c = b.cell(col, row);
            if (!c.atRest() || !c.visible || c.selected) {
                return false;
            }
        }
    }
    return true;
}

// Taps are written for a 240 x 320 screen, and the shift scales them: a vgaShift of 1 gives a
// factor of 2, so (120, 160) becomes (240, 320). The app must exist before this runs. The seed
// must not be 0, since xorshift never leaves that state.
Autoplay::Autoplay(Replay& replay, std::uint32_t seed)
    : replay_(replay), state_(seed), scale_(1 << replay.app().vgaShift) {}

std::uint32_t Autoplay::next() {
    // xorshift32: the autoplayer's own generator.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

void Autoplay::tap(int x, int y) {
    replay_.queueTap(x * scale_, y * scale_);
}

std::vector<Autoplay::Move> Autoplay::findMoves(const GameGrid& b) {
    std::vector<Move> moves;
    for (int col = 0; col < b.gridCols; ++col) {
        for (int row = 0; row < b.gridRows; ++row) {
            // Looking only right and down visits each neighbouring pair once: a 3 x 3 board gives
            // 6 pairs across and 6 down.
            const int neighbours[2][2] = {{col + 1, row}, {col, row + 1}};
            for (const auto& n : neighbours) {
                if (n[0] >= b.gridCols || n[1] >= b.gridRows) {
                    continue;
                }
                const Cell& a = b.cell(col, row);
                const Cell& z = b.cell(n[0], n[1]);
                // Either piece of the pair may complete the run, so both are tried, each in the
                // other's slot.
                if (makesRun(b, a.item, a.isBonus, n[0], n[1], col, row) ||
                    makesRun(b, z.item, z.isBonus, col, row, n[0], n[1])) {
                    moves.push_back(Move{col, row, n[0], n[1]});
                }
            }
        }
    }
    return moves;
}

void Autoplay::decideBoard(const GameGrid& b) {
    // The second half of an exchange comes before every other check, because the first tap may
    // leave a cell selected and boardAtRest would then refuse to go on.
    if (haveSecond_) {
        tap(secondX_, secondY_);
        haveSecond_ = false;
        cooldown_ = 2;
        return;
    }
    if (b.nameEntry && b.nameEntry->active() && !b.nameEntry->finished()) {
        // A short name of the letters in reach, then the tick.
        const int x = b.nameEntry->x();
        const int y = b.nameEntry->y();
        // The counter carries the sequence across calls: 0 to 2 tap the letter, 3 the arrow, 4 the
        // tick, which sets it back to 0 for the next name.
        if (lettersTapped_ < 3) {
            tap(x + 118, y + 75);  // the big letter
            ++lettersTapped_;
        } else if (lettersTapped_ == 3) {
            tap(x + 210, y + 75);  // the right arrow
            ++lettersTapped_;
        } else {
            tap(x + 191, y + 186);  // the tick
            lettersTapped_ = 0;
        }
        cooldown_ = 4;
        return;
    }
    if (b.paused) {
        tap(120, 160);  // bursts the end panel, piece by piece
        cooldown_ = 6;
        return;
    }
    // No cooldown is set here, so the board is looked at again on the next step.
    if (!boardAtRest(b)) {
        return;
    }
    const std::vector<Move> moves = findMoves(b);
    if (moves.empty()) {
        return;
    }
    // The modulo needs a non-empty list, which the return above ensures.
    const Move m = moves[next() % moves.size()];
    // Half a cell moves the tap from the corner to the centre: with cells of 30, column 2 is
    // tapped 75 to the right of gridX.
    const int half = b.cellSize / 2;
    tap(b.gridX + b.cellSize * m.col1 + half, b.gridY + b.cellSize * m.row1 + half);
    haveSecond_ = true;
    secondX_ = b.gridX + b.cellSize * m.col2 + half;
    secondY_ = b.gridY + b.cellSize * m.row2 + half;
    ++movesMade_;
}

void Autoplay::decideFrontEnd(const FrontEnd& fe) {
    // A second tap left over from a board would land on a menu, so it is dropped.
    haveSecond_ = false;
    switch (fe.tick) {
        case kTitleHold:
            tap(25 + 40, 280);  // MENU at (25, 250)
            break;
        case kMenuHold:
            if (nextPractice_) {
                tap(10 + 60, 50 + 28);  // PRACTICE MODE at (10, 50)
            } else {
                tap(15 + 60, 10 + 28);  // NORMAL MODE at (15, 10)
            }
            nextPractice_ = !nextPractice_;
            ++gamesStarted_;
            break;
        case kDialogHold:
            if (next() % 2 == 0) {
                tap(85, 105);  // NEW
            } else {
                tap(148, 106);  // LOAD
            }
            break;
        case kCreditsHold:
            tap(120, 160);
            break;
        case kHighscoresHold:
            tap(150 + 40, 280 + 28);  // MENU at (150, 280)
            break;
        case kHelpHold:
            tap(75 + 40, 280 + 28);  // MENU at (75, 280)
            break;
        // Other ticks leave without a cooldown, so the exact tick of a hold point is not slept
        // through.
        default:
            return;
    }
    cooldown_ = 10;
}

void Autoplay::step() {
    // A cooldown skips decisions, not frames: after a value of 2, two steps only run the game and
    // the third decides again.
    if (cooldown_ > 0) {
        --cooldown_;
    } else if (const GameGrid* board = replay_.app().board()) {
        decideBoard(*board);
    } else if (const FrontEnd* fe = replay_.app().frontEnd()) {
        decideFrontEnd(*fe);
    }
    replay_.runFrames(1);
}

void Autoplay::play(long long frames) {
    for (long long i = 0; i < frames && !replay_.finished(); ++i) {
        step();
    }
}

}  // namespace zindara
