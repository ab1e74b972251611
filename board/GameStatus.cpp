// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>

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
#include "platform/Random.h"
#include "scores/HighscoreTable.h"
#include "settings/SettingsFile.h"
#include "sound/SoundBank.h"

namespace zindara {

// Moves a board to and from the settings store, and takes it apart at the end. saveGameStatus
// writes a snapshot that restoreCells and GRIDINIT read back under the same keys, in a section
// chosen by game mode. writeStore adds the highscores and play time, and decides whether the
// snapshot may be loaded again. The destructor goes through teardown, which must write the store
// while the widgets holding the values still exist.
const char* saveSection(bool timed) {
    return timed ? "Save-Countdown" : "Save-Normal";
}

void GameGrid::saveGameStatus() {
    // Only a countdown game is kept. In other cases nothing is written, not even the saved flag,
    // which stays as it was in the store.
    if (settings == nullptr || !timer || !timer->countdown()) {
        return;
    }
    const char* section = saveSection(timed != 0);
    char key[32];
    for (int col = 0; col < gridCols; ++col) {
        for (int row = 0; row < gridRows; ++row) {
            const Cell& c = cell(col, row);
            // Each slot has three keys ending in column and row, so the item at column 2, row 5 is
            // "P-ID-2-5". restoreCells must build them in the same way.
            std::snprintf(key, sizeof key, "P-ID-%d-%d", col, row);
            settings->SetInt(section, key, c.item);
            std::snprintf(key, sizeof key, "P-BONUS-%d-%d", col, row);
            settings->SetFlag(section, key, c.isBonus);
            std::snprintf(key, sizeof key, "P-FLOOR-%d-%d", col, row);
            settings->SetFlag(section, key, floor ? floor->isTileRemoved(col, row) : 0);
        }
    }
    settings->SetInt(section, "MAXTIME", timer->timerMax());
    settings->SetInt(section, "INCSTEPS", incSteps);
    settings->SetInt(section, "CURTIME", timer->elapsedTime());
    settings->SetInt(section, "COMBOMAX", comboMax);
    settings->SetInt(section, "COMBOVAL",
                     comboBar ? static_cast<std::int16_t>(comboBar->value()) : 0);
    settings->SetInt(section, "TOTPOINTS", totalPoints());
    settings->SetInt(section, "LEVEL", level);
    // This flag alone makes GRIDINIT restore the game.
    settings->SetFlag(section, kSavedKey, 1);
}

// The caller must make sure that settings is not null. Load comes first and Save last, so the
// changes between them are made to the freshly loaded values.
void GameGrid::writeStore(bool keep) {
    settings->Load();
    if (highscores) {
        storeHighscores(*highscores, *settings, timer ? timer->countdown() : timed != 0);
    }
    const char* section = saveSection(timed != 0);
    if (quitToMenu != 0 || keep) {
        saveGameStatus();
    } else {
        // Clearing the flag is enough to drop the saved game: the slot keys may remain, as they
        // are not read without it.
        settings->SetFlag(section, kSavedKey, 0);
    }
    settings->SetInt(section, kPlayTimeKey, static_cast<std::int32_t>(playTime));
    settings->Save();
}

void GameGrid::storeForLater() {
    if (settings != nullptr) {
        writeStore(timed != 0 && inPlay());
    }
}

// Expects a filled grid, a store and the final itemKinds and bonusKinds. isBonus is set for stored
// bonus pieces but not cleared for others, which keep the value from before the call.
void GameGrid::restoreCells(const char* section) {
    char key[32];
    for (int col = 0; col < gridCols; ++col) {
        for (int row = 0; row < gridRows; ++row) {
            Cell& c = cell(col, row);
            std::snprintf(key, sizeof key, "P-ID-%d-%d", col, row);
            int item = settings->GetInt(section, key, randomRange(0, bonusKinds));
            std::snprintf(key, sizeof key, "P-BONUS-%d-%d", col, row);
            const bool bonus = settings->GetFlag(section, key, 0) != 0;
            // A damaged file must not index outside the pictures: such values are
            // replaced, while everything a snapshot can hold is taken as written.
            if (bonus && (item < 0 || item >= bonusKinds)) {
                item = randomRange(0, bonusKinds);
            } else if (!bonus && (item < 0 || item >= itemKinds)) {
                item = randomRange(0, itemKinds);
            }
            c.item = static_cast<std::int8_t>(item);
            if (bonus) {
                c.isBonus = 1;
                c.bonusFrame = 0;
                if (bonusPicture && cellSize > 0) {
                    c.bonusFrames = static_cast<std::uint8_t>(bonusPicture->width() / cellSize);
                }
            }
            std::snprintf(key, sizeof key, "P-FLOOR-%d-%d", col, row);
            if (settings->GetFlag(section, key, 0) != 0 && floor) {
                floor->removeTile(col, row);
            }
        }
    }
}

// Must be defined where the widget classes are complete, since destroying the unique_ptr members
// needs their full types.
GameGrid::~GameGrid() {
    teardown();
}

void GameGrid::teardown() {
    if (settings != nullptr) {
        // Passing false means the game is kept only if the player left through the menu. This has
        // to precede the resets, because writeStore reads the timer, points, combo bar, floor and
        // cells.
        writeStore(false);
    }
    // Released in this order: the sound bank goes after every widget that plays through it.
    itemStrip.reset();
    bonusPicture.reset();
    markerPicture.reset();
    hintPicture.reset();
    backgroundPicture.reset();
    backMenuPicture.reset();
    speakerButton.picture.reset();
    backButton.picture.reset();
    // Goes before the highscores, to which it was given a plain pointer.
    nameEntry.reset();
    highscores.reset();
    timer.reset();
    fader.reset();
    sea.reset();
    explosions.reset();
    points.reset();
    particles.reset();
    endPanel.reset();
    comboBar.reset();
    rings.reset();
    coins.reset();
    levelBoard.reset();
    sounds.reset();
    // The slots are emptied before cellStore frees the cells they point to.
    cells.clear();
    cellStore.clear();
    floor.reset();
}

}  // namespace zindara
