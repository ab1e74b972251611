// SPDX-License-Identifier: GPL-3.0-or-later
// Stylus handling and the button handlers. The order of the checks is the behaviour: a tap is
// taken by the first of them that claims it.
#include "frontend/FrontEnd.h"
#include "platform/Random.h"
#include "settings/SettingsFile.h"

namespace zindara {

namespace {

// Turns stylus input into timeline jumps, flag changes and button calls. A press that no earlier
// check in tapDown takes goes to the button set, and a release goes there through tapUp; the set
// answers with onButtonPress and onButtonClick, and a click mostly just sets tick, from which the
// frame steps carry on. Keys enter by the same tapDown and tapUp. Once inputLocked is set, a press
// can still hit the seagull but nothing else.
bool inTransition(int tick) {
    return (tick >= 899 && tick <= 925) || (tick >= 949 && tick <= 1000) ||
           (tick >= 1999 && tick <= 2025) || (tick >= 2049 && tick <= 2100) ||
           (tick >= 3999 && tick <= 4026) || (tick >= 4049 && tick <= 4100);
}

bool onChestButton(int x, int y) {
    return x >= 191 && x <= 234 && y >= 285 && y <= 318;
}

}  // namespace

void FrontEnd::onStylusDown(int x, int y) {
    focusShown_ = false;
    tapDown(x, y);
}

void FrontEnd::onStylusUp(int x, int y) {
    tapUp(x, y);
}

void FrontEnd::tapDown(int x, int y) {
    // Tested before the lock and without returning, so a hit also counts for whatever lies
    // beneath. The area's borders are excluded, and each hit multiplies the speed again: two hits
    // make it 16 times.
    if (seagull_.flying && seagullPicture_ && seagull_.x < x && x < seagull_.x + Seagull::kSize &&
        seagull_.y < y && y < seagull_.y + Seagull::kSize) {
        seagull_.dx *= 4;
        seagull_.dy *= 4;
        playRandomCry();
    }
    if (inputLocked) {
        return;
    }
    if (tick == 927) {
        ignoreNextRelease = 0;
        tick = 949;
        return;
    }
    ignoreNextRelease = 0;
    if (inTransition(tick)) {
        return;
    }
    if (arrows_ && x >= 213 && x <= 232) {
        if (y >= 16 && y <= 56) {
            scrollUpHeld = 1;
            playRandomClick();
        }
        if (y >= 267 && y <= 307) {
            scrollDownHeld = 1;
            playRandomClick();
        }
    }
    if (chestPanelShown) {
        chestShown = 1;
        chestPanelShown = 0;
        chestPanel_.reset();
        play(kPirateFrame1);
        buttons_->setVisible(1, true);
        buttons_->setVisible(3, true);
        buttons_->setVisible(4, true);
        return;
    }
    if (chestShown && onChestButton(x, y)) {
        chestPressed = 1;
        playRandomClick();
        return;
    }
    // One short of 540, because the next frame raises tick before controllerActions runs, and its
    // case 540 launches the seagull and shows MENU. Setting 540 here would skip both.
    if (tick < 539) {
        tick = 539;
        if (musicChannel_ >= 0) {
            if (Channel* music = mixer_ ? mixer_->channel(musicChannel_) : nullptr) {
                music->stop();
            }
            startMenuMusic();
        }
    }
    if (tick == 700) {
        if (x >= 63 && x <= 108 && y >= 99 && y <= 112) {  // NEW
            play(kGameStart);
            settings_.Load();
            settings_.SetInt("Save-Countdown", "PLAYTIME", 0);
            settings_.SetFlag("Save-Countdown", "SAVED", 0);
            settings_.Save();
            inputLocked = 1;
            tick = 800;
        } else if (x >= 121 && x <= 175 && y >= 99 && y <= 113) {  // LOAD
            play(kGameStart);
            inputLocked = 1;
            tick = 800;
        } else {
            // Keeps the release of this same tap from reaching the menu buttons; the next press
            // that passes the lock clears the flag.
            ignoreNextRelease = 1;
            tick = 591;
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
        // A release off the chest cancels the press without opening the panel.
        if (onChestButton(x, y)) {
            buildChestPanel();
            chestPanelShown = 1;
            chestShown = 0;
            play(kPirateFrame4);
            buttons_->setVisible(1, false);
            buttons_->setVisible(3, false);
            buttons_->setVisible(4, false);
        }
    }
    buttons_->release(x, y);
}

void FrontEnd::onButtonPress(int /*id*/) {
    playRandomClick();
}

void FrontEnd::onButtonClick(int id) {
    switch (id) {
        case 0:
            // musicWatch rewinds to 539 when the music ends at a tick from 290 to 559, so 560 is
            // the lowest value that escapes it.
            tick = 560;
            buttons_->setVisible(0, false);
            break;
        case 1:
            // A saved game leads to the hold at 700, where tapDown takes the answer; otherwise the
            // fade from 800 starts at once and overlayStep requests the game at 825.
            if (settings_.GetFlag("Save-Countdown", "SAVED", 0) == 1) {
                tick = 700;
            } else {
                tick = 800;
                play(kGameStart);
                inputLocked = 1;
            }
            break;
        case 2:
            tick = 600;
            play(kGameStart);
            inputLocked = 1;
            break;
        case 3:
            tick = 1999;
            break;
        case 4:
            tick = 3999;
            break;
        case 5:
            tick = 899;
            break;
        case 6:
            quitRequested = 1;
            break;
        case 7:
            tick = 2049;
            buttons_->setVisible(7, false);
            buttons_->setVisible(8, false);
            break;
        case 8:
            if (highscores_) {
                highscores_->scrollDelay = 1;
                // Alternates the direction: from offset 0 the step is 35, from any other offset
                // -35.
                highscores_->scrollStep = highscores_->scrollOffset != 0 ? -35 : 35;
                buttons_->setVisible(7, false);
                buttons_->setVisible(8, false);
                play(kPirateFrame4);
            }
            break;
        case 9:
            tick = 4049;
            buttons_->setVisible(9, false);
            break;
        default:
            break;
    }
}

}  // namespace zindara
