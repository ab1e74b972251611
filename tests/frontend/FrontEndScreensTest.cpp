// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "FrontEndFixture.h"

namespace zindara::test {
namespace {

// Drives a FrontEnd through what lies behind the main menu: starting the timed game, the continue
// dialog, credits, high scores and help. The tests inject taps, step frames and check the tick
// counter, visible buttons, played sounds and stored settings. A tap moves fe_->tick to the start
// of a sequence; frames then count it on to the screen's holding tick, and leaving the screen
// leads back to the menu at 591. SetUp therefore has to reach that menu before a button can be
// tapped. Front ends built within one test share the fixture's settings file and sound record, so
// both are prepared again where a count or a stored value matters.
class ScreensTest : public FrontEndTest {
  protected:
    // The base SetUp runs first because build() needs what it prepares. Clearing the sounds last
    // keeps the MENU click and the music of the opening out of the tests' play counts.
    void SetUp() override {
        FrontEndTest::SetUp();
        build(0);
        reachMenu();
        clearSounds();
    }
    void storeTimedGame() {
        settings_->Load();
        settings_->SetFlag("Save-Countdown", "SAVED", 1);
        settings_->SetInt("Save-Countdown", "PLAYTIME", 1234);
        settings_->Save();
    }
    bool storedGame() { return settings_->GetFlag("Save-Countdown", "SAVED", 0) == 1; }
    // The fallback -1 differs from both values the tests look for, 1234 for a kept game and 0 for
    // a cleared one, so an absent key cannot pass as cleared.
    int storedPlayTime() { return settings_->GetInt("Save-Countdown", "PLAYTIME", -1); }
};

// With no stored game the click goes straight to 800 instead of the dialog at 700. Input is locked
// from the click on, but the request is raised only by the frame that counts 825; 824 is the last
// tick without it.
TEST_F(ScreensTest, NormalModeWithoutAStoredGameStartsTheTimedGameAt825) {
    tapButton(1);
    EXPECT_EQ(fe_->tick, 800);
    EXPECT_EQ(fe_->inputLocked, 1);
    EXPECT_EQ(plays(249), 1);
    runUntilTick(824);
    EXPECT_EQ(fe_->startGameRequested, 0);
    frame();
    EXPECT_EQ(fe_->startGameRequested, 1);
    EXPECT_EQ(fe_->practiceModeChosen, 0);
}

TEST_F(ScreensTest, ContinueDialogNewClearsTheStoredGameAndLoadKeepsIt) {
    struct Case {
        const char* field;
        int x;
        int y;
        bool keepsGame;
    };
    // The points are opposite corners of the two fields, whose edges count as inside: NEW spans
    // 63..108 by 99..112 and LOAD spans 121..175 by 99..113.
    const Case cases[] = {{"NEW", 63, 99, false},
                          {"NEW", 108, 112, false},
                          {"LOAD", 121, 99, true},
                          {"LOAD", 175, 113, true}};
    for (const Case& c : cases) {
        fe_.reset();
        // Building with 1 starts as if returning from a game, so the menu is reached by frames
        // alone, without a tap on the title.
        build(1);
        runUntilTick(591);
        // Stored anew for each case, because a NEW case before it has cleared the game, and before
        // the tap, because the click on button 1 decides between dialog and direct start.
        storeTimedGame();
        tapButton(1);
        EXPECT_EQ(fe_->tick, 700) << c.field;
        runUntilTick(700);
        frame();
        EXPECT_EQ(fe_->tick, 700) << c.field;  // holds
        clearSounds();
        // The dialog acts on the press: the tick, the lock and the sound are checked before the
        // stylus is lifted.
        fe_->onStylusDown(c.x, c.y);
        EXPECT_EQ(fe_->tick, 800) << c.field;
        EXPECT_EQ(fe_->inputLocked, 1) << c.field;
        EXPECT_EQ(plays(249), 1) << c.field;
        fe_->onStylusUp(c.x, c.y);
        EXPECT_EQ(storedGame(), c.keepsGame) << c.field;
        EXPECT_EQ(storedPlayTime(), c.keepsGame ? 1234 : 0) << c.field;
        runUntilTick(825);
        EXPECT_EQ(fe_->startGameRequested, 1) << c.field;
        EXPECT_EQ(fe_->practiceModeChosen, 0) << c.field;
    }
}

TEST_F(ScreensTest, ATapOutsideTheDialogFieldsClosesItWithoutClickingTheButtonBelow) {
    storeTimedGame();
    tapButton(1);
    frame();
    ASSERT_EQ(fe_->tick, 700);
    // Taps just outside each field, the last one on PRACTICE MODE under the dialog.
    const auto [px, py] = buttonPoint(2);
    // Columns 62 and 109 lie one pixel left and right of NEW, row 98 lies one above it, and column
    // 176 is one right of LOAD.
    for (const auto& [x, y] : {std::pair{62, 100}, {109, 100}, {64, 98}, {176, 100}, {px, py}}) {
        // The previous round closed the dialog, so its tick is put back by hand instead of going
        // through button 1 again.
        fe_->tick = 700;
        clearSounds();
        fe_->onStylusDown(x, y);
        EXPECT_EQ(fe_->tick, 591);
        // Closing happens on the press, so the stylus is still down when the menu is back at 591.
        // The flag makes the release that follows count for nothing there.
        EXPECT_EQ(fe_->ignoreNextRelease, 1);
        EXPECT_EQ(plays(274) + plays(275) + plays(276), 0);  // no button was pressed
        fe_->onStylusUp(x, y);
        EXPECT_EQ(fe_->tick, 591);
        EXPECT_EQ(fe_->inputLocked, 0);
        EXPECT_TRUE(storedGame());
    }
    // The next press clears the flag and the menu works again.
    tapButton(2);
    EXPECT_EQ(fe_->tick, 600);
}

TEST_F(ScreensTest, CreditsHideTheButtonsFiveFramesApartAndComeBackAfterATap) {
    tapButton(5);
    EXPECT_EQ(fe_->tick, 899);
    const int hideTicks[] = {900, 905, 910, 915, 920, 925};
    for (int i = 0; i < 6; ++i) {
        runUntilTick(hideTicks[i]);
        // One more button is gone at each step, from 1 upwards: at tick 900 (i = 0) buttons 2 to 6
        // remain, at 925 (i = 5) none does. Sound 151 is played once per hidden button.
        for (int id = 1; id <= 6; ++id) {
            EXPECT_EQ(visible(id), id > i + 1) << "tick " << hideTicks[i] << " button " << id;
        }
        EXPECT_EQ(plays(151), i + 1);
    }
    EXPECT_EQ(fe_->chestShown, 0);
    EXPECT_EQ(fe_->creditsList(), nullptr);
    // The list comes into being on tick 926, one frame after the last button is hidden, and not
    // with the click.
    frame();
    ASSERT_NE(fe_->creditsList(), nullptr);
    EXPECT_EQ(fe_->creditsList()->lineCount(), 76);
    // The first of these frames counts 926 to 927, where the tick holds while the list goes on
    // scrolling.
    for (int i = 0; i < 100; ++i) {
        frame();
    }
    EXPECT_EQ(fe_->tick, 927);
    EXPECT_EQ(fe_->creditsList()->scrollOffset, 50);  // one pixel every second frame

    tap(5, 5);
    EXPECT_EQ(fe_->tick, 949);
    // Tick 973 is the last one with a list; the next frame releases it, before the first button
    // returns at 975.
    runUntilTick(973);
    EXPECT_NE(fe_->creditsList(), nullptr);
    frame();
    EXPECT_EQ(fe_->creditsList(), nullptr);
    const int showTicks[] = {975, 980, 985, 990, 995};
    // Buttons return in reverse, 6 at tick 975 down to 2 at 995. Button 1 stays hidden until the
    // frame after 999, which also brings the chest and sets the tick to 591.
    for (int i = 0; i < 5; ++i) {
        runUntilTick(showTicks[i]);
        EXPECT_TRUE(visible(6 - i));
        EXPECT_FALSE(visible(1));
    }
    runUntilTick(999);
    EXPECT_EQ(fe_->chestShown, 0);
    frame();
    EXPECT_EQ(fe_->tick, 591);
    EXPECT_TRUE(visible(1));
    EXPECT_EQ(fe_->chestShown, 1);
}

// At one pixel every second frame, offset 1015 takes about 2030 frames, so 2100 frames include the
// restart. A drop between two frames marks it, and the highest offset seen must be exactly 1015,
// neither short of it nor beyond.
TEST_F(ScreensTest, TheCreditsRollRepeatsAfterOffset1015) {
    tapButton(5);
    runUntilTick(927);
    int highest = 0;
    bool wrapped = false;
    for (int i = 0; i < 2100; ++i) {
        const int before = fe_->creditsList()->scrollOffset;
        frame();
        const int after = fe_->creditsList()->scrollOffset;
        highest = std::max(highest, after);
        wrapped = wrapped || after < before;
    }
    EXPECT_TRUE(wrapped);
    EXPECT_EQ(highest, 1015);
}

TEST_F(ScreensTest, TapsDuringTheEnteringAndLeavingSequencesAreIgnored) {
    const struct {
        int button;  // opens the screen
        int first;   // the entering sequence
        int last;
        int hold;
    } screens[] = {{3, 1999, 2025, 2027}, {4, 3999, 4026, 4027}, {5, 899, 925, 927}};
    for (const auto& s : screens) {
        tapButton(s.button);
        ASSERT_EQ(fe_->tick, s.first);
        clearSounds();
        // Tapping again after each frame covers every tick of the sequence, not just its start.
        while (fe_->tick < s.last) {
            frame();
            tapButton(6);   // QUIT stays visible longest
            tap(200, 300);  // the chest button
        }
        EXPECT_EQ(fe_->quitRequested, 0);
        EXPECT_EQ(fe_->chestPressed, 0);
        EXPECT_EQ(plays(274) + plays(275) + plays(276), 0);
        runUntilTick(s.hold);
        if (s.button == 3) {
            tapButton(7);
        } else if (s.button == 4) {
            tapButton(9);
        } else {
            tap(5, 5);  // anywhere ends the credits
        }
        EXPECT_GT(fe_->tick, s.hold);
        clearSounds();
        while (fe_->tick != 591) {
            frame();
            // The menu accepts input again at 591, so a tap on QUIT there would be a real click.
            // The second check of the tick keeps the taps within the leaving sequence.
            if (fe_->tick != 591) {
                tapButton(6);
                tapButton(1);
            }
        }
        EXPECT_EQ(fe_->quitRequested, 0);
        EXPECT_EQ(fe_->inputLocked, 0);
        EXPECT_EQ(plays(274) + plays(275) + plays(276), 0);
    }
}

TEST_F(ScreensTest, MoreSlidesBetweenTheTwoTablesAndTheButtonsComeBackAtRest) {
    tapButton(3);
    runUntilTick(2026);
    ASSERT_NE(fe_->highscoreList(), nullptr);
    EXPECT_TRUE(visible(7));
    EXPECT_TRUE(visible(8));
    frame();
    EXPECT_EQ(fe_->tick, 2027);

    // Three slides in a row show that the direction follows from where the list rests: down to
    // 340, back to 0 and down again.
    for (const int rest : {340, 0, 340}) {
        clearSounds();
        tapButton(8);
        EXPECT_EQ(plays(243), 1);
        EXPECT_FALSE(visible(7));
        EXPECT_FALSE(visible(8));
        int frames = 0;
        // The return of MORE marks the end of the slide; the bound of 100 frames turns a slide
        // that never ends into a failed check.
        while (!visible(8) && frames < 100) {
            frame();
            ++frames;
            const int offset = fe_->highscoreList()->scrollOffset;
            // 340 is no multiple of 35, so whole steps could overshoot the end; the range is
            // checked after each frame of the slide.
            EXPECT_TRUE(offset >= 0 && offset <= 340) << offset;
        }
        EXPECT_EQ(fe_->highscoreList()->scrollOffset, rest);
        EXPECT_EQ(fe_->highscoreList()->scrollDelay, 0);
        EXPECT_EQ(frames, 18);  // nine steps of 35, one every second frame
        EXPECT_TRUE(visible(7));
        for (int i = 0; i < 5; ++i) {
            frame();
        }
        EXPECT_EQ(fe_->highscoreList()->scrollOffset, rest);
    }
    tapButton(7);
    EXPECT_EQ(fe_->tick, 2049);
    EXPECT_FALSE(visible(7));
    EXPECT_FALSE(visible(8));
    runUntilTick(2074);
    EXPECT_EQ(fe_->highscoreList(), nullptr);
    runUntilTick(591, 30);
    EXPECT_EQ(fe_->tick, 591);
    // MORE without a list does nothing.
    clearSounds();
    // The handler is called directly, since MORE is hidden on the main menu. The high score list
    // was released by tick 2074, so the click has nothing to slide and must stay silent.
    fe_->onButtonClick(8);
    EXPECT_EQ(plays(243), 0);
}

TEST_F(ScreensTest, TheHighscoreListShowsBothTablesFromTheFile) {
    settings_->Load();
    // The key names and the headings differ: the "Countdown" sections fill the table headed NORMAL
    // MODE, and the "Normal" sections fill the one headed PRACTICE MODE.
    settings_->SetString("Names-Countdown", "Pos1", "ANNE");
    settings_->SetInt("Points-Countdown", "Pos1", 1200);
    settings_->SetInt("Level-Countdown", "Pos1", 3);
    settings_->SetInt("Time-Countdown", "Pos1", 45);
    settings_->SetString("Names-Normal", "Pos3", "BO");
    settings_->SetInt("Points-Normal", "Pos3", 7);
    settings_->Save();
    tapButton(3);
    runUntilTick(2027);
    const auto& lines = fe_->highscoreList()->lines();
    // Each place takes four lines. In the first table place n (from 0) starts at 2 + 4n, so "e" is
    // at 18; in the second it starts at 28 + 4n, so "c" is at 36.
    ASSERT_EQ(lines.size(), 50u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "  NORMAL MODE SCORES");
    EXPECT_EQ(lines[2], " a");
    EXPECT_EQ(lines[3], "     ANNE (LV.3)");
    EXPECT_EQ(lines[4], "     ms1200 ns45");
    EXPECT_EQ(lines[5], "     p");
    EXPECT_EQ(lines[6], " b");
    // A place with no stored name keeps its letter, but its other lines stay blank.
    EXPECT_EQ(lines[7], "");
    EXPECT_EQ(lines[8], "");
    EXPECT_EQ(lines[18], " e");
    EXPECT_EQ(lines[26], "");  // line 27: the practice section
    EXPECT_EQ(lines[27], "  PRACTICE MODE SCORES");
    EXPECT_EQ(lines[36], " c");
    // No level or time was stored for this entry, so both are shown as 0.
    EXPECT_EQ(lines[37], "     BO (LV.0)");
    EXPECT_EQ(lines[38], "     ms7 ns0");
    EXPECT_EQ(fe_->highscoreList()->scrollOffset, 0);
}

class HelpTest : public FrontEndTest {
  protected:
    // Replaces the plain build with one that also supplies picture 319, then waits for 4027, the
    // tick at which the help page holds and its arrows can be used.
    void SetUp() override {
        FrontEndTest::SetUp();
        build(0, {319});
        reachMenu();
        tapButton(4);
        runUntilTick(4027);
    }
    // Dereferences without a check, so it may be used only while the help list exists, which ends
    // at tick 4074 on the way out.
    const TextScroller& help() const { return *fe_->helpList(); }
};

TEST_F(HelpTest, TheArrowsScrollTenPixelsAFrameBetween380And1980) {
    ASSERT_NE(fe_->helpList(), nullptr);
    EXPECT_EQ(help().lineCount(), 173);
    EXPECT_EQ(help().scrollOffset, 380);
    EXPECT_TRUE(visible(9));

    fe_->onStylusDown(220, 30);  // up arrow: already at the top
    EXPECT_EQ(fe_->scrollUpHeld, 1);
    frame();
    frame();
    EXPECT_EQ(help().scrollOffset, 380);
    fe_->onStylusUp(220, 30);
    EXPECT_EQ(fe_->scrollUpHeld, 0);

    fe_->onStylusDown(213, 267);  // down arrow, its corner
    EXPECT_EQ(fe_->scrollDownHeld, 1);
    frame();
    EXPECT_EQ(help().scrollOffset, 390);
    // From 390 the end is 159 frames away, so 200 frames run well past it and the offset has to
    // stop at 1980 instead of reaching 2390.
    for (int i = 0; i < 200; ++i) {
        frame();
    }
    EXPECT_EQ(help().scrollOffset, 1980);
    fe_->onStylusUp(0, 0);  // released anywhere
    EXPECT_EQ(fe_->scrollDownHeld, 0);

    fe_->onStylusDown(232, 56);
    for (int i = 0; i < 5; ++i) {
        frame();
    }
    EXPECT_EQ(help().scrollOffset, 1930);
    fe_->onStylusUp(232, 56);
    // These points lie one pixel outside the arrows: columns 212 and 233 flank 213..232, rows 15
    // and 57 enclose the up arrow, and rows 266 and 308 enclose the down arrow.
    for (const auto& [x, y] :
         {std::pair{212, 30}, {233, 30}, {220, 15}, {220, 57}, {220, 266}, {220, 308}}) {
        fe_->onStylusDown(x, y);
        EXPECT_EQ(fe_->scrollUpHeld + fe_->scrollDownHeld, 0) << x << "," << y;
        fe_->onStylusUp(x, y);
    }
}

TEST_F(HelpTest, MenuLeavesTheHelpAndReleasesItsArrows) {
    EXPECT_TRUE(fe_->helpArrowsLoaded());
    tapButton(9);
    EXPECT_EQ(fe_->tick, 4049);
    EXPECT_FALSE(visible(9));
    runUntilTick(4074);
    EXPECT_EQ(fe_->helpList(), nullptr);
    EXPECT_FALSE(fe_->helpArrowsLoaded());
    runUntilTick(591, 30);
    for (int id = 1; id <= 6; ++id) {
        EXPECT_TRUE(visible(id));
    }
}

}  // namespace
}  // namespace zindara::test

namespace zindara::test {
namespace {

// Has to differ from the page picture's colour, or the fade could not be seen in a pixel.
constexpr Pixel kGlyphColour = rgb565(250, 250, 250);

// The menu page and a help font in which every character of the charset is a solid glyph of 11
// columns, so the first text line of the help page covers the screen's left edge.
PictureLoader pagesAndSolidHelpFont() {
    const PictureLoader plain = SyntheticPictures({273, 279}).loader();
    return [plain](int id, bool keyed) -> std::unique_ptr<Surface> {
        if (id != 318) {
            return plain(id, keyed);
        }
        const int glyphs = static_cast<int>(helpCharset().size());
        auto font = std::make_unique<Surface>(12 * glyphs, 13);
        font->fill(kGlyphColour);
        // Glyph k covers columns 12k to 12k + 10, and a red pixel in the top row of column 12k +
        // 11 follows it: column 11 for the first, 23 for the second.
        for (int k = 0; k < glyphs; ++k) {
            font->setPixel(12 * k + 11, 0, rgb565(255, 0, 0));
        }
        return font;
    };
}

class SubScreenFadeTest : public FrontEndTest {};

TEST_F(SubScreenFadeTest, TheListFadesOutOver26FramesAndIsGoneOnTheLast) {
    // Constructed here because build() accepts only picture ids, while this test needs a loader of
    // its own.
    fe_ =
        std::make_unique<FrontEnd>(display_.lock(), 1, *settings_, sound_, pagesAndSolidHelpFont());
    runUntilTick(591);
    tapButton(4);
    runUntilTick(4027);
    const Pixel page = SyntheticPictures::colourOf(279);
    const Surface& screen = display_.backBuffer();
    // Shows that this pixel belongs to a fully opaque glyph before the fade; otherwise the blends
    // below would prove nothing.
    ASSERT_EQ(screen.pixel(0, 10), kGlyphColour);  // " PLAYERS MUST MATCH", 10 pixels down
    tapButton(9);
    for (int tick = 4050; tick <= 4075; ++tick) {
        frame();
        ASSERT_EQ(fe_->tick, tick);
        // Opacity falls by 10 a tick: 245 at 4050, 5 at 4074 and -5 at 4075, where the blend has
        // to give the page alone. The list object is gone at 4074 already, although its last faint
        // trace is still expected on the screen in that frame.
        const int opacity = 255 - 10 * (tick - 4049);
        EXPECT_EQ(screen.pixel(0, 10), Rasterizer::blend(kGlyphColour, page, opacity))
            << "tick " << tick;
        EXPECT_EQ(fe_->helpList() == nullptr, tick >= 4074) << "tick " << tick;
    }
    EXPECT_EQ(screen.pixel(0, 10), page);
}

}  // namespace
}  // namespace zindara::test
