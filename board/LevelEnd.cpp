// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/Coins.h"
#include "board/EndPanel.h"
#include "board/ExplosionEngine.h"
#include "board/GameFloor.h"
#include "board/GameGrid.h"
#include "board/GameTimer.h"
#include "board/PointsDisplay.h"
#include "platform/FrameRate.h"
#include "sound/SoundBank.h"

namespace zindara {

namespace {
// Decides whether a level is won or lost and stages its ending. checkLevelEnd first closes input,
// then returns early on each call until the coins, the fragments and settleDelay have run out, and
// only then hands over to finishWon or finishLost. Both of these set paused, which the same gate
// tests, so an ending is not staged again while paused stays set.
constexpr int kWinSignId = 209;
constexpr int kLoseSignId = 208;
constexpr int kBannerId = 210;
constexpr int kBannerFrames = 8;
constexpr int kSkullId = 253;
constexpr int kPieceSize = 10;
constexpr int kRedStage = 3;
}  // namespace

void GameGrid::checkLevelEnd() {
    if (timer && timer->countdown()) {
        // Comparing with the stage stored by the previous call makes the sound play once per
        // change of stage, not on each call.
        if (timer->frame() != lastTimerStage) {
            playEffect(SoundEffect::TimerStage);
        }
        lastTimerStage = static_cast<std::uint8_t>(timer->frame());
        if (sounds) {
            sounds->setMusicSpeed(timer->frame() == kRedStage ? 150 : 128);
        }
    }
    // A win is tested first and rules out a loss, so clearing the last tile as the time runs out
    // still wins.
    const bool won = floor && floor->removedCount() == static_cast<std::uint32_t>(cellCount);
    const bool lost = !won && timer && timer->isTimeUp();
    if (!won && !lost) {
        // Time given back by a run found in the same frame as the time-up can undo a loss
        // that was noticed but not yet declared: the player plays on.
        if (inputEnabled == 0 && paused == 0) {
            inputEnabled = 1;
            settleDelay = 5;
        }
        return;
    }
    BackMenuState = 0;
    if (sounds) {
        sounds->setVolumes(kPlayVolumes);
    }
    inputEnabled = 0;
    // Counts calls, also while coins or fragments are still in the air. From 5, the fifth call
    // reaches 0 and can pass the gate below.
    if (settleDelay > 0) {
        --settleDelay;
    }
    const bool coinsFlying = coins && coins->coinCount() > 0;
    const bool fragmentsLeft = explosions && explosions->fragmentCount() > 0;
    if (paused != 0 || coinsFlying || fragmentsLeft || settleDelay != 0) {
        return;
    }
    if (won) {
        finishWon();
    } else {
        finishLost();
    }
}

// Every item bursts into fragments in the next frame without being drawn again.
void GameGrid::burstEveryCellUnseen() {
    for (auto& c : cellStore) {
        startExplosion(*c);
        // Set after startExplosion, which would leave it at 1. With cells of 28 pixels
        // explosionStep bursts at 14, so its next call already bursts the cell.
        c->explodeStep = 28;
        c->visible = 0;
    }
}

void GameGrid::finishWon() {
    levelComplete = 1;
    paused = 1;
    burstEveryCellUnseen();
    if (points && timer) {
        // The division comes first, so a part of a second earns nothing. Without a countdown
        // elapsedTime() is 0 and nothing is added.
        points->addPoints((timer->elapsedTime() / kFramesPerSecond) * 10);
    }
    if (timer) {
        timer->running = 0;
    }
    if (coins) {
        coins->startShower();
    }
    if (endPanel) {
        endPanel->setPanel(wordsPicture(kWinSignId, true));
        endPanel->shatter(kPieceSize);
        endPanel->setBanner(kBannerId, kBannerFrames);
    }
    if (sounds) {
        sounds->stopMusic();
        sounds->playEndMusic(EndMusic::LevelCompleted);
    }
    playEffect(SoundEffect::Blast);
}

void GameGrid::finishLost() {
    levelComplete = 0;
    paused = 1;
    if (floor) {
        for (int col = 0; col < gridCols; ++col) {
            for (int row = 0; row < gridRows; ++row) {
                floor->setTileVisible(col, row, false);
            }
        }
    }
    burstEveryCellUnseen();
    playEffect(SoundEffect::Blast);
    if (timer) {
        timer->running = 0;
    }
    if (endPanel) {
        endPanel->setPanel(wordsPicture(kLoseSignId, true));
        endPanel->shatter(kPieceSize);
        endPanel->setZoom(kSkullId);
    }
    if (sounds) {
        sounds->stopMusic();
        sounds->playEndMusic(EndMusic::TimeRanOut);
    }
}

}  // namespace zindara
