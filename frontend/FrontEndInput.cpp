// SPDX-License-Identifier: GPL-3.0-or-later
// Stylus handling and the button handlers. The order of the checks is the behaviour: a tap is
// taken by the first of them that claims it.
#include "board/GameStatus.h"
#include "frontend/FrontEnd.h"
#include "frontend/TapTargets.h"
#include "platform/Random.h"
#include "settings/SettingsFile.h"

namespace zindara {

namespace {

// Turns stylus presses and releases, and the clicks of the button set, into jumps of `tick` and
// into the flags for held arrows, the pressed chest and quitting. A press runs through the checks
// of tapDown() and reaches the buttons only if none of them returns first; a release goes on
// through tapUp() unless input is locked or the release is to be ignored. For a button that leads
// to another phase, onButtonClick() sets `tick` to that phase's first tick. Keys use the same
// tapDown() and tapUp(), without the stylus wrappers that hide the highlight.
bool hits(TargetId id, int x, int y) {
    return fixedTarget(id).area.contains(x, y);
}

}  // namespace

void FrontEnd::onStylusDown(int x, int y) {
    focusShown_ = false;
    // Set before refreshFocus(), which clears it again if the tap has changed the targets on show.
    focusHiddenByTap_ = true;
    tapDown(x, y);
    refreshFocus();
}

void FrontEnd::onStylusUp(int x, int y) {
    tapUp(x, y);
    refreshFocus();
}

void FrontEnd::tapDown(int x, int y) {
    // Asked before the lock, and without a return: the gull can be hit while input is locked, and
    // the tap still goes on to what lies below. The bounds are strict, so a gull at x 100 is hit
    // from 101 to 169.
    if (seagull_.flying && seagullPicture_ && seagull_.x < x && x < seagull_.x + Seagull::kSize &&
        seagull_.y < y && y < seagull_.y + Seagull::kSize) {
        seagull_.dx *= 4;
        seagull_.dy *= 4;
        playRandomCry();
    }
    if (inputLocked) {
        return;
    }
    if (within(Phase::kCredits, tick)) {
        ignoreNextRelease = 0;
        tick = firstTick(Phase::kCreditsLeave);
        focusWanted_ = focusBack_;
        return;
    }
    // The mark set by a tap beside the dialog lasts only until the next press that gets this far.
    ignoreNextRelease = 0;
    if (!hearsTaps(tick)) {
        return;
    }
    if (arrows_) {
        for (const TargetId arrow : {kScrollUpArrow, kScrollDownArrow}) {
            if (hits(arrow, x, y)) {
                perform(fixedTarget(arrow).action);
            }
        }
    }
    // The whole screen closes the panel. Returning here keeps a tap over the chest from pressing
    // it again at once.
    if (chestPanelShown) {
        chestShown = 1;
        chestPanelShown = 0;
        chestPanel_.reset();
        play(kPirateFrame1);
        setChestCovered(false);
        return;
    }
    // Asked before the dialog, so the chest takes its tap even while the dialog is open.
    if (chestShown && hits(kChestTarget, x, y)) {
        perform(TapAction::kPressChest);
        return;
    }
    // Skipping the opening does not use up the tap: it goes on to the buttons. The music is
    // switched only if a channel was started.
    if (tick < firstTick(Phase::kOpeningEnd)) {
        tick = firstTick(Phase::kOpeningEnd);
        if (musicChannel_ >= 0) {
            if (Channel* music = mixer_ ? mixer_->channel(musicChannel_) : nullptr) {
                music->stop();
            }
            startMenuMusic();
        }
    }
    if (within(Phase::kDialog, tick)) {
        if (hits(kNewAnswer, x, y)) {
            perform(TapAction::kStartNewGame);
        } else if (hits(kLoadAnswer, x, y)) {
            perform(TapAction::kLoadGame);
        } else {
            // The press never reached the buttons, so its release is kept from them too.
            ignoreNextRelease = 1;
            tick = firstTick(Phase::kMenu);
            focusWanted_ = kNormalModeButton;
        }
        return;
    }
    buttons_->press(x, y);
}

void FrontEnd::tapUp(int x, int y) {
    if (inputLocked || ignoreNextRelease) {
        return;
    }
    if (arrows_) {
        scrollUpHeld = 0;
        scrollDownHeld = 0;
    }
    if (chestPressed) {
        chestPressed = 0;
        // Sliding off the chest before the release cancels the press.
        if (hits(kChestTarget, x, y)) {
            buildChestPanel();
            chestPanelShown = 1;
            chestShown = 0;
            focusWanted_ = kChestTarget;  // where the highlight stands when the panel closes
            play(kPirateFrame4);
            setChestCovered(true);
        }
    }
    buttons_->release(x, y);
}

void FrontEnd::perform(TapAction action) {
    switch (action) {
        case TapAction::kHoldScrollUp:
            scrollUpHeld = 1;
            playRandomClick();
            break;
        case TapAction::kHoldScrollDown:
            scrollDownHeld = 1;
            playRandomClick();
            break;
        case TapAction::kPressChest:
            chestPressed = 1;
            playRandomClick();
            break;
        // Clearing the saved flag makes the next NORMAL MODE click start without the dialog, until
        // the flag is set again. kLoadGame leaves the section alone and jumps to the same phase.
        case TapAction::kStartNewGame:
            play(kGameStart);
            settings_.Load();
            settings_.SetInt(saveSection(true), kPlayTimeKey, 0);
            settings_.SetFlag(saveSection(true), kSavedKey, 0);
            settings_.Save();
            inputLocked = 1;
            tick = firstTick(Phase::kTimedStart);
            break;
        case TapAction::kLoadGame:
            play(kGameStart);
            inputLocked = 1;
            tick = firstTick(Phase::kTimedStart);
            break;
    }
}

void FrontEnd::onButtonPress(int /*id*/) {
    playRandomClick();
}

// The chest's panel covers NORMAL MODE, HIGHSCORES and HOW TO PLAY; the others stay drawn.
void FrontEnd::setChestCovered(bool covered) {
    for (const int id : {kNormalModeButton, kHighscoresButton, kHowToPlayButton}) {
        buttons_->setVisible(id, !covered);
    }
}

void FrontEnd::onButtonClick(int id) {
    switch (id) {
        case kTitleMenuButton:
            tick = firstTick(Phase::kTitleOut);
            buttons_->setVisible(kTitleMenuButton, false);
            break;
        case kNormalModeButton:
            // A missing flag reads as 0, so without a saved game the start follows directly.
            if (settings_.GetFlag(saveSection(true), kSavedKey, 0) == 1) {
                tick = firstTick(Phase::kDialog);
                focusWanted_ = kLoadAnswer;  // the answer that loses nothing
            } else {
                tick = firstTick(Phase::kTimedStart);
                play(kGameStart);
                inputLocked = 1;
            }
            break;
        case kPracticeModeButton:
            tick = firstTick(Phase::kPracticeStart);
            play(kGameStart);
            inputLocked = 1;
            break;
        case kHighscoresButton:
            tick = firstTick(Phase::kHighscoresEnter);
            focusBack_ = id;
            break;
        case kHowToPlayButton:
            tick = firstTick(Phase::kHelpEnter);
            focusBack_ = id;
            break;
        case kCreditsButton:
            tick = firstTick(Phase::kCreditsEnter);
            focusBack_ = id;
            break;
        case kQuitButton:
            quitRequested = 1;
            break;
        case kHighscoresMenuButton:
            tick = firstTick(Phase::kHighscoresLeave);
            focusWanted_ = focusBack_;
            buttons_->setVisible(kHighscoresMenuButton, false);
            buttons_->setVisible(kMoreButton, false);
            break;
        case kMoreButton:
            if (highscores_) {
                highscores_->scrollDelay = 1;
                // Away from the top it scrolls back, else forward. Both buttons stay hidden until
                // highscoresStep() finds the end reached and shows them again.
                highscores_->scrollStep = highscores_->scrollOffset != 0 ? -35 : 35;
                buttons_->setVisible(kHighscoresMenuButton, false);
                buttons_->setVisible(kMoreButton, false);
                play(kPirateFrame4);
            }
            break;
        case kHelpMenuButton:
            tick = firstTick(Phase::kHelpLeave);
            focusWanted_ = focusBack_;
            buttons_->setVisible(kHelpMenuButton, false);
            break;
        default:
            break;
    }
}

}  // namespace zindara
