// SPDX-License-Identifier: GPL-3.0-or-later
#include "BoardFixture.h"

namespace zindara::test {
namespace {

// Every slot holds exactly one cell and no cell sits in two slots.
void expectPermutation(const GameGrid& g) {
    std::vector<const Cell*> seen;
    for (int c = 0; c < 8; ++c) {
        for (int r = 0; r < 8; ++r) {
            // A failed ASSERT leaves only this helper; the calling test goes on.
            ASSERT_NE(g.cells[c][r], nullptr);
            seen.push_back(g.cells[c][r]);
        }
    }
    // Sorting puts equal pointers side by side, which adjacent_find needs to spot a cell that sits
    // in two slots.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
}

TEST_F(BoardTest, AnExchangeWithoutARunCrossesInSevenFramesAndGoesBack) {
    build();
    settle();
    layout(deadRows());
    // The pointers follow the cells themselves, while grid->cells[2][3] names a slot whose cell
    // changes during the exchange.
    Cell* a = grid->cells[2][3];
    Cell* b = grid->cells[3][3];
    const int itemA = a->item;
    const int itemB = b->item;
    tapCell(2, 3);
    EXPECT_EQ(a->selected, 1);
    EXPECT_EQ(effects, (std::vector<int>{8}));
    tapCell(3, 3);
    // The second tap adds its own effect 8 and then effect 1 for the exchange that begins.
    EXPECT_EQ(effects, (std::vector<int>{8, 8, 1}));
    EXPECT_EQ(a->swapState, 1);
    EXPECT_EQ(b->swapState, 1);
    EXPECT_EQ(a->partner, b);
    EXPECT_EQ(b->partner, a);
    effects.clear();
    for (int f = 1; f <= 7; ++f) {
        frame();
        // Four pixels a frame for seven frames make 28, one slot width: a goes from 65 to 93 while
        // b goes from 93 to 65.
        EXPECT_EQ(a->x, 9 + 28 * 2 + 4 * f) << "frame " << f;
        EXPECT_EQ(b->x, 9 + 28 * 3 - 4 * f) << "frame " << f;
        EXPECT_EQ(a->swapState, 1);
    }
    frame();  // arrival: no run, so both go back with one effect 2 each
    // The slots are swapped on arrival, not when the exchange begins, and state 3 marks the way
    // back.
    EXPECT_EQ(grid->cells[2][3], b);
    EXPECT_EQ(grid->cells[3][3], a);
    EXPECT_EQ(a->swapState, 3);
    EXPECT_EQ(b->swapState, 3);
    EXPECT_EQ(countEffect(2), 2);
    expectPermutation(*grid);
    for (int f = 0; f < 8; ++f) {
        frame();
    }
    EXPECT_EQ(grid->cells[2][3], a);
    EXPECT_EQ(grid->cells[3][3], b);
    for (Cell* c : {a, b}) {
        EXPECT_EQ(c->swapState, 0);
        EXPECT_EQ(c->selected, 0);
        // Both partner pointers must be cleared, or a later step could still treat the two cells
        // as a pair.
        EXPECT_EQ(c->partner, nullptr);
    }
    EXPECT_EQ(a->item, itemA);
    EXPECT_EQ(b->item, itemB);
    EXPECT_EQ(a->x, 9 + 56);
    EXPECT_EQ(countEffect(2), 2);
    expectPermutation(*grid);
}

TEST_F(BoardTest, AnExchangeCutShortByAnExplosionLeavesThePartnerHomeInItsOwnSlot) {
    build();
    settle();
    layout(quietRows());
    Cell* a = grid->cells[2][3];
    Cell* b = grid->cells[3][3];
    tapCell(2, 3);
    tapCell(3, 3);
    frame(3);
    ASSERT_EQ(a->x, 9 + 28 * 2 + 12);
    grid->startExplosion(*b);  // as a bonus piece's blast does, whatever the cell is doing
    // The release happens inside startExplosion(), before another frame runs, while a is still 12
    // pixels away from its slot.
    EXPECT_EQ(a->swapState, 0);
    EXPECT_EQ(a->partner, nullptr);
    EXPECT_EQ(a->selected, 0);
    settle();
    // The slots had not been swapped yet, so a belongs in (2,3) and has to travel back those 12
    // pixels.
    EXPECT_EQ(grid->cells[2][3], a);
    EXPECT_EQ(a->x, 9 + 28 * 2);
    EXPECT_EQ(a->y, 10 + 28 * 3);
    // The blast caught b at x 81, 12 pixels left of its column. Column 3 must end with no cell
    // keeping that offset.
    for (int r = 0; r < 8; ++r) {
        EXPECT_EQ(grid->cells[3][r]->x, 9 + 28 * 3) << "row " << r;
    }
    expectPermutation(*grid);
}

TEST_F(BoardTest, OnlyOneCellMakingARunLeavesTheOtherInItsNewSlot) {
    build();
    settle();
    auto rows = deadRows();
    // Moving (3,3) left to (2,3) lines it up with (2,2) and (2,4) in column 2.
    rows[2][2] = '0';
    rows[3][3] = '0';
    // The rows are indexed row first, the opposite of grid->cells[col][row], so this is cell
    // (2,3), the one that makes way.
    rows[3][2] = '5';
    layout(rows);
    // No run may stand before the taps; otherwise the points and the explosion below would not
    // prove that the exchange caused them.
    ASSERT_FALSE(grid->scanRuns(true));
    Cell* mover = grid->cells[3][3];
    Cell* other = grid->cells[2][3];
    // A leftover value, so that the reset to 0 can be seen.
    grid->points->chainCounter = 9;
    tapCell(3, 3);
    tapCell(2, 3);
    ASSERT_EQ(mover->swapState, 1);
    EXPECT_EQ(grid->points->chainCounter, 0) << "a new exchange starts a new chain";
    tapCell(3, 3);  // refused: the row is moving
    // Seven frames of travel and the one in which the cells arrive and are checked for runs.
    frame(8);
    EXPECT_EQ(mover->explodeStep, 1);
    EXPECT_EQ(other->explodeStep, 0);
    EXPECT_EQ(other->swapState, 0);
    EXPECT_EQ(other->selected, 0);
    EXPECT_EQ(other->partner, nullptr);
    EXPECT_EQ(grid->cells[3][3], other) << "the other cell stays where the exchange took it";
    EXPECT_EQ(countEffect(2), 0);
    EXPECT_EQ(grid->points->total(), 10);
    expectPermutation(*grid);
}

TEST_F(BoardTest, AnExchangeShiftedByABurstBelowStillEndsWithEveryCellInOneSlot) {
    build();
    settle();
    layout(quietRows());
    tapCell(0, 2);
    tapCell(1, 2);
    Cell* a = grid->cells[0][2];
    Cell* b = grid->cells[1][2];
    ASSERT_EQ(a->swapState, 1);
    frame(2);
    // A cell further down column 0 bursts now and shifts the moving cell one slot down.
    grid->cell(0, 5).explodeStep = 13;
    int n = 0;
    do {
        frame();
        ++n;
        // Checked after each frame and not just at the end, because a doubled cell could be
        // overwritten again before the exchange is over.
        expectPermutation(*grid);
        // Stops at the first broken frame and prints where a and b sit in the grid, with their
        // positions and states.
        if (::testing::Test::HasFailure()) {
            for (int r = 0; r < 8; ++r) {
                std::string line;
                for (int c = 0; c < 8; ++c) {
                    const Cell* p = grid->cells[c][r];
                    line += p == a ? 'A' : p == b ? 'B' : '.';
                }
                ADD_FAILURE() << "frame " << n << " row " << r << " " << line << " a " << a->x
                              << "," << a->y << " s" << int{a->swapState} << " b " << b->x << ","
                              << b->y << " s" << int{b->swapState};
            }
            break;
        }
    } while ((a->swapState != 0 || b->swapState != 0) && n < 200);
    EXPECT_LT(n, 200) << "the exchange must not pull forever";
    EXPECT_EQ(a->partner, nullptr);
    EXPECT_EQ(b->partner, nullptr);
    settle();
    // Valid slots alone do not prove that a cell is drawn in the right place, so the resting
    // positions are checked as well.
    for (int c = 0; c < 8; ++c) {
        for (int r = 0; r < 8; ++r) {
            EXPECT_EQ(grid->cell(c, r).x, 9 + 28 * c);
            EXPECT_EQ(grid->cell(c, r).y, 10 + 28 * r);
        }
    }
}

TEST_F(BoardTest, TapsOnABusyRowOrColumnAreRefusedAndSelectionFollowsTheRules) {
    build();
    settle();
    layout(deadRows());
    // Sets up a cell by hand that is still 30 pixels above its resting place in (4,6).
    grid->cell(4, 6).falling = 1;
    grid->cell(4, 6).y = 10 + 28 * 6 - 30;
    tapCell(4, 0);  // same column as the falling cell
    tapCell(0, 6);  // same row
    // A refused tap is silent: it plays no effect and selects nothing.
    EXPECT_TRUE(effects.empty());
    EXPECT_EQ(grid->cell(4, 0).selected, 0);
    EXPECT_EQ(grid->cell(0, 6).selected, 0);
    // The cell is put back at rest, so that only the explosion in column 6 can refuse the next
    // tap.
    grid->cell(4, 6).falling = 0;
    grid->cell(4, 6).y = 10 + 28 * 6;
    grid->cell(6, 1).explodeStep = 3;
    tapCell(6, 5);
    EXPECT_TRUE(effects.empty());
    grid->cell(6, 1).explodeStep = 0;

    tapCell(1, 1);
    EXPECT_EQ(grid->cell(1, 1).selected, 1);
    tapCell(1, 1);  // the selected cell again: deselected
    EXPECT_EQ(grid->cell(1, 1).selected, 0);
    tapCell(1, 1);
    tapCell(2, 2);  // a diagonal neighbour takes the selection
    EXPECT_EQ(grid->cell(1, 1).selected, 0);
    EXPECT_EQ(grid->cell(2, 2).selected, 1);
    EXPECT_EQ(grid->cell(2, 2).swapState, 0);
    // Selecting, deselecting, selecting again and moving the selection to the diagonal neighbour
    // play effect 8 once each.
    EXPECT_EQ(countEffect(8), 4);
    EXPECT_EQ(countEffect(1), 0);

    grid->shuffling = 1;
    tapCell(5, 5);
    EXPECT_EQ(grid->cell(5, 5).selected, 0);
}

TEST_F(BoardTest, HitTestIncludesTheGridEdgesButItsLastLineHitsNothing) {
    build();
    settle();
    layout(deadRows());
    // Slots are 28 pixels wide from x 9 and y 10. At x 36 the offset is 27, still column 0; at 37
    // it is 28, column 1. An offset of 224 is one past column 7, so x 233 hits nothing.
    const struct {
        int x, y, col, row;
    } cases[] = {{9, 10, 0, 0},    {232, 233, 7, 7}, {233, 100, -1, -1}, {100, 234, -1, -1},
                 {8, 100, -1, -1}, {100, 9, -1, -1}, {36, 37, 0, 0},     {37, 38, 1, 1}};
    for (const auto& c : cases) {
        // Selections from the previous case are removed; otherwise a tap could deselect a cell or
        // start an exchange with its neighbour.
        for (int col = 0; col < 8; ++col) {
            for (int row = 0; row < 8; ++row) {
                grid->cell(col, row).selected = 0;
            }
        }
        effects.clear();
        grid->stylusDown(c.x, c.y);
        grid->stylusUp();
        int hits = 0;
        for (int col = 0; col < 8; ++col) {
            for (int row = 0; row < 8; ++row) {
                if (grid->cell(col, row).selected) {
                    ++hits;
                    EXPECT_EQ(col, c.col) << c.x << "," << c.y;
                    EXPECT_EQ(row, c.row) << c.x << "," << c.y;
                }
            }
        }
        // A column of -1 in the table stands for a tap that must select no cell.
        EXPECT_EQ(hits, c.col >= 0 ? 1 : 0) << c.x << "," << c.y;
    }
    grid->inputEnabled = 0;
    tapCell(3, 3);
    EXPECT_EQ(grid->cell(3, 3).selected, 0);
}

TEST_F(BoardTest, BackMenuOpensClosesAndLetsOnlyItsOwnTapsThroughWhenOpen) {
    build();
    settle();
    layout(quietRows());
    grid->stylusDown(150, 270);  // back button
    grid->stylusUp();
    EXPECT_EQ(grid->BackMenuState, 241);
    EXPECT_EQ(effects, (std::vector<int>{4}));
    const std::uint32_t idle = grid->idleFrames;
    const int elapsed = grid->timer->rawElapsed();
    std::vector<int> states;
    // Opening takes 40 off the state each frame, from 241 to 1, and 1 means fully open. The
    // seventh frame shows that it stays there.
    for (int f = 0; f < 7; ++f) {
        // Cells still take taps while the overlay opens.
        if (f == 2) {
            tapCell(0, 0);
            EXPECT_EQ(grid->cell(0, 0).selected, 1);
            // The second tap takes the selection back, so the later check that (3,3) stays
            // unselected starts from a board with none.
            tapCell(0, 0);
        }
        frame();
        states.push_back(grid->BackMenuState);
    }
    EXPECT_EQ(states, (std::vector<int>{201, 161, 121, 81, 41, 1, 1}));
    EXPECT_EQ(grid->idleFrames, idle);
    EXPECT_EQ(grid->timer->rawElapsed(), elapsed) << "the timer stands while the menu is open";
    // Open: a second back tap, a cell tap and a tap beside YES and NO change nothing.
    effects.clear();
    grid->stylusDown(150, 270);
    tapCell(3, 3);
    grid->stylusDown(120, 150);
    EXPECT_TRUE(effects.empty());
    EXPECT_EQ(grid->cell(3, 3).selected, 0);
    EXPECT_EQ(grid->BackMenuState, 1);
    // NO closes over six frames.
    grid->stylusDown(145, 146);
    EXPECT_EQ(grid->BackMenuState, -240);
    EXPECT_EQ(effects, (std::vector<int>{10}));
    states.clear();
    for (int f = 0; f < 6; ++f) {
        frame();
        states.push_back(grid->BackMenuState);
    }
    // Closing counts up from -240 by 40 a frame and ends at 0, the closed state.
    EXPECT_EQ(states, (std::vector<int>{-200, -160, -120, -80, -40, 0}));
    frame();
    // Exactly one more than before the menu opened: the idle count also stood still during the six
    // closing frames.
    EXPECT_EQ(grid->idleFrames, idle + 1);

    // YES leaves: paused, timer stopped, the fade runs and the board finishes.
    grid->stylusDown(150, 270);
    // Seven frames bring the menu to state 1, fully open, before YES is tapped.
    frame(7);
    grid->stylusDown(77, 158);
    EXPECT_EQ(grid->quitToMenu, 1);
    EXPECT_EQ(grid->paused, 1);
    // Leaving through the menu ends the board but does not count as completing the level.
    EXPECT_EQ(grid->levelComplete, 0);
    EXPECT_EQ(grid->timer->running, 0);
    int frames = 0;
    while (!grid->finished && frames < 200) {
        frame();
        ++frames;
    }
    EXPECT_EQ(grid->finished, 1);
    EXPECT_GE(frames, 48);
    EXPECT_EQ(grid->BackMenuState, 1) << "the overlay stays while the screen fades";
}

TEST_F(BoardTest, WithoutItsOverlayTheBackButtonOpensNothing) {
    build();
    settle();
    layout(quietRows());
    // An open menu stops the timer and swallows taps on cells, so without a picture the player
    // would face a halted board with nothing to explain it.
    grid->backMenuPicture.reset();
    grid->stylusDown(150, 270);
    EXPECT_EQ(grid->BackMenuState, 0);
    frame(10);
    EXPECT_EQ(grid->BackMenuState, 0);
}

TEST_F(BoardTest, SpeakerButtonTogglesSoundButNotWhileTheBackMenuIsOpen) {
    build();
    settle();
    layout(deadRows());
    // The picture may not exist yet; the button is then absent.
    if (!grid->speakerButton.picture) {
        grid->stylusDown(120, 270);
        EXPECT_EQ(grid->soundOn, 1);
        return;
    }
    grid->stylusDown(120, 270);
    EXPECT_EQ(grid->soundOn, 0);
    // The inset is 2 while the button is held and returns to 0 when the stylus lifts.
    EXPECT_EQ(grid->speakerButton.inset, 2);
    grid->stylusUp();
    EXPECT_EQ(grid->speakerButton.inset, 0);
    // 201 is a value from the opening phase. Cells still take taps then, but the speaker button
    // already does not.
    grid->BackMenuState = 201;
    grid->stylusDown(120, 270);
    EXPECT_EQ(grid->soundOn, 0);
    grid->BackMenuState = 0;
    // A pause does not block the button; with the menu closed it switches the sound back on.
    grid->paused = 1;
    grid->stylusDown(120, 270);
    EXPECT_EQ(grid->soundOn, 1);
}

}  // namespace
}  // namespace zindara::test
