// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard and the gamepad on the front end: the highlight, the order it walks in, where it
// goes between screens, the continue dialog's answers and Esc.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrontEndFixture.h"
#include "frontend/Timeline.h"
#include "platform/Keys.h"

namespace zindara::test {
namespace {

constexpr Pixel kHighlight = 0xFFE0;

class KeysTest : public FrontEndTest {
  protected:
    // The chest, the help arrows and the dialog are pictures of their own.
    void SetUp() override {
        FrontEndTest::SetUp();
        build(0, {311, 319, 280});
    }

    // A new front end on a new settings file, for each case of a table.
    void fresh() {
        TearDown();
        SetUp();
    }
    // Pressed and released between two frames, as a player's key.
    void key(int k) {
        fe_->keyDown(k);
        fe_->keyUp(k);
        frame();
    }
    void keys(const std::vector<int>& ks) {
        for (const int k : ks) {
            key(k);
        }
    }
    // From program start with keys alone: one skips the opening, Enter takes MENU on the title.
    void reachMenuByKeys() {
        key(kKeySpace);
        runUntilTick(lastTick(Phase::kTitle));
        key(kKeyReturn);
        runUntilTick(firstTick(Phase::kMenu));
    }
    void storeTimedGame() {
        settings_->Load();
        settings_->SetFlag("Save-Countdown", "SAVED", 1);
        settings_->Save();
    }
    std::vector<int> walked() const {
        std::vector<int> ids;
        for (const FrontEnd::TapTarget& t : fe_->tapTargets()) {
            if (t.walked) {
                ids.push_back(t.id);
            }
        }
        return ids;
    }
    Pixel shown(int x, int y) const { return display_.backBuffer().pixel(x, y); }
};

TEST_F(KeysTest, AMenuReachedByKeysShowsItsHighlightAtOnceAndEveryArrowMovesIt) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        int tick;  // after the keys, or -1 when the program quits
        bool chestOpen;
    };
    const Case cases[] = {
        {"Down, Down, Enter: HIGHSCORES", {kKeyDown, kKeyDown, kKeyReturn}, 1999, false},
        {"Enter: NORMAL MODE", {kKeyReturn}, firstTick(Phase::kTimedStart), false},
        {"Right, Space: PRACTICE MODE",
         {kKeyRight, kKeySpace},
         firstTick(Phase::kPracticeStart),
         false},
        {"Down x3, Up, Enter: HIGHSCORES",
         {kKeyDown, kKeyDown, kKeyDown, kKeyUp, kKeyReturn},
         1999,
         false},
        {"Down x3, Menu: HOW TO PLAY", {kKeyDown, kKeyDown, kKeyDown, kKeyMenu}, 3999, false},
        {"Down x4, Enter: CREDITS",
         {kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyReturn},
         899,
         false},
        {"Down x5, Enter: QUIT", std::vector<int>(5, kKeyDown), -1, false},
        {"Down x6, Enter: the chest, after QUIT", std::vector<int>(6, kKeyDown), 591, true},
        {"Down x9 stays on the chest", std::vector<int>(9, kKeyDown), 591, true},
        {"Up on the first stays there", {kKeyUp, kKeyUp, kKeyReturn}, 800, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        reachMenuByKeys();
        EXPECT_TRUE(fe_->focusShown());
        EXPECT_EQ(fe_->focus(), kNormalModeButton);
        std::vector<int> ks = c.keys;
        if (ks.back() == kKeyDown) {
            ks.push_back(kKeyReturn);
        }
        keys(ks);
        if (c.tick < 0) {
            EXPECT_EQ(fe_->quitRequested, 1);
        } else {
            EXPECT_EQ(fe_->quitRequested, 0);
            EXPECT_EQ(fe_->chestPanelShown, c.chestOpen ? 1 : 0);
            // The key's frame has run once since, except where the timeline holds.
            EXPECT_EQ(fe_->tick, c.tick + (c.tick == 591 ? 0 : 1));
        }
    }
}

TEST_F(KeysTest, TheHighlightWalksEachScreenTopToBottomAndLeftToRight) {
    storeTimedGame();
    reachMenuByKeys();
    // QUIT and the chest share a row, so the chest comes last.
    EXPECT_EQ(walked(), (std::vector<int>{1, 2, 3, 4, 5, 6, kChestTarget}));
    key(kKeyDown);
    key(kKeyDown);
    key(kKeyReturn);
    runUntilTick(lastTick(Phase::kHighscores));
    EXPECT_EQ(walked(), (std::vector<int>{kMoreButton, kHighscoresMenuButton}));
    key(kKeyEscape);
    runUntilTick(firstTick(Phase::kMenu));
    key(kKeyDown);
    key(kKeyReturn);
    runUntilTick(lastTick(Phase::kHelp));
    // The help arrows are targets for Up and Down, not stops of the highlight.
    EXPECT_EQ(walked(), (std::vector<int>{kHelpMenuButton}));
    EXPECT_EQ(fe_->tapTargets().size(), 3u);
    key(kKeyEscape);
    runUntilTick(firstTick(Phase::kMenu));
    keys({kKeyUp, kKeyUp, kKeyUp, kKeyReturn});
    ASSERT_EQ(fe_->tick, firstTick(Phase::kDialog));
    EXPECT_EQ(walked(), (std::vector<int>{kNewAnswer, kLoadAnswer}));
    // Nothing takes a tap while the buttons leave for a sub-screen.
    key(kKeyEscape);
    keys({kKeyDown, kKeyDown, kKeyReturn});
    EXPECT_TRUE(fe_->tapTargets().empty());
}

TEST_F(KeysTest, BackFromASubScreenTheHighlightStandsOnTheButtonThatLedThere) {
    struct Case {
        const char* name;
        int button;
        int held;  // the sub-screen's hold
        bool byStylus;
    };
    const Case cases[] = {
        {"highscores by keys", kHighscoresButton, lastTick(Phase::kHighscores), false},
        {"help by keys", kHowToPlayButton, lastTick(Phase::kHelp), false},
        {"credits by keys", kCreditsButton, lastTick(Phase::kCredits), false},
        {"highscores by taps", kHighscoresButton, lastTick(Phase::kHighscores), true},
        {"help by taps", kHowToPlayButton, lastTick(Phase::kHelp), true},
        {"credits by taps", kCreditsButton, lastTick(Phase::kCredits), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        reachMenuByKeys();
        if (c.byStylus) {
            tapButton(c.button);
        } else {
            keys(std::vector<int>(static_cast<std::size_t>(c.button - 1), kKeyDown));
            key(kKeyReturn);
        }
        runUntilTick(c.held);
        if (c.byStylus) {
            if (c.button == kCreditsButton) {
                tap(120, 160);
            } else if (c.button == kHighscoresButton) {
                tap(235, 310);  // MENU where MORE's rectangle does not reach
            } else {
                tapButton(kHelpMenuButton);
            }
        } else {
            key(c.button == kCreditsButton ? kKeyReturn : kKeyEscape);
        }
        runUntilTick(firstTick(Phase::kMenu));
        EXPECT_EQ(fe_->focus(), c.button);
        EXPECT_EQ(fe_->focusShown(), !c.byStylus);
        // On the menu just come back to, the first arrow moves it.
        key(kKeyDown);
        EXPECT_EQ(fe_->focus(), c.button + 1);
    }
}

TEST_F(KeysTest, TheContinueDialogsAnswersTakeTheHighlight) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        int tick;
        bool keepsGame;
    };
    const int start = firstTick(Phase::kTimedStart);
    const int menu = firstTick(Phase::kMenu);
    const Case cases[] = {
        {"Enter: LOAD", {kKeyReturn}, start, true},
        {"pad A: LOAD", {keyForPadButton(PadButton::kA)}, start, true},
        {"Left, Enter: NEW", {kKeyLeft, kKeyReturn}, start, false},
        {"Up, pad A: NEW", {kKeyUp, keyForPadButton(PadButton::kA)}, start, false},
        {"Left, Right, Space: LOAD", {kKeyLeft, kKeyRight, kKeySpace}, start, true},
        {"Right stays on LOAD", {kKeyRight, kKeyDown, kKeyReturn}, start, true},
        {"N: NEW", {'n'}, start, false},
        {"Left, L: LOAD", {kKeyLeft, 'l'}, start, true},
        {"Esc closes it", {kKeyEscape}, menu, true},
        {"pad B closes it", {keyForPadButton(PadButton::kB)}, menu, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        storeTimedGame();
        reachMenuByKeys();
        key(kKeyReturn);
        ASSERT_EQ(fe_->tick, firstTick(Phase::kDialog));
        EXPECT_EQ(fe_->focus(), kLoadAnswer);
        // Drawn above the dialog, around LOAD.
        EXPECT_EQ(shown(121 - 3, 99 - 3), kHighlight);
        for (const int k : c.keys) {
            fe_->keyDown(k);
            fe_->keyUp(k);
        }
        EXPECT_EQ(fe_->tick, c.tick);
        EXPECT_EQ(settings_->GetFlag("Save-Countdown", "SAVED", 0) == 1, c.keepsGame);
        if (c.tick == menu) {
            EXPECT_EQ(fe_->focus(), kNormalModeButton);
            frame();
            EXPECT_EQ(fe_->tick, menu);
        }
    }
}

TEST_F(KeysTest, EscNeverQuitsAtOnce) {
    struct Case {
        const char* name;
        bool fromTitle;
        bool afterTap;  // the highlight hidden by a tap first
        std::vector<int> keys;
        bool quits;
        int focus;  // or, when -1, the tick of the sub-screen's entering
        int tick = 0;
    };
    const int esc = kKeyEscape;
    const int padB = keyForPadButton(PadButton::kB);
    const Case cases[] = {
        {"menu: Esc", false, false, {esc}, false, kQuitButton},
        {"menu: Esc, Esc", false, false, {esc, esc}, true, kQuitButton},
        {"menu: pad B, pad B", false, false, {padB, padB}, true, kQuitButton},
        {"menu: Esc, Enter", false, false, {esc, kKeyReturn}, true, kQuitButton},
        {"menu: Esc, Up, Esc", false, false, {esc, kKeyUp, esc}, false, kQuitButton},
        {"menu: Esc, Up, Enter: CREDITS",
         false,
         false,
         {esc, kKeyUp, kKeyReturn},
         false,
         -1,
         firstTick(Phase::kCreditsEnter) + 1},
        {"menu after a tap: Esc", false, true, {esc}, false, kQuitButton},
        {"menu after a tap: Esc, Esc", false, true, {esc, esc}, true, kQuitButton},
        {"title: Esc", true, false, {esc}, false, kQuitButton},
        {"title: Esc, then Esc on the menu", true, false, {esc, esc}, true, kQuitButton},
        {"title after a tap: Esc", true, true, {esc}, false, kQuitButton},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        if (c.fromTitle) {
            runUntilTick(lastTick(Phase::kTitle));
        } else {
            reachMenuByKeys();
        }
        if (c.afterTap) {
            tap(5, 5);  // on no button
            EXPECT_FALSE(fe_->focusShown());
        }
        for (const int k : c.keys) {
            key(k);
            if (c.fromTitle) {
                runUntilTick(firstTick(Phase::kMenu));
            }
        }
        EXPECT_EQ(fe_->quitRequested, c.quits ? 1 : 0);
        if (c.focus >= 0 && !c.quits) {
            EXPECT_EQ(fe_->focus(), c.focus);
            EXPECT_TRUE(fe_->focusShown());
        } else if (c.focus < 0) {
            EXPECT_EQ(fe_->tick, c.tick);
        }
    }
    // QUIT itself still quits at once.
    fresh();
    reachMenuByKeys();
    tapButton(kQuitButton);
    EXPECT_EQ(fe_->quitRequested, 1);
}

TEST_F(KeysTest, OnAMenuNoTapHasTouchedEveryArrowMovesTheHighlight) {
    struct Case {
        const char* name;
        int returningFromGame;
        bool tapFirst;
        int tick;  // after Down, Down, Enter and one frame
    };
    const Case cases[] = {
        {"after a game", 1, false, firstTick(Phase::kHighscoresEnter) + 1},
        {"after the title's MENU was tapped", 0, false, firstTick(Phase::kHighscoresEnter) + 1},
        {"after a tap on the menu", 1, true, firstTick(Phase::kPracticeStart) + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        if (c.returningFromGame) {
            build(1, {311});
            runUntilTick(firstTick(Phase::kMenu));
        } else {
            reachMenu();  // by a tap on the title's MENU: a tap on a screen gone counts not
        }
        if (c.tapFirst) {
            tap(5, 5);
        }
        EXPECT_FALSE(fe_->focusShown());
        keys({kKeyDown, kKeyDown, kKeyReturn});
        EXPECT_EQ(fe_->tick, c.tick);
    }
}

TEST_F(KeysTest, ATapHidesTheHighlightAndAKeyThatReachesAScreenShowsItThere) {
    // A key that skips the opening shows the highlight on the title as soon as MENU is there.
    key(kKeyReturn);
    runUntilTick(lastTick(Phase::kTitle));
    EXPECT_TRUE(fe_->focusShown());
    EXPECT_EQ(fe_->focus(), kTitleMenuButton);
    tap(5, 5);
    EXPECT_FALSE(fe_->focusShown());
    // Hidden, the first arrow only shows it; the menu then keeps it shown.
    key(kKeyDown);
    EXPECT_TRUE(fe_->focusShown());
    EXPECT_EQ(fe_->focus(), kTitleMenuButton);
    key(kKeyReturn);
    runUntilTick(firstTick(Phase::kMenu));
    EXPECT_TRUE(fe_->focusShown());
    keys({kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown});
    ASSERT_EQ(fe_->focus(), kChestTarget);
    EXPECT_EQ(shown(191 - 3, 285 - 3), kHighlight);
    // Keys that mean nothing here show nothing either.
    tap(5, 5);
    key('q');
    EXPECT_FALSE(fe_->focusShown());
}

}  // namespace
}  // namespace zindara::test
