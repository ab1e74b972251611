// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdlib>

#include "board/EndPanel.h"
#include "board/GameGrid.h"
#include "board/GameTimer.h"
#include "board/NameEntry.h"
#include "board/PointsDisplay.h"
#include "board/ScreenFader.h"
#include "settings/SettingsFile.h"
#include "sound/SoundBank.h"

namespace zindara {

namespace {
constexpr std::uint32_t kSpreadMask = 0x07E0F81Fu;
inline std::uint32_t spread(Pixel p) {
    return (p | (static_cast<std::uint32_t>(p) << 16)) & kSpreadMask;
}
inline Pixel fold(std::uint32_t w) {
    w &= kSpreadMask;
    return static_cast<Pixel>(w | (w >> 16));
}
}  // namespace

Pixel GameGrid::shade(Pixel source) {
    const std::uint32_t f = static_cast<std::uint32_t>(amount >> 3) & 31u;
    const std::uint32_t s = spread(source);
    const std::uint32_t c = spread(colour);
    return fold((s * (32u - f) + c * f) >> 5);
}

void GameGrid::updateGlow() {
    if (glowLevel > 230) {
        rising = 0;
    } else if (glowLevel < 20) {
        rising = 1;
    }
    glowLevel = static_cast<std::int16_t>(glowLevel + (rising != 0 ? 20 : -20));
    colour = 0xFFFF;
    amount = glowLevel;
}

void GameGrid::stylusDown(int x, int y) {
    // A tap hides the keyboard cursor; the next key shows it where the tap was.
    cursorShown = 0;
    if (cellSize > 0 && x >= gridX && y >= gridY) {
        const int col = (x - gridX) / cellSize;
        const int row = (y - gridY) / cellSize;
        if (inGrid(col, row)) {
            cursorCol = static_cast<std::int16_t>(col);
            cursorRow = static_cast<std::int16_t>(row);
        }
    }
    press(x, y);
}

void GameGrid::press(int x, int y) {
    if (paused == 0 && BackMenuState == 1) {
        tapBackMenu(x, y);
        return;
    }
    if (nameEntry && nameEntry->active()) {
        nameEntry->tapNameEntry(x, y);
        return;
    }
    if (endPanel) {
        endPanel->tapPanel();
    }
    tapSpeakerButton(x, y);
    tapBackButton(x, y);

    const int size = cellSize;
    if (inputEnabled == 0 || size <= 0 || x < gridX || x > gridX + size * gridCols || y < gridY ||
        y > gridY + size * gridRows) {
        return;
    }
    const int col = (x - gridX) / size;
    const int row = (y - gridY) / size;
    if (inGrid(col, row)) {
        tapCell(col, row);
    }
}

void GameGrid::stylusUp() {
    speakerButton.inset = 0;
    backButton.inset = 0;
}

void GameGrid::tapCell(int col, int row) {
    if (shuffling != 0) {
        return;
    }
    const auto busy = [](const Cell& c) {
        return c.falling != 0 || c.explodeStep > 0 || c.swapState > 0;
    };
    for (int r = 0; r < gridRows; ++r) {
        if (busy(cell(col, r))) {
            return;
        }
    }
    for (int c = 0; c < gridCols; ++c) {
        if (busy(cell(c, row))) {
            return;
        }
    }
    playEffect(SoundEffect::Select);

    int sc = -1;
    int sr = -1;
    for (int c = 0; c < gridCols; ++c) {
        for (int r = 0; r < gridRows; ++r) {
            if (cell(c, r).selected != 0 && cell(c, r).swapState == 0) {
                sc = c;
                sr = r;
                break;
            }
        }
    }
    Cell& tapped = cell(col, row);
    if (sc < 0) {
        tapped.selected = 1;
    } else if (sc == col && sr == row) {
        tapped.selected = 0;
    } else if (std::abs(sc - col) + std::abs(sr - row) == 1) {
        Cell& other = cell(sc, sr);
        tapped.selected = 1;
        tapped.swapState = 1;
        other.swapState = 1;
        tapped.partner = &other;
        other.partner = &tapped;
        if (points) {
            points->chainCounter = 0;
        }
        playEffect(SoundEffect::Swap);
    } else {
        cell(sc, sr).selected = 0;
        tapped.selected = 1;
    }
}

void GameGrid::swapStep(Cell& c, int col, int row, int speed) {
    if ((c.swapState != 1 && c.swapState != 3) || c.partner == nullptr) {
        return;
    }
    Cell& p = *c.partner;
    const int tx = gridX + cellSize * col;
    const int ty = gridY + cellSize * row;
    for (int step = 0; step < speed; ++step) {
        if (p.x != tx) {
            p.x = static_cast<std::int16_t>(p.x + (p.x < tx ? 1 : -1));
        } else if (p.y != ty) {
            p.y = static_cast<std::int16_t>(p.y + (p.y < ty ? 1 : -1));
        } else {
            // The pair changes slots together: a cell that a burst below has shifted may
            // reach its place later than its partner, and the partner waits for it.
            int pc = -1;
            int pr = -1;
            const bool paired = slotOf(p, pc, pr);
            if (paired && (c.x != gridX + cellSize * pc || c.y != gridY + cellSize * pr)) {
                return;
            }
            if (c.swapState == 1) {
                c.swapState = 2;
                cells[col][row] = &p;
                p.partner = &c;
                if (paired) {
                    cells[pc][pr] = &c;
                    p.swapState = 2;
                }
            } else {
                c.swapState = 0;
                c.selected = 0;
                cells[col][row] = &p;
                c.partner = nullptr;
                if (paired) {
                    cells[pc][pr] = &c;
                    p.swapState = 0;
                    p.selected = 0;
                    p.partner = nullptr;
                }
            }
            return;
        }
    }
}

bool GameGrid::slotOf(const Cell& target, int& col, int& row) const {
    for (int c = 0; c < gridCols; ++c) {
        for (int r = 0; r < gridRows; ++r) {
            if (cells[c][r] == &target) {
                col = c;
                row = r;
                return true;
            }
        }
    }
    return false;
}

void GameGrid::setSoundEnabled(bool on) {
    soundOn = on ? 1 : 0;
    if (sounds) {
        sounds->enabled = soundOn;
        if (on) {
            sounds->resumeMusic();
        } else {
            sounds->pauseMusic();
        }
    }
}

bool GameGrid::tapSpeakerButton(int x, int y) {
    const BoardButton& b = speakerButton;
    if (!b.picture || !(x > b.x && x < b.x + b.frameWidth) ||
        !(y > b.y && y < b.y + b.picture->height())) {
        return false;
    }
    return toggleSound();
}

bool GameGrid::toggleSound() {
    if (!speakerButton.picture || BackMenuState != 0) {
        return false;
    }
    playEffect(SoundEffect::Knock);
    const bool on = soundOn == 0;
    if (settings != nullptr) {
        settings->Load();
        settings->SetFlag("options", "soundenabled", on ? 1 : 0);
        settings->Save();
    }
    setSoundEnabled(on);
    speakerButton.inset = 2;
    return true;
}

bool GameGrid::tapBackButton(int x, int y) {
    const BoardButton& b = backButton;
    if (!b.picture || !(x > b.x && x < b.x + b.frameWidth) ||
        !(y > b.y && y < b.y + b.picture->height())) {
        return false;
    }
    return openBackMenu();
}

bool GameGrid::canOpenBackMenu() const {
    // Without its overlay the menu could never be answered, and the timer would stand for good.
    return backButton.picture && backMenuPicture && paused == 0 && BackMenuState == 0;
}

bool GameGrid::openBackMenu() {
    if (!canOpenBackMenu()) {
        return false;
    }
    playEffect(SoundEffect::Knock);
    backButton.inset = 2;
    BackMenuState = 241;
    if (sounds) {
        sounds->setVolumes(20, 10);
    }
    return true;
}

void GameGrid::tapBackMenu(int x, int y) {
    if (x >= 77 && x <= 104 && y >= 145 && y <= 158) {
        answerBackMenu(true);
    } else if (x >= 145 && x <= 170 && y >= 146 && y <= 158) {
        answerBackMenu(false);
    }
}

void GameGrid::answerBackMenu(bool yes) {
    if (paused != 0 || BackMenuState != 1) {
        return;
    }
    if (yes) {
        playEffect(SoundEffect::Chain1);
        levelComplete = 0;
        quitToMenu = 1;
        paused = 1;
        if (timer) {
            timer->running = 0;
        }
        if (fader) {
            fader->startFade(40);
        }
    } else {
        BackMenuState = -240;
        if (sounds) {
            sounds->setVolumes(64, 25);
        }
        playEffect(SoundEffect::Chain1);
    }
}

void GameGrid::drawButton(Rasterizer& r, const BoardButton& b, int frame) {
    if (!b.picture) {
        return;
    }
    const Rect src{b.frameWidth * frame, 0, b.frameWidth * (frame + 1), b.picture->height()};
    const Rect dest{b.x + b.inset, b.y + b.inset, b.x - b.inset + b.frameWidth,
                    b.y - b.inset + b.picture->height()};
    r.blitStretched(dest, *b.picture, &src);
}

void GameGrid::drawSpeakerButton(Rasterizer& r) {
    BoardButton& b = speakerButton;
    if (soundOn != 0) {
        if (++b.delayCounter >= b.frameDelay) {
            b.delayCounter = 0;
            if (++b.frame >= b.lastFrame - 1) {
                b.frame = 0;
            }
        }
        drawButton(r, b, b.frame);
    } else {
        drawButton(r, b, b.lastFrame);
    }
}

void GameGrid::drawBackButton(Rasterizer& r) {
    drawButton(r, backButton, 0);
}

void GameGrid::drawBackMenu(Rasterizer& r) {
    if (!backMenuPicture || BackMenuState == 0) {
        return;
    }
    // The veil darkens the board while the menu opens and lightens again while it closes; the
    // bottom panel stays clear.
    const int veil =
        BackMenuState > 0 ? 255 - (BackMenuState & 255) : std::abs(BackMenuState) & 255;
    r.setBlending(veil);
    r.fillRect(Rect{0, 0, 240, 234}, kBlack);
    r.setBlending(255);
    if (BackMenuState > 0) {
        if (BackMenuState > 1) {
            BackMenuState = static_cast<std::int16_t>(BackMenuState - 40);
        }
        r.blit(50, 50, *backMenuPicture);
    } else if (BackMenuState < -1) {
        BackMenuState = static_cast<std::int16_t>(BackMenuState + 40);
    } else {
        BackMenuState = 0;
    }
}

}  // namespace zindara
