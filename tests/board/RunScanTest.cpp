// SPDX-License-Identifier: GPL-3.0-or-later
#include "BoardFixture.h"

namespace zindara::test {
namespace {

// Adds up the marked flags over the store. The flag belongs to the cell, so a cell shared by two
// runs counts once: two crossing runs of three give 5, not 6.
int markedCount(const GameGrid& g) {
    int n = 0;
    for (const auto& c : g.cellStore) {
        n += c->marked;
    }
    return n;
}

class RunScanTest : public BoardTest {
  protected:
    // The starting points and gauge are read after the board has settled, so the tests compare
    // differences and anything gained on the way there does not matter.
    void prepare(const std::vector<std::string>& rows, const BoardParams& p = {}) {
        build(p);
        settle();
        layout(rows);
        // The score of a run depends on the counter left by the run before it, so every test
        // starts the chain from zero.
        grid->points->chainCounter = 0;
        pointsBefore = grid->points->total();
        gaugeBefore = grid->comboBar->value();
    }
    // Works on its own copy of the rows and returns it, which lets the calls be nested in prepare.
    // The triples are (column, row, character).
    static std::vector<std::string> with(std::vector<std::string> rows,
                                         std::initializer_list<std::tuple<int, int, char>> cells) {
        for (const auto& [c, r, ch] : cells) {
            rows[r][c] = ch;
        }
        return rows;
    }
    std::int32_t pointsBefore = 0;
    int gaugeBefore = 0;
};

TEST_F(RunScanTest, FourInARowIsOneRunScoredOnce) {
    prepare(with(quietRows(), {{0, 3, '1'}, {1, 3, '1'}, {2, 3, '1'}, {3, 3, '1'}}));
    EXPECT_TRUE(grid->scanRuns(false));
    EXPECT_EQ(markedCount(*grid), 4);
    // The expected counters in these tests all follow new = 2 * (old - 1) + cells. Four cells from
    // zero give 2 * (0 - 1) + 4 = 2, and the points are ten times that at the first level.
    EXPECT_EQ(grid->points->chainCounter, 2);
    EXPECT_EQ(grid->points->total() - pointsBefore, 20);
    ASSERT_EQ(grid->points->popups().size(), 1u);
    EXPECT_EQ(grid->points->popups().front().value, 2);
    EXPECT_EQ(grid->points->popups().front().style, 1);
    EXPECT_EQ(effects, (std::vector<int>{11}));
    EXPECT_EQ(grid->comboBar->value() - gaugeBefore, 4);
}

TEST_F(RunScanTest, LAndTShapesScoreBothRunsAndExplodeTheSharedCellOnce) {
    // The first shape shares its corner (0, 0), the second the middle of its bar (1, 0).
    const std::vector<std::vector<std::string>> shapes = {
        with(quietRows(), {{0, 0, '6'}, {1, 0, '6'}, {2, 0, '6'}, {0, 1, '6'}, {0, 2, '6'}}),
        with(quietRows(), {{0, 0, '6'}, {1, 0, '6'}, {2, 0, '6'}, {1, 1, '6'}, {1, 2, '6'}}),
    };
    for (const auto& rows : shapes) {
        prepare(rows);
        frame();  // the scan of this frame marks both runs
        EXPECT_EQ(markedCount(*grid), 5);
        // The first run takes the counter from 0 to 1 and the second from 1 to 2 * (1 - 1) + 3 =
        // 3, hence 10 and then 30 points. The effects 10 and 12 belong to these two counters.
        EXPECT_EQ(grid->points->total() - pointsBefore, 10 + 30);
        EXPECT_EQ(effects, (std::vector<int>{10, 12}));
        // Only the first shape has a '6' in column 0 of row 1, so this test picks the shared
        // column. It relies on the quiet layout having another character there.
        Cell* shared = grid->cells[rows[1][0] == '6' ? 0 : 1][0];
        EXPECT_EQ(shared->explodeStep, 1);
        effects.clear();
        for (int f = 1; f <= 12; ++f) {
            frame();
            EXPECT_EQ(shared->explodeStep, 1 + f) << "frame " << f;
        }
        frame();  // 13 frames after the mark: five bursts, the shared cell once
        EXPECT_EQ(countEffect(7), 5);
        // In the frame of the burst the step returns to 0 and the cell is already falling as a new
        // piece. There is no idle frame in between.
        EXPECT_EQ(shared->explodeStep, 0);
        EXPECT_EQ(shared->falling, 1);
        // Each burst takes the floor tile under its cell, and the tile under the shared cell is
        // counted once.
        EXPECT_EQ(grid->floor->removedCount(), 5u);
    }
}

TEST_F(RunScanTest, AMovingCellCutsARun) {
    const auto rows = with(quietRows(), {{0, 3, '6'}, {1, 3, '6'}, {2, 3, '6'}});
    const struct {
        const char* what;
        void (*make)(Cell&);
    } cases[] = {{"falling", [](Cell& c) { c.falling = 1; }},
                 {"exploding", [](Cell& c) { c.explodeStep = 4; }},
                 {"exchanging", [](Cell& c) { c.swapState = 1; }},
                 {"moving back", [](Cell& c) { c.swapState = 3; }}};
    for (const auto& c : cases) {
        prepare(rows);
        // The middle cell is the one disturbed, so what remains is two single cells and not a
        // shorter run.
        c.make(grid->cell(1, 3));
        EXPECT_FALSE(grid->scanRuns(true)) << c.what;
    }
    // The same layout with the middle cell in state 2 does count, which shows that the refusals
    // above come from the state and not from the items.
    prepare(rows);
    grid->cell(1, 3).swapState = 2;  // an arrived cell counts as resting
    EXPECT_TRUE(grid->scanRuns(true));
}

TEST_F(RunScanTest, AnArrivedPairNeedingAFallingColumnIsUndone) {
    prepare(with(quietRows(), {{0, 3, '6'}, {1, 3, '6'}, {2, 3, '6'}}));
    grid->cell(0, 3).falling = 1;
    // The slot of row 3 lies at y = 10 + 28 * 3 = 94, so this cell is still three rows above its
    // place.
    grid->cell(0, 3).y = 10;
    Cell& a = grid->cell(1, 3);
    Cell& b = grid->cell(2, 3);
    a.swapState = 2;
    b.swapState = 2;
    // The links must point both ways, since the scan has to send both cells back when it finds no
    // run.
    a.partner = &b;
    b.partner = &a;
    // The scan returns false but still acts: the two arrived cells turn to state 3, the way back,
    // with one effect 2 each.
    EXPECT_FALSE(grid->scanRuns(false));
    EXPECT_EQ(a.swapState, 3);
    EXPECT_EQ(b.swapState, 3);
    EXPECT_EQ(countEffect(2), 2);
}

TEST_F(RunScanTest, BurstCellsOfOneColumnReturnAboveItWithRandomGapsAndLandOneSoundEach) {
    prepare(with(quietRows(), {{4, 0, '5'}, {4, 1, '5'}, {4, 2, '5'}}));
    // One frame to mark the run and 13 more to burst it.
    frame(14);
    Cell* top = grid->cells[4][0];
    Cell* middle = grid->cells[4][1];
    Cell* low = grid->cells[4][2];
    for (Cell* c : {top, middle, low}) {
        EXPECT_EQ(c->falling, 1);
        EXPECT_EQ(c->x, 9 + 28 * 4);
        EXPECT_GE(c->item, 0);
        EXPECT_LT(c->item, 7);
    }
    // The lowest cell waits nearest to the board, one pitch of 28 plus a random gap of 30 to 59
    // above row 0, so its y lies between -77 and -48. The cells above it are stacked with the same
    // spacing, measured from the piece below.
    EXPECT_GE(10 - low->y, 28 + 30);
    EXPECT_LE(10 - low->y, 28 + 59);
    for (const auto& [upper, lower] : {std::pair{top, middle}, std::pair{middle, low}}) {
        EXPECT_GE(lower->y - upper->y, 28 + 30);
        EXPECT_LE(lower->y - upper->y, 28 + 59);
    }
    const int y0 = low->y;
    effects.clear();
    frame();
    // A piece falls 15 pixels in its first frame after the burst.
    EXPECT_EQ(low->y, y0 + 15);
    while (grid->anyFalling()) {
        frame();
    }
    // Effect 4 sounds once for each piece that lands, so the three gaps are heard as three
    // separate landings.
    EXPECT_EQ(countEffect(4), 3);
    EXPECT_EQ(low->y, 10 + 28 * 2);
}

TEST_F(RunScanTest, WhilePausedExplodingCellsBurstButNothingFalls) {
    prepare(with(quietRows(), {{4, 0, '5'}, {4, 1, '5'}, {4, 2, '5'}}));
    frame();
    // The pause begins after the run has been marked, so the explosion is already under way and
    // must still run to its end.
    grid->paused = 1;
    frame(13);
    EXPECT_EQ(countEffect(7), 3);
    const int y = grid->cells[4][2]->y;
    frame(5);
    EXPECT_EQ(grid->cells[4][2]->y, y);
    // The cell keeps its falling flag while it stands still, so it can go on once the pause ends.
    EXPECT_EQ(grid->cells[4][2]->falling, 1);
}

TEST_F(RunScanTest, ChainMultiplierPointsPopupsAndTimeFollowTheLevel) {
    BoardParams level2;
    level2.level = 2;
    level2.incSteps = 60;
    prepare(with(quietRows(),
                 {{0, 0, '6'}, {1, 0, '6'}, {2, 0, '6'}, {3, 4, '6'}, {4, 4, '6'}, {5, 4, '6'}}),
            level2);
    grid->timer->setElapsed(1000);
    EXPECT_TRUE(grid->scanRuns(false));
    // Level 2 doubles the points: counters 1 and 3 give 1 * 10 * 2 and 3 * 10 * 2.
    EXPECT_EQ(grid->points->total() - pointsBefore, 20 + 60);
    std::vector<int> shown;
    for (const Popup& p : grid->points->popups()) {
        shown.push_back(p.value);
    }
    // The newest popup is at the front of the list, so the second run's 3 comes before the first
    // run's 1.
    EXPECT_EQ(shown, (std::vector<int>{3, 1}));
    // Every cell of a run gives back incSteps of time: two runs of three cells at 60 take 360 off
    // the elapsed 1000.
    EXPECT_EQ(grid->timer->rawElapsed(), 1000 - 2 * 3 * 60);
    EXPECT_EQ(effects, (std::vector<int>{10, 12}));
    const Popup& first = grid->points->popups().back();
    // The popup stands at the middle cell of the run, column 1 of columns 0 to 2.
    EXPECT_EQ(first.x, 9 + 28);
    EXPECT_EQ(first.y, 10);
    EXPECT_EQ(first.style, 0);

    prepare(with(quietRows(), {{0, 3, '6'}, {1, 3, '6'}, {2, 3, '6'}, {3, 3, '6'}, {4, 3, '6'}}));
    grid->scanRuns(false);
    EXPECT_EQ(grid->points->chainCounter, 3);
    EXPECT_EQ(grid->points->popups().front().style, 2);
    EXPECT_EQ(grid->points->total() - pointsBefore, 30);
}

TEST_F(RunScanTest, BonusPiecesClearTheirLinesBlocksOrKinds) {
    // Kind 0: the row and the column of the piece, counted 16.
    prepare(with(quietRows(), {{0, 0, '6'}, {1, 0, 'a'}, {2, 0, '6'}}));
    EXPECT_TRUE(grid->scanRuns(false));
    // The row and the column have 8 cells each and cross at the piece. Only 15 cells can be
    // marked, but the counter and the sparks use all 16.
    EXPECT_EQ(markedCount(*grid), 15);
    EXPECT_EQ(grid->points->chainCounter, 2 * (0 - 1) + 16);
    EXPECT_EQ(grid->particles->sparkCount(), 16u * 40u);
    EXPECT_EQ(effects, (std::vector<int>{14, 6}));

    // Kind 1 in the corner: columns 0..4 and rows 0..4, scored at the board's corner.
    prepare(with(quietRows(), {{0, 0, 'b'}, {1, 0, '6'}, {2, 0, '6'}}));
    EXPECT_TRUE(grid->scanRuns(false));
    // The block is five by five. Centred on (0, 0) it would reach two cells past the edge, so it
    // is moved inside as a whole and keeps its 25 cells.
    EXPECT_EQ(markedCount(*grid), 25);
    EXPECT_EQ(grid->points->chainCounter, 2 * (0 - 1) + 25);
    EXPECT_EQ(grid->cell(4, 4).explodeStep, 1);
    EXPECT_EQ(grid->cell(5, 4).explodeStep, 0);
    EXPECT_EQ(grid->points->popups().front().x, 9 + 28);
    EXPECT_EQ(grid->points->popups().front().y, 10);

    // Kind 1 near the far edge is shifted inside: columns 3..7.
    prepare(with(quietRows(), {{5, 3, '4'}, {6, 3, 'b'}, {7, 3, '4'}}));
    ASSERT_TRUE(grid->scanRuns(false));
    EXPECT_EQ(markedCount(*grid), 25);
    // The piece at (6, 3) would cover columns 4 to 8, so the block moves one column left. Its rows
    // stay 1 to 5, which makes (3, 1) its top left cell.
    EXPECT_EQ(grid->cell(3, 1).explodeStep, 1);
    EXPECT_EQ(grid->cell(2, 3).explodeStep, 0);

    // Kind 2: every cell holding the run's item, and the piece.
    const auto rows = with(quietRows(), {{0, 0, '6'}, {1, 0, 'c'}, {2, 0, '6'}});
    // The sixes are counted from the layout itself, so the test holds whatever the quiet rows
    // contain. The piece is written as 'c' and is added separately.
    int sixes = 0;
    for (const auto& r : rows) {
        sixes += static_cast<int>(std::count(r.begin(), r.end(), '6'));
    }
    prepare(rows);
    EXPECT_TRUE(grid->scanRuns(false));
    EXPECT_EQ(markedCount(*grid), sixes + 1);
    EXPECT_EQ(grid->points->chainCounter, 2 * (0 - 1) + sixes + 1);
}

TEST_F(RunScanTest, ABonusPieceInTwoRunsActsTwice) {
    prepare(with(quietRows(), {{0, 0, '6'}, {1, 0, 'a'}, {2, 0, '6'}, {1, 1, '6'}, {1, 2, '6'}}));
    EXPECT_TRUE(grid->scanRuns(false));
    EXPECT_EQ(countEffect(6), 2);
    // The counter goes from 0 to 14 in the first run and to 2 * 13 + 16 = 42 in the second, so the
    // points are (14 + 42) * 10 = 560.
    const int first = 2 * (0 - 1) + 16;
    const int second = 2 * (first - 1) + 16;
    EXPECT_EQ(grid->points->chainCounter, second);
    EXPECT_EQ(grid->points->total() - pointsBefore, (first + second) * 10);
}

TEST_F(BoardTest, PopupsStayInsideTheScreenAndASixthExpiresTheOldest) {
    build();
    PointsDisplay& p = *grid->points;
    p.addPopup(0, 230, 50, 5, 0, -1, 30, 123);
    // The popup is pushed left until four glyphs of 21 pixels fit into the 240 pixels of the
    // screen, one more than the three digits of 123.
    EXPECT_EQ(p.popups().front().x, 240 - 4 * 21);
    p.addPopup(0, -10, 50, 5, 0, -1, 30, 1);
    EXPECT_EQ(p.popups().front().x, 0);
    for (int i = 0; i < 3; ++i) {
        p.addPopup(0, 50, 50, 5, 0, -1, 30, i);
    }
    // Five popups may stand together. The sixth only marks the oldest, at the back of the list, as
    // expired, and the next update removes it.
    EXPECT_EQ(p.popups().back().expired, 0);
    p.addPopup(0, 50, 50, 5, 0, -1, 30, 9);
    EXPECT_EQ(p.popups().back().expired, 1);
    EXPECT_EQ(p.popups().back().value, 123);
    p.updatePoints(display_.lock());
    EXPECT_EQ(p.popups().size(), 5u);
    // A popup rises a pixel a frame and is gone after 52 frames.
    int frames = 1;
    // The count goes on from 1 because the update above was already the first frame of these
    // popups.
    while (!p.popups().empty()) {
        p.updatePoints(display_.lock());
        ++frames;
    }
    EXPECT_EQ(frames, 52);
}

}  // namespace
}  // namespace zindara::test
