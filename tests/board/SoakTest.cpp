// SPDX-License-Identifier: GPL-3.0-or-later
#include "BoardFixture.h"

namespace zindara::test {
namespace {

// Whether exchanging two neighbours would make a run (bonus pieces match anything).
bool exchangeMakesRun(GameGrid& g, int c1, int r1, int c2, int r2) {
    // Only the slot pointers change places; the cells keep their positions and items. The board is
    // in play, so the second exchange must always follow, and the scan is called with true so that
    // it only answers and marks nothing.
    std::swap(g.cells[c1][r1], g.cells[c2][r2]);
    const bool run = g.scanRuns(true);
    std::swap(g.cells[c1][r1], g.cells[c2][r2]);
    return run;
}

// A failed ASSERT leaves only this function, not the test that called it. The caller therefore has
// to look for a fatal failure after each call.
void checkInvariants(const GameGrid& g, int frame) {
    std::vector<const Cell*> seen;
    for (int c = 0; c < 8; ++c) {
        for (int r = 0; r < 8; ++r) {
            const Cell* cell = g.cells[c][r];
            ASSERT_NE(cell, nullptr);
            seen.push_back(cell);
            // On a bonus piece the item number is its kind, so it has its own upper limit.
            if (cell->isBonus) {
                ASSERT_GE(cell->item, 0) << "frame " << frame;
                ASSERT_LT(cell->item, g.bonusKinds) << "frame " << frame;
            } else {
                ASSERT_GE(cell->item, 0) << "frame " << frame;
                ASSERT_LT(cell->item, g.itemKinds) << "frame " << frame;
            }
            // Pieces that fall, explode or are being exchanged may be anywhere, so only a cell at
            // rest has to stand exactly on its slot.
            if (cell->atRest() && g.paused == 0) {
                ASSERT_EQ(cell->x, 9 + 28 * c) << "frame " << frame;
                ASSERT_EQ(cell->y, 10 + 28 * r) << "frame " << frame;
            }
            // A link in one direction only would leave a cell waiting for a partner that no longer
            // knows it.
            if (cell->partner != nullptr) {
                ASSERT_EQ(cell->partner->partner, cell) << "frame " << frame;
            }
        }
    }
    // Sorting brings equal pointers together. With 64 slots, none empty and no pointer twice,
    // every slot has a cell of its own.
    std::sort(seen.begin(), seen.end());
    ASSERT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "frame " << frame;
}

// A player who makes a run whenever the board rests, and taps about at random in between.
TEST_F(BoardTest, ALongGameKeepsEveryCellInExactlyOneSlot) {
    for (const bool timed : {true, false}) {
        BoardParams p;
        p.maxTime = timed ? 3000 : 0;
        build(p);
        int frames = 0;
        int moves = 0;
        int wins = 0;
        // The seed is fixed, so the player's taps are the same in every run and a failure can be
        // repeated.
        std::uint32_t dice = 99;
        const auto roll = [&](int n) {
            dice = dice * 1103515245u + 12345u;
            // The upper half of the number is used because the low bits of such a generator repeat
            // after short periods. The result lies between 0 and n - 1.
            return static_cast<int>((dice >> 16) % static_cast<unsigned>(n));
        };
        while (frames < 6000 && !grid->finished) {
            // The roll comes last, so a number is drawn only when the board can take a move. One
            // time in three the player then looks for a run.
            if (atRest() && grid->startPending == 0 && grid->paused == 0 && roll(3) == 0) {
                bool done = false;
                for (int c = 0; c < 8 && !done; ++c) {
                    for (int r = 0; r < 8 && !done; ++r) {
                        // Looking right and down is enough, as every pair of neighbours is then
                        // tried once.
                        for (const auto& [dc, dr] : {std::pair{1, 0}, std::pair{0, 1}}) {
                            if (c + dc < 8 && r + dr < 8 &&
                                exchangeMakesRun(*grid, c, r, c + dc, r + dr)) {
                                tapCell(c, r);
                                tapCell(c + dc, r + dr);
                                ++moves;
                                done = true;
                                // This break leaves only the innermost loop; the done flag ends
                                // the other two.
                                break;
                            }
                        }
                    }
                }
            } else if (roll(4) == 0) {
                grid->stylusDown(roll(240), roll(320));
                grid->stylusUp();
            }
            // A random tap may have hit the back button. Once the menu is fully open, at state 1,
            // it keeps taps from the cells, so it has to be answered before play can go on.
            if (grid->BackMenuState == 1 && grid->paused == 0) {
                grid->stylusDown(150, 150);  // NO: keep playing
            }
            frame();
            ++frames;
            checkInvariants(*grid, frames);
            if (::testing::Test::HasFatalFailure()) {
                return;
            }
            if (grid->levelComplete) {
                // This adds one for every frame in which the flag is set, so the check at the end
                // asks only for more than zero.
                ++wins;
            }
        }
        EXPECT_GT(moves, 20);
        if (timed) {
            EXPECT_GT(grid->points->total(), 0);
        }
        EXPECT_EQ(grid->finished, 1) << "this player clears the floor";
        EXPECT_GT(wins, 0);
    }
}

}  // namespace
}  // namespace zindara::test
