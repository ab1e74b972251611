// SPDX-License-Identifier: GPL-3.0-or-later
#include "BoardFixture.h"

namespace zindara::test {
namespace {

// The characters go onto a board that has already been built and settled, so each case starts from
// a known layout at rest and not from the board's own fill.
class MovesTest : public BoardTest {
  protected:
    // The triples are (column, row, character) while the strings are indexed row first, so {2, 3,
    // '6'} writes rows[3][2]. The rows are taken by value, so these edits touch only this call's
    // copy.
    void prepare(std::initializer_list<std::tuple<int, int, char>> mods,
                 std::vector<std::string> rows = quietRows()) {
        build();
        settle();
        for (const auto& [c, r, ch] : mods) {
            rows[r][c] = ch;
        }
        layout(rows);
    }
};

// With no changes the only move of the quiet layout is at (7, 7), the last place a search by
// columns would reach. The other cases add an earlier move beside it, and the hint must go there.
// In the last case a move at (0, 7) beats the one built around column 4, although its row is lower
// on the board.
TEST_F(MovesTest, TheHintShowsTheFirstMoveInColumnRowAndPatternOrder) {
    const struct {
        const char* what;
        std::initializer_list<std::tuple<int, int, char>> mods;
        int col, row;
    } cases[] = {
        {"the corner move alone", {}, 7, 7},
        {"pattern 1: a pair with its match below right",
         {{1, 1, '6'}, {1, 2, '6'}, {2, 3, '6'}},
         2,
         3},
        {"a bonus piece completes a pair", {{1, 1, '6'}, {1, 2, 'a'}, {2, 3, '6'}}, 2, 3},
        {"the earlier column wins",
         {{4, 1, '5'}, {4, 2, '5'}, {5, 3, '5'}, {1, 5, '2'}, {1, 6, '2'}, {0, 7, '2'}},
         0,
         7},
    };
    for (const auto& c : cases) {
        prepare(c.mods);
        // The case is about a possible move, so the layout must not hold a finished run to begin
        // with.
        ASSERT_FALSE(grid->scanRuns(true)) << c.what;
        EXPECT_TRUE(grid->findMove()) << c.what;
        EXPECT_EQ(grid->hintCol, c.col) << c.what;
        EXPECT_EQ(grid->hintRow, c.row) << c.what;
        // A second search must not step on to the next move. It starts over and ends at the same
        // cell.
        EXPECT_TRUE(grid->findMove());
        EXPECT_EQ(grid->hintCol, c.col) << "the same board gives the same hint";
    }
    // On a board without a move the search returns false and both hint coordinates read -1, the
    // value for no hint.
    prepare({}, deadRows());
    EXPECT_FALSE(grid->findMove());
    EXPECT_EQ(grid->hintCol, -1);
    EXPECT_EQ(grid->hintRow, -1);
}

TEST_F(MovesTest, EveryShapeOfAMoveIsFoundAndPointsAtTheCellThatMoves) {
    // Three equal items around (3, 3), every other cell unlike any: one move exists.
    const struct {
        // The first cell is (3, 3) in every shape, and the mover is one of the three cells listed.
        // In the first shape (4, 5) steps left to (3, 5) and completes column 3 over rows 3 to 5.
        // In the shapes with a gap, such as (3, 3), (5, 3), (6, 3), the lone cell steps into the
        // gap beside the pair.
        int cells[3][2];
        int moverCol, moverRow;
    } shapes[] = {
        {{{3, 3}, {3, 4}, {4, 5}}, 4, 5}, {{{3, 3}, {4, 2}, {4, 1}}, 3, 3},
        {{{3, 3}, {3, 2}, {2, 1}}, 2, 1}, {{{3, 3}, {2, 4}, {2, 5}}, 3, 3},
        {{{3, 3}, {2, 4}, {3, 5}}, 2, 4}, {{{3, 3}, {2, 2}, {1, 3}}, 2, 2},
        {{{3, 3}, {4, 2}, {3, 1}}, 4, 2}, {{{3, 3}, {4, 4}, {5, 3}}, 4, 4},
        {{{3, 3}, {4, 4}, {5, 4}}, 3, 3}, {{{3, 3}, {4, 3}, {5, 2}}, 5, 2},
        {{{3, 3}, {2, 3}, {1, 4}}, 1, 4}, {{{3, 3}, {2, 2}, {1, 2}}, 3, 3},
        {{{3, 3}, {5, 3}, {6, 3}}, 3, 3}, {{{3, 3}, {1, 3}, {0, 3}}, 3, 3},
        {{{3, 3}, {3, 1}, {3, 0}}, 3, 3}, {{{3, 3}, {3, 5}, {3, 6}}, 3, 3},
    };
    build();
    // -1 leaves three plain items, and 0 to 2 turn that cell of the shape into the bonus piece, so
    // the mover itself also takes its turn as one. That makes 4 rounds of 16 shapes.
    for (int bonusAt = -1; bonusAt < 3; ++bonusAt) {
        for (const auto& shape : shapes) {
            for (int c = 0; c < 8; ++c) {
                for (int r = 0; r < 8; ++r) {
                    // The values run from 20 to 83, each used once, so no two background cells
                    // match. A bonus piece cannot create a second move either, because a run with
                    // one wildcard still needs two equal items and only the shape has them.
                    grid->cell(c, r).item = static_cast<std::int8_t>(20 + c + 8 * r);
                    grid->cell(c, r).isBonus = 0;
                }
            }
            for (int k = 0; k < 3; ++k) {
                Cell& cell = grid->cell(shape.cells[k][0], shape.cells[k][1]);
                cell.item = 0;
                cell.isBonus = k == bonusAt ? 1 : 0;  // a bonus piece matches any item
            }
            const std::string what = "mover (" + std::to_string(shape.moverCol) + "," +
                                     std::to_string(shape.moverRow) + "), bonus piece " +
                                     std::to_string(bonusAt);
            ASSERT_TRUE(grid->findMove()) << what;
            EXPECT_EQ(grid->hintCol, shape.moverCol) << what;
            EXPECT_EQ(grid->hintRow, shape.moverRow) << what;
        }
    }
}

TEST_F(MovesTest, ForcedMovesAlwaysOfferAnExchange) {
    build();
    for (int i = 0; i < 40; ++i) {
        // Each round goes back to the dead layout, otherwise the move forced in the round before
        // would still be there and the check would pass without a new one.
        layout(deadRows());
        grid->forceMove();
        EXPECT_TRUE(grid->findMove()) << "draw " << i;
    }
}

TEST_F(MovesTest, TheHintArrowAppearsAfter450IdleFramesAndItsCounterIsNeverReset) {
    prepare({});
    // Settling runs before this point, so the count is set to zero by hand to make the frame
    // numbers below exact.
    grid->idleFrames = 0;
    frame(451);  // the idle count passes 450 in the last of these frames
    // The hint reacts one frame after the limit is passed: the delay is still 0 after 451 frames
    // and becomes 1 in the next.
    EXPECT_EQ(grid->hintDelay, 0);
    frame();
    ASSERT_NE(grid->hintPicture, nullptr);
    EXPECT_EQ(grid->hintDelay, 1);
    frame(2);
    // The arrow stays on picture 0 while the delay counts 1, 2, 3. Because the delay is not set
    // back afterwards, each later frame moves the arrow on by one picture.
    EXPECT_EQ(grid->hintDelay, 3);
    EXPECT_EQ(grid->hintFrame, 0);
    frame();
    EXPECT_EQ(grid->hintFrame, 1) << "from now on the arrow advances on every draw";
    frame();
    EXPECT_EQ(grid->hintFrame, 2);
}

TEST_F(MovesTest, ADeadBoardShufflesAlongTheSpiralAndKeepsItsBonusPieceAndGauge) {
    // The bonus piece of kind 1 starts at (5, 7). The shuffle has to keep its kind, but not its
    // place.
    prepare({{5, 7, 'b'}}, deadRows());
    ASSERT_FALSE(grid->findMove());
    grid->comboBar->setValue(17);
    frame();  // at rest and dead: the shuffle starts in this frame
    ASSERT_EQ(grid->shuffling, 1);
    // The table is read as [row][column]. The numbers wind clockwise from the top left corner
    // inwards and end with 64 at column 3, row 4. A cell with delay n vanishes in the nth frame
    // after the one that starts the shuffle.
    const int spiral[8][8] = {{1, 2, 3, 4, 5, 6, 7, 8},         {28, 29, 30, 31, 32, 33, 34, 9},
                              {27, 48, 49, 50, 51, 52, 35, 10}, {26, 47, 60, 61, 62, 53, 36, 11},
                              {25, 46, 59, 64, 63, 54, 37, 12}, {24, 45, 58, 57, 56, 55, 38, 13},
                              {23, 44, 43, 42, 41, 40, 39, 14}, {22, 21, 20, 19, 18, 17, 16, 15}};
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            EXPECT_EQ(grid->cell(c, r).shuffleDelay, spiral[r][c]) << c << "," << r;
        }
    }
    // The list is emptied here so that effect 3 counts vanishing cells alone, one for each, and
    // reaches 64 at the end.
    effects.clear();
    frame();
    EXPECT_EQ(grid->cell(0, 0).visible, 0);
    EXPECT_EQ(grid->cell(1, 0).visible, 1);
    EXPECT_EQ(countEffect(3), 1);
    frame(62);
    // 63 frames have passed since the start, so the cell with delay 63 is gone and the one with
    // delay 64 still shows.
    EXPECT_EQ(grid->cell(3, 4).visible, 1);
    EXPECT_EQ(grid->cell(4, 4).visible, 0);
    EXPECT_EQ(grid->hintDelay, 0) << "no hint during a shuffle";
    frame();  // the centre cell vanishes and the new fill starts at once
    EXPECT_EQ(countEffect(3), 64);
    EXPECT_EQ(grid->shuffling, 0);
    int bonusCount = 0;
    for (int c = 0; c < 8; ++c) {
        for (int r = 0; r < 8; ++r) {
            const Cell& cell = grid->cell(c, r);
            EXPECT_EQ(cell.visible, 1);
            EXPECT_EQ(cell.falling, 1);
            // The new pieces all start above the top of the screen and fall in from there.
            EXPECT_LT(cell.y, 0);
            bonusCount += cell.isBonus;
        }
    }
    EXPECT_EQ(bonusCount, 1);
    EXPECT_EQ(grid->cell(0, 0).isBonus, 1) << "the first cell whose tile is present";
    // Item 1 on a bonus piece is its kind, carried over from the 'b' of the old layout.
    EXPECT_EQ(grid->cell(0, 0).item, 1);
    EXPECT_EQ(grid->comboBar->value(), 17);
    EXPECT_TRUE(grid->findMove());
    settle();
    EXPECT_TRUE(grid->findMove()) << "the board comes back playable";
}

TEST_F(MovesTest, BonusPlacementWaitsForTheLastPieceAndSkipsVanishedTiles) {
    prepare({{2, 2, 'a'}});
    grid->comboBar->setValue(50);
    frame();
    EXPECT_TRUE(grid->comboBar->isFull()) << "a piece is already on the board";
    EXPECT_EQ(countEffect(17), 0);

    prepare({});
    // Without the tiles of columns 0 and 1, the first column that can take the piece is column 2.
    for (int c = 0; c < 2; ++c) {
        for (int r = 0; r < 8; ++r) {
            grid->floor->removeTile(c, r);
        }
    }
    grid->comboBar->setValue(50);
    frame();
    EXPECT_EQ(countEffect(17), 1);
    EXPECT_EQ(grid->comboBar->value(), 0);
    int bonusCol = -1;
    for (int c = 0; c < 8; ++c) {
        for (int r = 0; r < 8; ++r) {
            if (grid->cell(c, r).isBonus) {
                bonusCol = c;
                EXPECT_FALSE(grid->floor->isTileRemoved(c, r));
            }
        }
    }
    // Only the column is fixed. The row is left open, since the piece must also land where it
    // completes no run.
    EXPECT_EQ(bonusCol, 2);
    EXPECT_EQ(grid->rings->ringCount(), 1u);
    EXPECT_FALSE(grid->scanRuns(true)) << "the piece makes no run where it lands";

    prepare({});
    for (int c = 0; c < 8; ++c) {
        for (int r = 0; r < 8; ++r) {
            grid->floor->removeTile(c, r);
        }
    }
    // The first argument is the kind of the piece, and false places it without effect 17.
    grid->placeBonus(1, false);  // no tile left: a random cell, untested
    int pieces = 0;
    // The search goes through the store and not the slots, so it finds the piece wherever the
    // random choice put it.
    for (const auto& c : grid->cellStore) {
        if (c->isBonus) {
            ++pieces;
            EXPECT_EQ(c->item, 1);
            EXPECT_EQ(c->bonusFrame, 0);
        }
    }
    EXPECT_EQ(pieces, 1);
    // This needs prepare to begin with an empty effect list, because the block above has already
    // recorded one effect 17.
    EXPECT_EQ(countEffect(17), 0) << "no announcement";
}

}  // namespace
}  // namespace zindara::test
