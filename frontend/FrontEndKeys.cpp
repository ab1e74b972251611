// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard on the front end. Every key ends in a tap on the place it names, through the
// same handlers as the stylus, so a key can do nothing a tap could not.
#include <algorithm>

#include "frontend/FrontEnd.h"
#include "platform/FocusFrame.h"
#include "platform/Game.h"
#include "platform/Keys.h"

namespace zindara {

namespace {

// The dialog's answers and a place that no target claims.
constexpr int kNewX = 85;
constexpr int kNewY = 105;
constexpr int kLoadX = 148;
constexpr int kLoadY = 106;
constexpr int kNowhereX = 0;
constexpr int kNowhereY = 0;

// The help page's scroll arrows.
constexpr int kArrowX = 222;
constexpr int kArrowUpY = 36;
constexpr int kArrowDownY = 287;

constexpr Rect kChestArea{191, 285, 235, 319};
constexpr int kCornerLength = 8;

int centre(int low, int high) {
    return (low + high) / 2;
}

}  // namespace

std::vector<FrontEnd::FocusTarget> FrontEnd::focusTargets() const {
    std::vector<FocusTarget> targets;
    for (const MenuButton& b : buttons_->buttons()) {
        if (b.visible && b.hitLeft <= b.hitRight) {
            // The part on the screen: a caption may reach past its right edge.
            const int right = std::min(b.hitRight, kScreenWidth - 1);
            targets.push_back({b.id, Rect{b.hitLeft, b.hitTop, right + 1, b.hitBottom + 1}});
        }
    }
    if (chestShown && chestButton_) {
        targets.push_back({kFocusChest, kChestArea});
    }
    std::sort(targets.begin(), targets.end(), [](const FocusTarget& a, const FocusTarget& b) {
        return a.area.top != b.area.top ? a.area.top < b.area.top : a.area.left < b.area.left;
    });
    return targets;
}

// Whenever the buttons on show change, the highlight goes back to the topmost of them.
void FrontEnd::refreshFocus() {
    const std::vector<FocusTarget> targets = focusTargets();
    std::uint32_t signature = 0;
    for (const FocusTarget& t : targets) {
        signature |= t.id == kFocusChest ? 1u << 31 : 1u << t.id;
    }
    if (signature != focusSignature_ || focus_ < 0) {
        focusSignature_ = signature;
        focus_ = targets.empty() ? -1 : targets.front().id;
    }
}

void FrontEnd::moveFocus(int step) {
    refreshFocus();
    const std::vector<FocusTarget> targets = focusTargets();
    if (targets.empty()) {
        return;
    }
    // The first key only shows where the highlight is.
    if (!focusShown_) {
        focusShown_ = true;
        return;
    }
    int index = 0;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (targets[i].id == focus_) {
            index = static_cast<int>(i);
        }
    }
    index = std::clamp(index + step, 0, static_cast<int>(targets.size()) - 1);
    focus_ = targets[static_cast<std::size_t>(index)].id;
}

void FrontEnd::tapTarget(int id) {
    for (const FocusTarget& t : focusTargets()) {
        if (t.id == id) {
            const int x = centre(t.area.left, t.area.right - 1);
            const int y = centre(t.area.top, t.area.bottom - 1);
            tapDown(x, y);
            tapUp(x, y);
            return;
        }
    }
}

void FrontEnd::keyDown(int key) {
    if (key == kKeyNone || inputLocked) {
        return;
    }
    const auto tapAt = [this](int x, int y) {
        tapDown(x, y);
        tapUp(x, y);
    };
    const bool answer = key == kKeyReturn || key == kKeySpace || key == kKeyMenu;
    // The opening is skipped by any key; the chest's panel and the credits close on any answer.
    if (tick < firstTick(Phase::kOpeningEnd)) {
        tapAt(kNowhereX, kNowhereY);
        return;
    }
    if (chestPanelShown || within(Phase::kCredits, tick)) {
        if (answer || key == kKeyEscape) {
            tapAt(kNowhereX, kNowhereY);
        }
        return;
    }
    if (within(Phase::kDialog, tick)) {
        if (key == 'n') {
            tapAt(kNewX, kNewY);
        } else if (key == 'l' || answer) {
            tapAt(kLoadX, kLoadY);
        } else if (key == kKeyEscape) {
            tapAt(kNowhereX, kNowhereY);  // a tap beside the dialog closes it
        }
        return;
    }
    const bool helpShown = help_ && arrows_ && tick >= firstTick(Phase::kHelpBuilt) &&
                           tick < firstTick(Phase::kHelpLeave);
    if (helpShown && (key == kKeyUp || key == kKeyDown)) {
        scrollKeyHeld_ = true;
        scrollKeyX_ = kArrowX;
        scrollKeyY_ = key == kKeyUp ? kArrowUpY : kArrowDownY;
        tapDown(scrollKeyX_, scrollKeyY_);
        return;
    }
    switch (key) {
        case kKeyUp:
        case kKeyLeft:
            moveFocus(-1);
            break;
        case kKeyDown:
        case kKeyRight:
            moveFocus(1);
            break;
        case kKeyReturn:
        case kKeySpace:
        case kKeyMenu:
            refreshFocus();
            if (focus_ >= 0) {
                focusShown_ = true;
                tapTarget(focus_);
            }
            break;
        case kKeyEscape: {
            // Back from a sub-screen through its MENU button; on the menu or the title, QUIT.
            const MenuButton* highscoresMenu = buttons_->find(7);
            const MenuButton* helpMenu = buttons_->find(9);
            const MenuButton* quit = buttons_->find(6);
            const MenuButton* title = buttons_->find(0);
            if (highscoresMenu && highscoresMenu->visible) {
                tapTarget(7);
            } else if (helpMenu && helpMenu->visible) {
                tapTarget(9);
            } else if (quit && quit->visible) {
                tapTarget(6);
            } else if (title && title->visible) {
                onButtonClick(6);
            }
            break;
        }
        default:
            break;
    }
}

void FrontEnd::keyUp(int key) {
    if (scrollKeyHeld_ && (key == kKeyUp || key == kKeyDown)) {
        scrollKeyHeld_ = false;
        tapUp(scrollKeyX_, scrollKeyY_);
    }
}

void FrontEnd::drawFocus(Rasterizer& r) {
    refreshFocus();
    if (!focusShown_ || inputLocked || tick < firstTick(Phase::kOpeningEnd)) {
        return;
    }
    for (const FocusTarget& t : focusTargets()) {
        if (t.id == focus_) {
            const Rect around{t.area.left - 3, t.area.top - 3, t.area.right + 3, t.area.bottom + 3};
            drawFocusFrame(r, around, kCornerLength);
        }
    }
}

}  // namespace zindara
