// SPDX-License-Identifier: GPL-3.0-or-later
#include "BoardFixture.h"
#include "board/BackMenu.h"
#include "platform/Keys.h"

namespace zindara::test {
namespace {

// Drives the back-to-menu sign with keys and taps over a quiet board and reads the result from the
// grid's state and from drawn pixels. BackMenuState carries the sign's progress: above 1 while it
// opens, 1 once it is open and negative while it closes. The tests reduce this, together with the
// quit and pause flags, to three outcomes. The highlight has two parts that change separately, the
// answer it stands on and whether it is shown, and much of what is checked here is how keys and
// taps treat the two.
constexpr Pixel kHighlightYellow = 0xFFE0;

enum class Outcome { Open, Closing, Leaving };

class BackMenuTest : public BoardTest {
  protected:
    // A quiet board with the sign fully open, opened by the Esc key or by a tap on the back
    // button.
    void openSign(bool byKey) {
        build();
        settle();
        // The layout comes after settling because it overwrites the cells in place. These rows
        // offer a move, so the board does not shuffle under the sign.
        layout(quietRows());
        if (byKey) {
            key(kKeyEscape);
        } else {
            grid->stylusDown(150, 270);
            grid->stylusUp();
        }
        // Opening takes six frames, as a later test counts, so seven are enough to leave the sign
        // standing open.
        frame(7);
        // A failed assertion here returns from this helper only, and the calling test still runs
        // on.
        ASSERT_EQ(grid->BackMenuState, 1);
    }

    void key(int k) {
        grid->keyDown(k);
        grid->keyUp(k);
    }

    Outcome outcome() const {
        // Leaving is checked first because the sign stays up after YES while the screen fades, so
        // its state alone would not tell that answer apart. A sign that is still opening counts as
        // Open too.
        if (grid->quitToMenu != 0 && grid->paused != 0) {
            return Outcome::Leaving;
        }
        return grid->BackMenuState < 0 ? Outcome::Closing : Outcome::Open;
    }

    // The top-left bracket of the highlight around an answer's plate, one pixel in from its
    // corner.
    Pixel cornerOf(BackMenuAnswer answer) {
        return answer == BackMenuAnswer::Yes ? display_.backBuffer().pixel(71, 138)
                                             : display_.backBuffer().pixel(139, 138);
    }
};

TEST_F(BackMenuTest, KeysMoveTheHighlightBetweenTheAnswersAndEnterPressesTheOneHighlighted) {
    constexpr int kTap = -1;  // a tap on the sign beside both answers
    const struct {
        const char* what;
        bool openedByKey;
        std::vector<int> keys;
        // Where the highlight stands at the end, even when it is hidden. It need not match the
        // outcome: after Right and then 'y' it stays on NO while the board leaves.
        BackMenuAnswer highlighted;
        bool shown;
        Outcome outcome;
    } cases[] = {
        {"opened by Esc: on YES at once", true, {}, BackMenuAnswer::Yes, true, Outcome::Open},
        {"Enter presses YES", true, {kKeyReturn}, BackMenuAnswer::Yes, true, Outcome::Leaving},
        {"Right moves to NO", true, {kKeyRight}, BackMenuAnswer::No, true, Outcome::Open},
        {"Right, Enter presses NO",
         true,
         {kKeyRight, kKeyReturn},
         BackMenuAnswer::No,
         true,
         Outcome::Closing},
        {"Down, Space presses NO",
         true,
         {kKeyDown, kKeySpace},
         BackMenuAnswer::No,
         true,
         Outcome::Closing},
        {"Right, Left, Enter is YES again",
         true,
         {kKeyRight, kKeyLeft, kKeyReturn},
         BackMenuAnswer::Yes,
         true,
         Outcome::Leaving},
        {"Down, Up comes back to YES",
         true,
         {kKeyDown, kKeyUp},
         BackMenuAnswer::Yes,
         true,
         Outcome::Open},
        {"Right twice stays on NO",
         true,
         {kKeyRight, kKeyRight},
         BackMenuAnswer::No,
         true,
         Outcome::Open},
        {"Left on YES stays", true, {kKeyLeft}, BackMenuAnswer::Yes, true, Outcome::Open},
        {"Y means YES wherever the highlight is",
         true,
         {kKeyRight, 'y'},
         BackMenuAnswer::No,
         true,
         Outcome::Leaving},
        {"N means NO", true, {'n'}, BackMenuAnswer::Yes, true, Outcome::Closing},
        {"a second Esc means NO", true, {kKeyEscape}, BackMenuAnswer::Yes, true, Outcome::Closing},
        {"the pad's Start means NO", true, {kKeyMenu}, BackMenuAnswer::Yes, true, Outcome::Closing},
        {"opened by a tap: no highlight", false, {}, BackMenuAnswer::Yes, false, Outcome::Open},
        {"opened by a tap, Enter still means YES",
         false,
         {kKeyReturn},
         BackMenuAnswer::Yes,
         false,
         Outcome::Leaving},
        {"opened by a tap, Right shows it on NO",
         false,
         {kKeyRight},
         BackMenuAnswer::No,
         true,
         Outcome::Open},
        {"a tap hides it and leaves the sign open",
         true,
         {kKeyRight, kTap},
         BackMenuAnswer::No,
         false,
         Outcome::Open},
        {"after a tap, Enter presses what it stood on",
         true,
         {kKeyRight, kTap, kKeyReturn},
         BackMenuAnswer::No,
         false,
         Outcome::Closing},
    };
    for (const auto& c : cases) {
        // Builds a new board for each case, so an answer given in one cannot carry over to the
        // next.
        openSign(c.openedByKey);
        // No frame runs between the keys, so each one has to act within its own key event.
        for (int k : c.keys) {
            if (k == kTap) {
                // x = 120 lies in the gap between YES, which ends at 104, and NO, which starts at
                // 145.
                grid->stylusDown(120, 150);
                grid->stylusUp();
            } else {
                key(k);
            }
        }
        EXPECT_EQ(grid->backMenuHighlight.answer, c.highlighted) << c.what;
        EXPECT_EQ(grid->backMenuHighlight.shown != 0, c.shown) << c.what;
        EXPECT_EQ(outcome(), c.outcome) << c.what;
    }
}

// The cursor stands under the veil from the first opening frame: arrows move the sign's
// highlight, not the cursor, and Enter taps no cell; an answer waits until the sign is open.
TEST_F(BackMenuTest, KeysActOnTheSignAloneFromTheMomentItOpens) {
    build();
    settle();
    layout(quietRows());
    key(kKeyRight);  // shows the cursor
    const int col = grid->cursorCol, row = grid->cursorRow;
    key(kKeyEscape);
    int openingFrames = 0;
    while (grid->BackMenuState > 1) {
        // Stops the test if the sign never finishes opening, which would otherwise loop for ever.
        ASSERT_LT(openingFrames, 7);
        // Every frame of the opening gets each kind of key. The arrows may move the highlight, but
        // Enter, Space, the letters and Esc must leave no answer behind. Down is the last arrow,
        // so the highlight ends on NO.
        for (const int k : std::initializer_list<int>{kKeyLeft, kKeyUp, kKeyDown, kKeyReturn,
                                                      kKeySpace, 'y', 'n', kKeyEscape}) {
            key(k);
        }
        EXPECT_EQ(grid->cursorCol, col) << openingFrames;
        EXPECT_EQ(grid->cursorRow, row) << openingFrames;
        for (int c = 0; c < 8; ++c) {
            for (int r = 0; r < 8; ++r) {
                EXPECT_EQ(grid->cell(c, r).selected, 0) << c << "," << r;
            }
        }
        EXPECT_EQ(outcome(), Outcome::Open) << openingFrames;
        frame();
        ++openingFrames;
    }
    EXPECT_EQ(openingFrames, 6);
    EXPECT_EQ(grid->backMenuHighlight.answer, BackMenuAnswer::No) << "the last arrow was Down";
    key(kKeyReturn);
    EXPECT_EQ(outcome(), Outcome::Closing);
    // Closing, the sign lets go of the keys again.
    key(kKeyLeft);
    // One column less than before the sign opened: the arrows pressed under the veil left no trace
    // on the cursor.
    EXPECT_EQ(grid->cursorCol, col - 1);
}

TEST_F(BackMenuTest, TheHighlightIsDrawnOnTheAnswerItStandsOnUntilTheSignIsAnswered) {
    openSign(true);
    frame();
    EXPECT_EQ(cornerOf(BackMenuAnswer::Yes), kHighlightYellow);
    EXPECT_NE(cornerOf(BackMenuAnswer::No), kHighlightYellow);
    key(kKeyRight);
    frame();
    EXPECT_NE(cornerOf(BackMenuAnswer::Yes), kHighlightYellow);
    EXPECT_EQ(cornerOf(BackMenuAnswer::No), kHighlightYellow);
    grid->stylusDown(120, 150);
    grid->stylusUp();
    frame();
    EXPECT_NE(cornerOf(BackMenuAnswer::No), kHighlightYellow) << "a tap hides it";

    // The sign stays while the screen fades after YES, without the mark.
    key(kKeyLeft);
    key(kKeyReturn);
    ASSERT_EQ(outcome(), Outcome::Leaving);
    frame();
    EXPECT_NE(cornerOf(BackMenuAnswer::Yes), kHighlightYellow);
}

TEST_F(BackMenuTest, ASignOpenedByATapShowsNoHighlight) {
    openSign(false);
    frame();
    EXPECT_NE(cornerOf(BackMenuAnswer::Yes), kHighlightYellow);
    EXPECT_NE(cornerOf(BackMenuAnswer::No), kHighlightYellow);
}

// YES spans x 77 to 104 and NO spans x 145 to 170, both down to y = 158. NO begins one row lower:
// y = 145 hits YES but misses NO, which starts at 146.
TEST_F(BackMenuTest, AnswerAreasIncludeTheirEdges) {
    const struct {
        int x, y;
        std::optional<BackMenuAnswer> answer;
    } cases[] = {
        {77, 145, BackMenuAnswer::Yes}, {104, 158, BackMenuAnswer::Yes},
        {76, 150, std::nullopt},        {105, 150, std::nullopt},
        {90, 159, std::nullopt},        {145, 146, BackMenuAnswer::No},
        {170, 158, BackMenuAnswer::No}, {160, 145, std::nullopt},
        {171, 150, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(backMenuAnswerAt(c.x, c.y), c.answer) << c.x << "," << c.y;
    }
}

}  // namespace
}  // namespace zindara::test
