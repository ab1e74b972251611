// SPDX-License-Identifier: GPL-3.0-or-later
// The back-to-menu sign: opening and closing it, its answers by tap and by key, and its drawing.
#include "board/BackMenu.h"

#include <cstdlib>

#include "board/GameGrid.h"
#include "board/GameTimer.h"
#include "board/ScreenFader.h"
#include "platform/FocusFrame.h"
#include "platform/Keys.h"
#include "sound/SoundBank.h"

namespace zindara {

namespace {
constexpr int kSignX = 50;
constexpr int kSignY = 50;
// The veil covers the board and the upper screen, not the bottom panel with the buttons.
constexpr Rect kVeil{0, 0, 240, 234};
constexpr int kOpenState = 1;
constexpr int kOpeningState = 241;
constexpr int kClosingState = -240;
constexpr int kStateStep = 40;
// The highlight stands this far outside an answer's plate.
constexpr int kHighlightMargin = 3;

struct AnswerPlace {
    Rect tap;    // where the answer takes a tap
    Rect plate;  // its plate in the sign's picture, on the screen
};
constexpr AnswerPlace kAnswerPlaces[] = {
    {Rect{77, 145, 105, 159}, Rect{73, 141, 109, 162}},    // YES
    {Rect{145, 146, 171, 159}, Rect{141, 141, 175, 162}},  // NO
};
const AnswerPlace& placeOf(BackMenuAnswer answer) {
    return kAnswerPlaces[answer == BackMenuAnswer::Yes ? 0 : 1];
}
}  // namespace

Rect backMenuAnswerArea(BackMenuAnswer answer) {
    return placeOf(answer).tap;
}

std::optional<BackMenuAnswer> backMenuAnswerAt(int x, int y) {
    for (const BackMenuAnswer answer : {BackMenuAnswer::Yes, BackMenuAnswer::No}) {
        const Rect a = backMenuAnswerArea(answer);
        if (x >= a.left && x < a.right && y >= a.top && y < a.bottom) {
            return answer;
        }
    }
    return std::nullopt;
}

bool GameGrid::canOpenBackMenu() const {
    // Without its overlay the menu could never be answered, and the timer would stand for good.
    return backButton.picture && backMenuPicture && paused == 0 && BackMenuState == 0;
}

bool GameGrid::openBackMenu(bool byKey) {
    if (!canOpenBackMenu()) {
        return false;
    }
    playEffect(SoundEffect::Knock);
    backButton.inset = 2;
    BackMenuState = kOpeningState;
    backMenuHighlight = BackMenuHighlight{BackMenuAnswer::Yes, static_cast<std::uint8_t>(byKey)};
    if (sounds) {
        sounds->setVolumes(kBackMenuVolumes);
    }
    return true;
}

bool GameGrid::backMenuOpen() const {
    return paused == 0 && BackMenuState == kOpenState;
}

void GameGrid::tapBackMenu(int x, int y) {
    if (const auto answer = backMenuAnswerAt(x, y)) {
        answerBackMenu(*answer);
    }
}

void GameGrid::backMenuKey(int key) {
    // The answers stand side by side, so either pair of arrows moves between them.
    switch (key) {
        case kKeyLeft:
        case kKeyUp:
            backMenuHighlight = BackMenuHighlight{BackMenuAnswer::Yes, 1};
            break;
        case kKeyRight:
        case kKeyDown:
            backMenuHighlight = BackMenuHighlight{BackMenuAnswer::No, 1};
            break;
        case kKeyReturn:
        case kKeySpace:
            answerBackMenu(backMenuHighlight.answer);
            break;
        case 'y':
            answerBackMenu(BackMenuAnswer::Yes);
            break;
        case kKeyEscape:
        case kKeyMenu:
        case 'n':
            answerBackMenu(BackMenuAnswer::No);
            break;
        default:
            break;
    }
}

void GameGrid::answerBackMenu(BackMenuAnswer answer) {
    if (!backMenuOpen()) {
        return;
    }
    if (answer == BackMenuAnswer::Yes) {
        playEffect(SoundEffect::Chain1);
        levelComplete = 0;
        quitToMenu = 1;
        paused = 1;
        if (timer) {
            timer->running = 0;
        }
        if (fader) {
            fader->startFade(kCloseTileSize);
        }
    } else {
        BackMenuState = kClosingState;
        if (sounds) {
            sounds->setVolumes(kPlayVolumes);
        }
        playEffect(SoundEffect::Chain1);
    }
}

void GameGrid::drawBackMenu(Rasterizer& r) {
    if (!backMenuPicture || BackMenuState == 0) {
        return;
    }
    // The veil darkens the board while the menu opens and lightens again while it closes.
    const int veil =
        BackMenuState > 0 ? 255 - (BackMenuState & 255) : std::abs(BackMenuState) & 255;
    r.setBlending(veil);
    r.fillRect(kVeil, kBlack);
    r.setBlending(255);
    if (BackMenuState > 0) {
        if (BackMenuState > kOpenState) {
            BackMenuState = static_cast<std::int16_t>(BackMenuState - kStateStep);
        }
        r.blit(kSignX, kSignY, *backMenuPicture);
        // Once answered, the sign stays while the screen fades, without the mark.
        if (backMenuHighlight.shown != 0 && paused == 0) {
            const Rect a = placeOf(backMenuHighlight.answer).plate;
            drawFocusFrame(r,
                           Rect{a.left - kHighlightMargin, a.top - kHighlightMargin,
                                a.right + kHighlightMargin, a.bottom + kHighlightMargin},
                           kFocusCornerLength);
        }
    } else if (BackMenuState < -1) {
        BackMenuState = static_cast<std::int16_t>(BackMenuState + kStateStep);
    } else {
        BackMenuState = 0;
    }
}

void GameGrid::coverForPause(Rasterizer& r) {
    if (!inPlay()) {
        return;  // an ended board shows nothing to study
    }
    if (canOpenBackMenu()) {
        // Whoever was playing by keys finds the highlight on the sign, as a key would show it.
        backMenuHighlight = BackMenuHighlight{BackMenuAnswer::Yes, cursorShown};
    }
    if (canOpenBackMenu() || (BackMenuState != 0 && backMenuPicture)) {
        // Open at once, without the button's sound: no frame runs to lower the veil.
        BackMenuState = kOpenState;
        if (sounds) {
            sounds->setVolumes(kBackMenuVolumes);
        }
    }
    if (BackMenuState == kOpenState) {
        drawBackMenu(r);
    } else {
        // No sign to show: a plain cover, and the board comes back with the next frame.
        r.fillRect(Rect{0, 0, screenWidth, screenHeight}, kBlack);
    }
}

}  // namespace zindara
