// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/Coins.h"
#include "board/EndPanel.h"
#include "board/ExplosionEngine.h"
#include "board/GameComboBar.h"
#include "board/GameFloor.h"
#include "board/GameGrid.h"
#include "board/GameLevelBoard.h"
#include "board/GameTimer.h"
#include "board/NameEntry.h"
#include "board/ParticleFire.h"
#include "board/PointsDisplay.h"
#include "board/RingEffect.h"
#include "board/ScreenFader.h"
#include "board/Sea.h"
#include "platform/FrameRate.h"
#include "platform/Picture.h"
#include "scores/HighscoreTable.h"
#include "sound/SoundBank.h"

namespace zindara {

namespace {
// Advances the board by one frame and draws it from back to front, so the order of the calls is
// also the order of the layers. The cell pass moves and draws the slots and counts the cells at
// rest; that count decides whether the level may end, a hint may show or a shuffle may start. At
// the end of a level the end panel leads to decideNameEntry, then to the closing fade, and the
// completed fade sets finished and finalPoints.
constexpr int kFallSpeed = 15;
constexpr int kSwapSpeed = 4;
constexpr std::uint32_t kHintAfterFrames = 450;
constexpr int kNameSheetId = 258;
constexpr int kBigLettersId = 259;
constexpr int kNameButtonsId = 260;
constexpr int kSmallLettersId = 261;
}  // namespace

// nameEntryDone lets the level close even when there is no nameEntry object to ask.
bool GameGrid::nameEntryFinished() const {
    return nameEntryDone != 0 || (nameEntry && nameEntry->finished());
}

void GameGrid::markNameEntryFinished() {
    nameEntryDone = 1;
    if (nameEntry) {
        nameEntry->markFinished();
    }
}

// Runs on each frame once the end panel is done, so it has to bear repeated calls: after a lost
// game, an entry already started or finished is left alone. levelComplete values other than 0 and
// 1 decide nothing.
void GameGrid::decideNameEntry() {
    if (levelComplete == 1) {
        markNameEntryFinished();  // a won level never asks for a name
        return;
    }
    if (levelComplete != 0 || (nameEntry && nameEntry->started()) || nameEntryFinished()) {
        return;
    }
    // A lost game: a score among the five best asks for a name, and the coins give way to it.
    const std::int32_t total = totalPoints();
    if (total == 0 || !highscores ||
        highscores->positionFor(static_cast<std::uint32_t>(total)) >= kHighscorePlaces) {
        markNameEntryFinished();
        return;
    }
    coins.reset();
    if (nameEntry) {
        NameEntryPictures pictures;
        pictures.sheet = wordsPicture(kNameSheetId, true);
        pictures.bigLetters = loadKeyedPicture(kBigLettersId, colorKey);
        pictures.buttons = loadKeyedPicture(kNameButtonsId, colorKey);
        pictures.smallLetters = loadKeyedPicture(kSmallLettersId, colorKey);
        nameEntry->startNameEntry(std::move(pictures), static_cast<std::uint32_t>(total),
                                  levelBoard ? levelBoard->level() : level, playTime);
    } else {
        markNameEntryFinished();
    }
}

void GameGrid::updateAndDraw(Rasterizer& r) {
    if (backgroundPicture) {
        r.blit(0, 0, *backgroundPicture);
    }
    drawSpeakerButton(r);
    drawBackButton(r);
    if (sea) {
        sea->drawSea(r, floor.get());
    }
    glow.update();
    if (floor) {
        floor->drawFloor(r);
    }

    int resting = 0;
    // While the opening fade runs, resting stays 0, so the cells hold still and nothing that waits
    // for a board at rest can happen.
    if (fadeInAlpha == 0) {
        for (int col = 0; col < gridCols; ++col) {
            for (int row = 0; row < gridRows; ++row) {
                // The steps act on the cell the slot held at first, even when a burst or an
                // arrival hands the slot to another cell on the way; drawing takes the slot anew.
                Cell& c = *cells[col][row];
                if (paused == 0) {
                    fallStep(c, col, row, kFallSpeed);
                }
                // Not tied to paused, so explosions already under way can run out on a paused
                // board.
                explosionStep(c, col, row);
                if (paused == 0) {
                    swapStep(c, col, row, kSwapSpeed);
                    shuffleCountdown(c, col, row);
                }
                drawCell(r, col, row);
                if (c.atRest()) {
                    ++resting;
                }
            }
        }
    }
    drawCursor(r);
    const bool atRest = resting == cellCount;
    if (atRest) {
        checkLevelEnd();
    }
    if (atRest && shuffling == 0) {
        if (idleFrames > kHintAfterFrames) {
            drawHint(r);
        }
        // Tested on each resting frame outside a shuffle, so a board without a move starts one
        // without any input.
        if (!findMove()) {
            startShuffle();
        }
        if (comboBar && comboBar->isFull() && paused == 0) {
            placeBonus(kAnyBonusKind, true);
        }
    }

    scanRuns(false);

    if (explosions) {
        explosions->drawFragments(r);
    }
    if (particles) {
        particles->drawSparks(r);
    }
    if (rings) {
        rings->drawRings(r);
    }
    if (comboBar) {
        comboBar->draw(r);
    }
    if (points) {
        points->updatePoints(r);
    }
    if (levelBoard) {
        levelBoard->drawLevel(r);
    }

    finishShuffle();

    // The opening drop has ended once nothing falls; clearing startPending makes the music and the
    // timer start just once per drop, and playTime below waits for it too.
    if (!anyFalling()) {
        if (startPending != 0) {
            playEffect(SoundEffect::Music);
            if (timer) {
                timer->running = 1;
            }
        }
        startPending = 0;
    }

    if (endPanel) {
        endPanel->drawPanel(r);
        if (endPanel->done()) {
            decideNameEntry();
            // Checked anew on each frame, so startFade is called again and fadeVolumes gets
            // another step for as long as this holds.
            if (paused != 0 && nameEntryFinished()) {
                if (fader) {
                    fader->startFade(kCloseTileSize);
                }
                if (sounds) {
                    sounds->fadeVolumes(kFadeOutStep);
                }
            }
        }
    }

    if (coins) {
        coins->drawCoins(r);
    }
    if (timer && BackMenuState == 0) {
        timer->updateTimer(r);
    }
    if (BackMenuState == 0) {
        ++idleFrames;
    }
    if (nameEntry) {
        nameEntry->drawNameEntry(r);
    }
    drawBackMenu(r);
    if (fader) {
        fader->drawFade(r);
        if (fader->finished()) {
            finished = 1;
            finalPoints = static_cast<std::uint32_t>(totalPoints());
        }
    }

    if (fadeInAlpha > 0) {
        r.setBlending(fadeInAlpha);
        // The veil is drawn with the old value, then lowered: 50 gives frames at 50, 30 and 10,
        // then 0. The test against 20 keeps the unsigned value from wrapping past zero.
        fadeInAlpha = fadeInAlpha > 20 ? static_cast<std::uint8_t>(fadeInAlpha - 20) : 0;
        r.fillRect(Rect{0, 0, screenWidth, screenHeight}, kBlack);
        r.setBlending(255);
    }

    if (quitToMenu != 0 && sounds) {
        sounds->fadeVolumes(kFadeOutStep);
    }

    // playTime counts whole seconds of real play; leftover frames stay in playTimeFrames across a
    // pause.
    if (quitToMenu == 0 && fadeInAlpha == 0 && BackMenuState == 0 && paused == 0 &&
        startPending == 0) {
        if (++playTimeFrames >= kFramesPerSecond) {
            playTimeFrames = 0;
            ++playTime;
        }
    }
}

}  // namespace zindara
