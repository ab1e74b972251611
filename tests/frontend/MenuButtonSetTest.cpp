// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "FrontEndFixture.h"
#include "frontend/MenuButtonSet.h"
#include "platform/headless/HeadlessHost.h"

namespace zindara {
namespace {

// A strip of 4 rows of 40 pixels and 3 frames of 50; every row starts all key colour.
std::unique_ptr<Surface> blankStrip() {
    auto strip = std::make_unique<Surface>(150, 160);
    strip->fill(kMagenta);
    return strip;
}

// A hit rectangle in screen coordinates, listed left, right, top, bottom with the edges included.
// Columns and offsets are added to the button's position: column 5 and offset 35 at (100, 200)
// give left 105 and bottom 235.
struct HitCase {
    const char* what;
    std::vector<std::pair<int, int>> opaque;  // (column, offset in the band) of row 1, frame 0
    HitRect expected;                         // for a button at (100, 200)
};

TEST(MenuButtonHitRect, ComesFromTheOpaquePixelsOfTheFirstFrameButNeverItsTop20Rows) {
    // The top is 220 in all cases, 20 below the button, whatever is opaque. With pixels at offsets
    // 2 and 10 only, the bottom is 210, above the top, so no point can hit. The empty frame keeps
    // the starting values of the search, left 999 and right 0, plus the position.
    const std::vector<HitCase> cases = {
        {"a block", {{5, 22}, {30, 35}}, {105, 130, 220, 235}},
        {"pixels high in the band still start the rectangle 20 down",
         {{7, 2}, {9, 10}},
         {107, 109, 220, 210}},
        {"column 0 and the last column and offset count", {{0, 0}, {49, 39}}, {100, 149, 220, 239}},
        {"an empty frame can never be hit", {}, {100 + 999, 100, 220, 200}},
    };
    for (const HitCase& c : cases) {
        auto strip = blankStrip();
        // Row 1 begins 40 pixels down the strip, so a case's offset counts from there.
        for (const auto& [column, offset] : c.opaque) {
            strip->setPixel(column, 40 + offset, kWhite);
        }
        // Opaque pixels of other frames and rows do not count.
        strip->setPixel(60, 45, kWhite);
        strip->setPixel(3, 100, kWhite);
        const HitRect hit = buttonHitRect(*strip, 1, 40, 50, kMagenta, 100, 200);
        EXPECT_EQ(hit.left, c.expected.left) << c.what;
        EXPECT_EQ(hit.right, c.expected.right) << c.what;
        EXPECT_EQ(hit.top, c.expected.top) << c.what;
        EXPECT_EQ(hit.bottom, c.expected.bottom) << c.what;
    }
}

class MenuButtonSetTest : public ::testing::Test {
  protected:
    MenuButtonSetTest()
        : set_(
              display_.lock(), test::syntheticStrip(), 40, 230, kMagenta,
              [this](int id) { clicks_.push_back(id); },
              [this](int id) { presses_.push_back(id); }) {}

    MemoryDisplay display_;
    std::vector<int> clicks_;
    std::vector<int> presses_;
    // Declared last because its construction locks display_ and its handlers write to the two
    // vectors, which have to exist before it and outlive it.
    MenuButtonSet set_;
};

TEST_F(MenuButtonSetTest, HitRectanglesIncludeTheirEdgesAndSkipTheUpper20Pixels) {
    set_.add(4, 2, 30, 100);
    set_.setVisible(4, true);
    const MenuButton& b = *set_.find(4);
    EXPECT_EQ(b.hitLeft, 30 + test::kStripOpaqueLeft);
    EXPECT_EQ(b.hitRight, 30 + test::kStripOpaqueRight);
    // The picture is opaque from 105 on, but the hit area starts at 100 + 20.
    EXPECT_EQ(b.hitTop, 120);
    EXPECT_EQ(b.hitBottom, 100 + test::kStripOpaqueBottom);

    set_.press(b.hitLeft, 119);  // opaque in the picture, but in the top 20 rows
    set_.press(b.hitLeft - 1, 130);
    set_.press(b.hitRight + 1, 130);
    set_.press(b.hitLeft, b.hitBottom + 1);
    EXPECT_TRUE(presses_.empty());
    // Press and release use opposite corners, which shows that the edges count and that the two
    // points need only lie on the same button.
    set_.press(b.hitRight, b.hitBottom);
    set_.release(b.hitLeft, b.hitTop);
    EXPECT_EQ(presses_, std::vector<int>{4});
    EXPECT_EQ(clicks_, std::vector<int>{4});
}

TEST_F(MenuButtonSetTest, WhereVisibleButtonsOverlapTheOneAddedLastTakesThePress) {
    set_.add(1, 0, 0, 0);
    set_.add(2, 2, 0, 0);
    set_.add(3, 4, 0, 0);
    set_.setVisible(1, true);
    set_.setVisible(2, true);
    // All three buttons cover this point. The search meets the newest first and passes over a
    // hidden one, so 3 does not block 2.
    set_.press(100, 30);
    set_.release(100, 30);
    EXPECT_EQ(presses_, std::vector<int>{2});  // 3 is newer but hidden
    EXPECT_EQ(clicks_, std::vector<int>{2});
}

TEST_F(MenuButtonSetTest, PressAndReleaseMustBothLandOnTheSameVisibleButton) {
    set_.add(1, 0, 0, 0);    // hit 10..219 x 20..39
    set_.add(2, 2, 0, 100);  // hit 10..219 x 120..139
    set_.setVisible(1, true);
    set_.setVisible(2, true);

    // A release counts only after a press on the same button; here the press hit nothing, so
    // letting go over 1 is no click.
    set_.press(5, 5);  // nothing
    set_.release(100, 30);
    EXPECT_TRUE(presses_.empty());
    EXPECT_TRUE(clicks_.empty());

    set_.press(100, 30);  // on 1, released on 2
    EXPECT_EQ(set_.find(1)->pressed, 1);
    // Releasing elsewhere gives no click but still clears the pressed state, or the button would
    // keep its pressed look.
    set_.release(100, 130);
    EXPECT_TRUE(clicks_.empty());
    EXPECT_EQ(set_.find(1)->pressed, 0);

    set_.press(100, 30);  // hidden between press and release
    set_.setVisible(1, false);
    set_.release(100, 30);
    EXPECT_TRUE(clicks_.empty());
    // Both presses on 1 were reported at once, although neither became a click.
    EXPECT_EQ(presses_, (std::vector<int>{1, 1}));
}

TEST_F(MenuButtonSetTest, AHandlerThatHidesButtonsDuringTheClickIsSafe) {
    // The click handler needs the set it belongs to, which is not constructed yet, so it goes
    // through a pointer that is filled in before the first press.
    MenuButtonSet* set = nullptr;
    MenuButtonSet hiding(
        display_.lock(), test::syntheticStrip(), 40, 230, kMagenta,
        [&](int id) {
            clicks_.push_back(id);
            set->setVisible(1, false);
            set->setVisible(2, false);
        },
        nullptr);
    set = &hiding;
    hiding.add(1, 0, 0, 0);
    hiding.add(2, 2, 0, 0);
    hiding.setVisible(1, true);
    hiding.press(100, 30);  // no press handler: still pressed
    hiding.release(100, 30);
    EXPECT_EQ(clicks_, std::vector<int>{1});
    // The handler hid the very button being released; its pressed state must be cleared all the
    // same.
    EXPECT_EQ(hiding.find(1)->pressed, 0);
    EXPECT_EQ(hiding.find(1)->visible, 0);
}

TEST_F(MenuButtonSetTest, SetVisibleActsOnTheFirstButtonWithThatIdInListOrder) {
    set_.add(6, 0, 0, 0);
    set_.add(6, 2, 0, 100);
    set_.setVisible(6, true);
    set_.setVisible(42, true);  // no such button: nothing
    ASSERT_EQ(set_.buttons().size(), 2u);
    // New buttons go to the front of the list, so the second one, with row 2, is found first and
    // the older one with the same id stays hidden.
    EXPECT_EQ(set_.buttons()[0].row, 2);
    EXPECT_EQ(set_.buttons()[0].visible, 1);
    EXPECT_EQ(set_.buttons()[1].visible, 0);
}

TEST_F(MenuButtonSetTest, DrawsTheNormalOrPressedRowAndAnimatesOnlyVisibleButtons) {
    // The strip is 1150 pixels wide and a frame 230, which gives 5.
    EXPECT_EQ(set_.framesPerRow(), 5);
    set_.add(1, 4, 0, 0);
    set_.add(2, 6, 0, 100);
    set_.setVisible(1, true);
    set_.draw();
    set_.draw();
    const Surface& screen = display_.backBuffer();
    EXPECT_EQ(screen.pixel(50, 20), test::stripRowColour(4));
    // Column 5 lies left of the opaque area, which starts at column 10, so the black background
    // shows through.
    EXPECT_EQ(screen.pixel(5, 20), kBlack);  // the key colour is not drawn
    EXPECT_EQ(set_.find(1)->frame, 2);
    EXPECT_EQ(set_.find(2)->frame, 0);  // hidden: neither drawn nor advanced
    EXPECT_EQ(screen.pixel(50, 120), kBlack);

    // Shown later, it runs out of step with the first.
    set_.setVisible(2, true);
    // A pressed button is drawn from the row after its own, here 5 instead of 4, and its animation
    // runs on without a restart.
    set_.press(50, 30);
    for (int i = 0; i < 4; ++i) {
        set_.draw();
    }
    EXPECT_EQ(screen.pixel(50, 20), test::stripRowColour(5));  // pressed look
    EXPECT_EQ(set_.find(1)->frame, 1);                         // 2 + 4 wraps at 5
    EXPECT_EQ(set_.find(2)->frame, 4);
}

TEST(MenuButtonSetWithoutStrip, HoldsNoButtons) {
    MemoryDisplay display;
    int clicks = 0;
    MenuButtonSet set(
        display.lock(), nullptr, 40, 230, kMagenta, [&](int) { ++clicks; }, nullptr);
    // Without a strip the add has no effect, so the calls after it find no button. With the
    // synthetic strip, (100, 280) would lie inside this one, which would cover 35..244 by
    // 270..289.
    set.add(0, 6, 25, 250);
    set.setVisible(0, true);
    set.draw();
    set.press(100, 280);
    set.release(100, 280);
    EXPECT_TRUE(set.buttons().empty());
    EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace zindara
