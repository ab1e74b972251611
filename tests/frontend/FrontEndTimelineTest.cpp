// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "FrontEndFixture.h"
#include "frontend/FrontEndJson.h"
#include "platform/Random.h"

namespace zindara::test {
namespace {

class TimelineTest : public FrontEndTest {};

// Each updateAndDraw() counts one tick, so 539 calls end exactly at 539 and the 540th makes MENU
// visible. The calls bypass frame() because no sound is to drive anything here; with no device the
// timeline has just its own count to go by.
TEST_F(TimelineTest, WithoutAnySoundTheOpeningReachesTheTitleByCountingAndHoldsThere) {
    sound_.setNoDevice(true);
    build(0);
    EXPECT_EQ(fe_->tick, 0);
    for (int i = 0; i < 539; ++i) {
        fe_->updateAndDraw(display_.lock());
    }
    EXPECT_EQ(fe_->tick, 539);
    EXPECT_FALSE(visible(0));
    fe_->updateAndDraw(display_.lock());
    EXPECT_EQ(fe_->tick, 540);
    EXPECT_TRUE(visible(0));
    // A hundred more calls move the tick by one: 541 is the title's hold, left by a tap on MENU.
    for (int i = 0; i < 100; ++i) {
        fe_->updateAndDraw(display_.lock());
    }
    EXPECT_EQ(fe_->tick, 541);
    tapButton(0);
    // The tap itself sets the tick to 560, so 31 calls land exactly on 591.
    for (int i = 0; i < 31; ++i) {
        fe_->updateAndDraw(display_.lock());
    }
    EXPECT_EQ(fe_->tick, 591);
}

// The pictures with words come in the language the front end is made with: the splash, the
// title, the captions and the dialog at once, so the opening already shows them; English asks for
// no language's picture.
TEST_F(TimelineTest, PicturesWithWordsComeInTheLanguageGivenAtTheStart) {
    constexpr Pixel kGerman = rgb565(20, 40, 250);
    const PictureLoader synthetic = SyntheticPictures({183, 184, 273, 280}).loader();
    std::vector<std::string> asked;
    const LanguagePictureLoader german = [&](int id, bool keyed, std::string_view language) {
        asked.push_back(std::to_string(id) + " " + std::string(language));
        // The picture may be null for an id outside the synthetic set; filling it is fine because
        // 183 is in the set.
        auto p = synthetic(id, keyed);
        if (id == 183 && language == "de") {
            p->fill(kGerman);
        }
        return p;
    };
    const Translation de = Translation::load("de");
    fe_ =
        std::make_unique<FrontEnd>(display_.lock(), 0, *settings_, sound_, synthetic, &de, german);
    // Sorted so that the order of loading does not matter. The exact list also fails if a picture
    // is asked for twice.
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<std::string>{"183 de", "184 de", "273 de", "280 de"}));
    runUntilTick(60);  // the splash held, under the last of its fade in
    // 255 - 5 * 48 leaves 15, so a trace of black still lies on the splash and the pixel is not
    // yet pure kGerman.
    EXPECT_EQ(display_.backBuffer().pixel(120, 10),
              Rasterizer::blend(rgb565(0, 0, 0), kGerman, 255 - 5 * 48));

    asked.clear();
    const Translation en = Translation::load("en");
    // English comes in two forms, a loaded "en" and no translation at all. The cast gives both
    // list elements one type; with a bare nullptr the list's type could not be deduced.
    for (const Translation* english : {&en, static_cast<const Translation*>(nullptr)}) {
        fe_ = std::make_unique<FrontEnd>(display_.lock(), 0, *settings_, sound_, synthetic, english,
                                         german);
        EXPECT_TRUE(asked.empty());
    }
}

TEST_F(TimelineTest, MenuOnTheTitleFadesToTheMainMenuWhichHoldsAt591) {
    build(0);
    runUntilTick(541);
    EXPECT_EQ(fe_->buttonSet().buttons().size(), 1u);
    tapButton(0);
    // Checked before any frame runs: the click itself moves the tick from 541 to 560 and hides
    // MENU.
    EXPECT_EQ(fe_->tick, 560);
    EXPECT_FALSE(visible(0));
    runUntilTick(589);
    EXPECT_EQ(fe_->buttonSet().buttons().size(), 1u);
    EXPECT_EQ(fe_->chestShown, 0);
    // Tick 590 is the one that adds the nine menu buttons and shows the chest. Up to 589 the
    // title's button is still alone in the set, and afterwards it stays there, hidden, as the
    // tenth.
    frame();
    EXPECT_EQ(fe_->tick, 590);
    ASSERT_EQ(fe_->buttonSet().buttons().size(), 10u);
    // Buttons 7 to 9 exist from here on but stay hidden on the main menu, as they serve the
    // highscores and help screens.
    for (int id = 1; id <= 9; ++id) {
        EXPECT_EQ(visible(id), id <= 6) << "button " << id;
    }
    EXPECT_EQ(fe_->buttonSet().buttons().back().id, 0);  // searched last
    EXPECT_EQ(fe_->chestShown, 1);
    for (int i = 0; i < 50; ++i) {
        frame();
    }
    EXPECT_EQ(fe_->tick, 591);
}

TEST_F(TimelineTest, APressDuringTheOpeningShowsTheFinishedTitleWithTheMenuMusic) {
    build(0);
    runUntilTick(100);
    const int opening = channelOf(288);
    ASSERT_GE(opening, 0);
    clearSounds();
    // The press alone skips the opening, without waiting for the release. It goes to 539 and not
    // to 540, so that the next frame counts 540 and does that tick's work: showing MENU and
    // launching the seagull.
    fe_->onStylusDown(120, 160);
    EXPECT_EQ(fe_->tick, 539);
    EXPECT_EQ(plays(286), 1);
    const auto texts = sound_.texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "mixer 1: channel " + std::to_string(opening) + " stop"),
              texts.end());
    fe_->onStylusUp(120, 160);
    EXPECT_FALSE(visible(0));
    EXPECT_FALSE(fe_->seagull().flying);
    frame();
    EXPECT_EQ(fe_->tick, 540);
    EXPECT_TRUE(visible(0));
    EXPECT_TRUE(fe_->seagull().flying);
    runUntilTick(541);
}

// The lengths are chosen to take both branches: the first piece ends around tick 150, before 290,
// and brings 287; that one lasts 200 more and ends around 350, past 290, which brings the title.
TEST_F(TimelineTest, OpeningMusicRunningOutBringsTheSecondPieceOrAfterTick290TheTitle) {
    sound_.setWaveLength(288, 150);
    sound_.setWaveLength(287, 200);
    build(0);
    runUntilTick(1);
    EXPECT_EQ(plays(288), 1);
    runUntilTick(150);
    EXPECT_EQ(plays(287), 0);
    frame();  // 288 ran out before 290: the second piece follows
    EXPECT_EQ(plays(287), 1);
    EXPECT_EQ(fe_->tick, 151);
    int guard = 0;
    // The guard bounds the wait, so a piece that never comes fails the check below instead of
    // hanging the test.
    while (plays(286) == 0 && guard++ < 400) {
        frame();
    }
    EXPECT_EQ(plays(286), 1);
    EXPECT_EQ(fe_->tick, 539);  // the opening ends at once
    // The tick has jumped to 539 by now, so the count of frames shows that the second piece really
    // ended after 290.
    EXPECT_GE(frame_, 290u);
}

TEST_F(TimelineTest, OpeningMusicEndingWhileTheTitleWaitsRunsTick540Again) {
    build(0, {189});
    runUntilTick(541);
    for (int i = 0; i < 10; ++i) {
        frame();
    }
    // One flown frame at tick 540, one at 541 and the ten above make 12.
    EXPECT_EQ(fe_->seagull().tick, 12);  // flying since tick 540
    tapButton(0);
    // The tap has hidden MENU and moved the tick to 560. Putting back 541 alone leaves the button
    // hidden, so its being visible at the end proves that tick 540 ran a second time.
    fe_->tick = 541;  // undo the click: only its hiding of MENU is wanted
    EXPECT_FALSE(visible(0));
    sound_.lastMixer()->runOut(channelOf(288));
    // The frame that notices the end of the music stops at 539; the work of tick 540 waits for the
    // frame after it.
    frame();
    EXPECT_EQ(fe_->tick, 539);
    EXPECT_EQ(plays(286), 1);
    frame();
    EXPECT_EQ(fe_->tick, 540);
    EXPECT_EQ(fe_->seagull().tick, 1);  // launched anew, then flown one frame
    EXPECT_TRUE(visible(0));
}

// An opening piece may outlast the title: once MENU has been tapped its end only brings the menu
// music and leaves the timeline alone (going back to the title would show it over the menu, add
// the menu buttons twice, or freeze a game start whose input is already locked).
TEST_F(TimelineTest, OpeningMusicEndingAfterTheTitleOnlyBringsTheMenuMusic) {
    struct Case {
        const char* where;
        int button;     // tapped on the main menu, or -1
        int reach;      // the tick at which the piece ends
        int tickAfter;  // after that frame
    };
    // Rows at a hold, 591 and 4027, keep their tick through the extra frame; the others count on
    // by one.
    const Case cases[] = {
        {"title fading out", -1, 560, 561},
        {"page fading in", -1, 580, 581},
        {"main menu", -1, 591, 591},
        {"practice start", 2, 610, 611},
        {"help", 4, 4027, 4027},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        build(0);
        runUntilTick(541);
        tapButton(0);
        // Rows up to 591 need no menu button, so their -1 is never tapped.
        if (c.reach > 591) {
            runUntilTick(591);
            tapButton(c.button);
        }
        // The tap on MENU has already set 560. runUntilTick() looks at the tick only after a
        // frame, so asking it for 560 here would run past the target and fail.
        if (c.reach > 560) {
            runUntilTick(c.reach);
        }
        const int opening = channelOf(288);
        ASSERT_GE(opening, 0);
        clearSounds();
        sound_.lastMixer()->runOut(opening);
        frame();
        EXPECT_EQ(fe_->tick, c.tickAfter);
        EXPECT_EQ(plays(286), 1);
        EXPECT_EQ(plays(287), 0);
        EXPECT_FALSE(visible(0));
        fe_.reset();
    }
    // The practice start still ends in its request.
    build(0);
    runUntilTick(541);
    tapButton(0);
    runUntilTick(591);
    tapButton(2);
    // Tick 605 lies inside the locked run from 600 to 625. Twenty more frames are due, so the
    // limit of 30 soon catches a timeline that was thrown back or frozen.
    runUntilTick(605);
    sound_.lastMixer()->runOut(channelOf(288));
    runUntilTick(625, 30);
    EXPECT_EQ(fe_->startGameRequested, 1);
}

TEST_F(TimelineTest, TheBurningSoundStartsPausedAndBurnsOnlyWhenTick243IsCounted) {
    build(0);
    // The channel is taken right after building, as the sound is started, paused, before the first
    // frame.
    const int fire = channelOf(241);
    ASSERT_GE(fire, 0);
    EXPECT_EQ(sound_.lastMixer()->channelState(fire)->state, RecordedChannelState::Paused);
    runUntilTick(242);
    EXPECT_EQ(sound_.lastMixer()->channelState(fire)->state, RecordedChannelState::Paused);
    frame();
    EXPECT_EQ(sound_.lastMixer()->channelState(fire)->state, RecordedChannelState::Playing);

    fe_.reset();
    build(0);
    const int skippedFire = channelOf(241);
    runUntilTick(50);
    // The tap jumps from 50 to 539, so tick 243 is never counted and the sound must still be
    // paused on the title.
    tap(10, 10);
    runUntilTick(541);
    EXPECT_EQ(sound_.lastMixer()->channelState(skippedFire)->state, RecordedChannelState::Paused);
}

TEST_F(TimelineTest, AfterAGameTheMenuFadesInDirectlyWithTheMenuMusic) {
    build(1);
    EXPECT_EQ(fe_->tick, 574);
    EXPECT_TRUE(fe_->seagull().flying);
    EXPECT_EQ(plays(286), 1);
    // The opening pieces must not even be loaded after a game, which is more than not being
    // played.
    for (const std::string& text : sound_.texts()) {
        EXPECT_EQ(text.find("sound load 288"), std::string::npos);
        EXPECT_EQ(text.find("sound load 287"), std::string::npos);
    }
    frame();
    EXPECT_EQ(fe_->tick, 575);
    // From 575 it is 16 frames to the hold, so a limit of 20 leaves little room for a detour.
    runUntilTick(591, 20);
    EXPECT_EQ(fe_->tick, 591);
    EXPECT_TRUE(visible(1));
    EXPECT_EQ(plays(288), 0);
}

TEST_F(TimelineTest, AfterAGameTheSeagullMayStartOnTheScreen) {
    VirtualClock clock(0);
    setRandomClock(&clock);
    bool onScreen = false;
    // Tries seeds until a gull flying left starts at x 200 to 239, inside the 240 pixels of the
    // screen. Every start met on the way is checked too: left-flying gulls begin at 200 to 399,
    // right-flying ones at -399 to -200, and dy points towards the middle.
    for (unsigned seed = 1; seed < 200 && !onScreen; ++seed) {
        gameSrand(seed);
        clock.advance(7);
        build(1);
        const FrontEnd::Seagull& gull = fe_->seagull();
        EXPECT_TRUE(gull.dx != 0 && gull.dx >= -3 && gull.dx <= 3);
        EXPECT_TRUE(gull.dx < 0 ? (gull.x >= 200 && gull.x < 400)
                                : (gull.x > -400 && gull.x <= -200));
        EXPECT_EQ(gull.dy, gull.y > 160 ? -1 : 1);
        onScreen = gull.dx < 0 && gull.x < 240;
    }
    // The clock is a local of this test, so it must be unset before the test returns. The loop
    // uses EXPECT and not ASSERT for that reason: a failed ASSERT would return early and skip this
    // line.
    setRandomClock(nullptr);
    EXPECT_TRUE(onScreen);
}

TEST_F(TimelineTest, PracticeModeFadesFor26TicksAndRequestsAPracticeGameAt625) {
    build(0);
    reachMenu();
    clearSounds();
    tapButton(2);
    EXPECT_EQ(fe_->tick, 600);
    EXPECT_EQ(fe_->inputLocked, 1);
    EXPECT_EQ(plays(249), 1);
    int expectedVolume = 64;
    for (int t = 601; t <= 625; ++t) {
        // The test is on the previous value, so the fade takes one step below 5 and stops: 7 at
        // tick 619, 4 at 620, then 4 up to 625.
        if (expectedVolume > 5) {
            expectedVolume = 64 - 3 * (t - 600);
        }
        // A reaction would show at once, since button 1 sets the tick to 800.
        tapButton(1);  // locked: nothing reacts
        frame();
        EXPECT_EQ(fe_->tick, t);
        EXPECT_EQ(fe_->effectsVolume(), expectedVolume) << "tick " << t;
        EXPECT_EQ(fe_->startGameRequested, t == 625 ? 1 : 0) << "tick " << t;
    }
    EXPECT_EQ(fe_->practiceModeChosen, 1);
    EXPECT_EQ(fe_->effectsVolume(), 4);
}

TEST_F(TimelineTest, QuitRequestsTheEndOfTheProgram) {
    build(0);
    reachMenu();
    tapButton(6);
    EXPECT_EQ(fe_->quitRequested, 1);
    EXPECT_EQ(fe_->startGameRequested, 0);
}

TEST_F(TimelineTest, ButtonClicksMoveTheTimeline) {
    struct Case {
        int id;
        int tick;
    };
    const Case cases[] = {{1, 800}, {2, 600}, {3, 1999}, {4, 3999}, {5, 899}};
    build(0);
    reachMenu();
    for (const Case& c : cases) {
        // Each click moves the tick and button 2 also locks the input, so both are put back before
        // the next case.
        fe_->tick = 591;
        fe_->inputLocked = 0;
        fe_->onButtonClick(c.id);
        EXPECT_EQ(fe_->tick, c.tick) << "button " << c.id;
    }
    clearSounds();
    for (int id = 0; id <= 9; ++id) {
        fe_->onButtonPress(id);
    }
    // Each of the ten presses plays one of three sounds; the sum leaves open which.
    EXPECT_EQ(plays(274) + plays(275) + plays(276), 10);
}

TEST_F(TimelineTest, DumpsItsStateAsOneLineOfJson) {
    build(0);
    reachMenu();
    const std::string json = frontEndToJson(*fe_);
    EXPECT_EQ(json.find('\n'), std::string::npos);
    EXPECT_NE(json.find("\"tick\":591"), std::string::npos) << json;
    // Hidden buttons are left out: the set also holds 7 to 9 and the title's 0.
    EXPECT_NE(json.find("\"buttons\":[6,5,4,3,2,1]"), std::string::npos) << json;
    EXPECT_NE(json.find("\"chestShown\":1"), std::string::npos) << json;
    EXPECT_NE(json.find("\"credits\":null"), std::string::npos) << json;
    tapButton(5);
    // 927 is the hold of the credits, where their state has replaced the null seen on the menu.
    runUntilTick(927);
    const std::string credits = frontEndToJson(*fe_);
    EXPECT_NE(credits.find("\"credits\":{\"scrollOffset\":0,\"scrollDelay\":1,\"scrollStep\":1,"
                           "\"lines\":76}"),
              std::string::npos)
        << credits;
}

}  // namespace
}  // namespace zindara::test

namespace zindara::test {
namespace {

// Every screen, entered and left through the button handlers, with the pictures given.
void visitEveryScreen(FrontEnd& fe, const std::function<void()>& frame) {
    // Unlike runUntilTick(), this looks at the tick before the first frame, so a target already
    // reached costs none. A failed ASSERT leaves just the lambda, and the visit goes on.
    auto runTo = [&](int tick) {
        for (int i = 0; i < 3000 && fe.tick != tick; ++i) {
            frame();
        }
        ASSERT_EQ(fe.tick, tick);
    };
    runTo(541);
    fe.onButtonClick(0);
    runTo(591);
    // Each row is the button that opens a screen, the tick it holds at and the button that leaves
    // it; -1 stands for a tap anywhere, which closes the credits.
    for (const auto& [open, hold, leave] :
         {std::tuple{3, 2027, 7}, std::tuple{4, 4027, 9}, std::tuple{5, 927, -1}}) {
        fe.onButtonClick(open);
        runTo(hold);
        if (open == 3) {
            fe.onButtonClick(8);
            for (int i = 0; i < 30; ++i) {
                frame();
            }
        }
        if (leave < 0) {
            fe.onStylusDown(1, 1);
            fe.onStylusUp(1, 1);
        } else {
            fe.onButtonClick(leave);
        }
        runTo(591);
    }
    // This point lies inside the chest button. The panel stays open for five frames so that it
    // gets drawn, and the tap at (1, 1) closes it before the practice game is started.
    fe.onStylusDown(200, 300);
    fe.onStylusUp(200, 300);
    for (int i = 0; i < 5; ++i) {
        frame();
    }
    fe.onStylusDown(1, 1);
    fe.onStylusUp(1, 1);
    fe.onButtonClick(2);
    runTo(625);
    EXPECT_EQ(fe.startGameRequested, 1);
}

class EveryScreenTest : public FrontEndTest {
  protected:
    void visit() {
        // frame() is protected in the fixture, so the free function gets it wrapped in a lambda.
        visitEveryScreen(*fe_, [this] { frame(); });
    }
};

TEST_F(EveryScreenTest, RunsWithEveryPictureMissing) {
    fe_ = std::make_unique<FrontEnd>(display_.lock(), 0, *settings_, sound_,
                                     [](int, bool) { return std::unique_ptr<Surface>(); });
    // With no strip there are no buttons to hit, which is why the visit calls the click handlers
    // directly instead of tapping.
    EXPECT_TRUE(fe_->buttonSet().buttons().empty());
    visit();
}

TEST_F(EveryScreenTest, RunsWithTheProgramsOwnPictures) {
    fe_ = std::make_unique<FrontEnd>(display_.lock(), 0, *settings_, sound_);
    visit();
}

}  // namespace
}  // namespace zindara::test
