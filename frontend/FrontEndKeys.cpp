// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard on the front end. Every key ends in a tap on a target of tapTargets(), or on a
// place no target claims, through the same handlers as the stylus, so a key can do nothing a
// tap could not.
#include <algorithm>

#include "frontend/FrontEnd.h"
#include "platform/FocusFrame.h"
#include "platform/Game.h"
#include "platform/Keys.h"

namespace zindara {

namespace {

constexpr int kCornerLength = 8;
constexpr int kFocusMargin = 3;

bool isAnswerKey(int key) {
    return key == kKeyReturn || key == kKeySpace || key == kKeyMenu;
}

}  // namespace

std::vector<FrontEnd::TapTarget> FrontEnd::tapTargets() const {
    std::vector<TapTarget> targets;
    // Nothing acts on a tap during the transitions, and under the chest's panel a tap only
    // closes it.
    if (inputLocked || !hearsTaps(tick) || chestPanelShown) {
        return targets;
    }
    const bool dialog = within(Phase::kDialog, tick);
    const auto addFixed = [&targets](TargetId id, bool walked) {
        const FixedTarget& t = fixedTarget(id);
        targets.push_back({t.id, t.area, t.walked && walked});
    };
    if (arrows_ && help_ && tick < firstTick(Phase::kHelpLeave)) {
        addFixed(kScrollUpArrow, true);
        addFixed(kScrollDownArrow, true);
    }
    if (chestShown && chestButton_) {
        addFixed(kChestTarget, !dialog);  // it takes a tap beside the dialog, but is not its answer
    }
    if (dialog) {
        // The buttons stay drawn under the dialog, but a tap there only closes it.
        addFixed(kNewAnswer, true);
        addFixed(kLoadAnswer, true);
    } else {
        for (const MenuButton& b : buttons_->buttons()) {
            if (b.visible && b.hitLeft <= b.hitRight) {
                // The part on the screen: a caption may reach past its right edge.
                const int right = std::min(b.hitRight, kScreenWidth - 1);
                targets.push_back({b.id, TapArea{b.hitLeft, b.hitTop, right, b.hitBottom}, true});
            }
        }
    }
    // Rows from the top: a target whose band overlaps the row's first one stands in that row.
    std::sort(targets.begin(), targets.end(), [](const TapTarget& a, const TapTarget& b) {
        return a.area.top != b.area.top ? a.area.top < b.area.top : a.area.left < b.area.left;
    });
    for (std::size_t row = 0; row < targets.size();) {
        std::size_t end = row + 1;
        while (end < targets.size() && targets[end].area.top <= targets[row].area.bottom) {
            ++end;
        }
        std::sort(targets.begin() + static_cast<std::ptrdiff_t>(row),
                  targets.begin() + static_cast<std::ptrdiff_t>(end),
                  [](const TapTarget& a, const TapTarget& b) { return a.area.left < b.area.left; });
        row = end;
    }
    return targets;
}

std::vector<FrontEnd::TapTarget> FrontEnd::walkedTargets() const {
    std::vector<TapTarget> targets = tapTargets();
    std::erase_if(targets, [](const TapTarget& t) { return !t.walked; });
    return targets;
}

// Whenever the targets on show change, the highlight goes to the wanted one if it is there, else
// to the first.
void FrontEnd::refreshFocus() {
    const std::vector<TapTarget> targets = walkedTargets();
    std::uint32_t signature = 0;
    bool wantedThere = false;
    bool focusThere = false;
    for (const TapTarget& t : targets) {
        signature |= 1u << t.id;
        wantedThere = wantedThere || t.id == focusWanted_;
        focusThere = focusThere || t.id == focus_;
    }
    if (signature != focusSignature_ || !focusThere) {
        focusSignature_ = signature;
        focusHiddenByTap_ = false;  // a tap on another screen does not count here
        focus_ = targets.empty() ? -1 : wantedThere ? focusWanted_ : targets.front().id;
    }
}

void FrontEnd::moveFocus(int step) {
    refreshFocus();
    const std::vector<TapTarget> targets = walkedTargets();
    // A highlight hidden by a tap first shows where it is.
    if (targets.empty() || (!focusShown_ && focusHiddenByTap_)) {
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
    focusWanted_ = focus_;
}

// What a tap at (x, y) reaches first, in the order the stylus handling asks.
int FrontEnd::targetAt(const std::vector<TapTarget>& targets, int x, int y) const {
    for (const TargetId id :
         {kScrollUpArrow, kScrollDownArrow, kChestTarget, kNewAnswer, kLoadAnswer}) {
        for (const TapTarget& t : targets) {
            if (t.id == id && t.area.contains(x, y)) {
                return id;
            }
        }
    }
    for (const MenuButton& b : buttons_->buttons()) {
        if (b.visible && b.contains(x, y)) {
            return b.id;
        }
    }
    return -1;
}

// At the target's centre, or where another target laid over it leaves it uncovered.
void FrontEnd::tapTarget(int id) {
    const std::vector<TapTarget> targets = tapTargets();
    for (const TapTarget& t : targets) {
        if (t.id != id) {
            continue;
        }
        int x = t.area.centreX();
        int y = t.area.centreY();
        for (int py = t.area.top; py <= t.area.bottom && targetAt(targets, x, y) != id; ++py) {
            for (int px = t.area.left; px <= t.area.right; ++px) {
                if (targetAt(targets, px, py) == id) {
                    x = px;
                    y = py;
                    break;
                }
            }
        }
        tapDown(x, y);
        tapUp(x, y);
        return;
    }
}

void FrontEnd::tapNowhere() {
    tapDown(kNowhereX, kNowhereY);
    tapUp(kNowhereX, kNowhereY);
}

void FrontEnd::pressFocus() {
    refreshFocus();
    if (focus_ >= 0) {
        tapTarget(focus_);
    }
}

// Back from a sub-screen through its MENU; on the title the way to the menu. On the menu Esc
// never quits at once: it shows the highlight on QUIT, and QUIT then takes Enter or Esc again.
void FrontEnd::escape() {
    const auto shown = [this](int id) {
        const MenuButton* b = buttons_->find(id);
        return b != nullptr && b->visible != 0;
    };
    if (shown(kHighscoresMenuButton)) {
        tapTarget(kHighscoresMenuButton);
    } else if (shown(kHelpMenuButton)) {
        tapTarget(kHelpMenuButton);
    } else if (within(Phase::kMenu, tick) && shown(kQuitButton)) {
        refreshFocus();
        if (focusShown_ && focus_ == kQuitButton) {
            tapTarget(kQuitButton);
        } else {
            focus_ = kQuitButton;
            focusWanted_ = kQuitButton;
        }
    } else if (shown(kTitleMenuButton)) {
        tapTarget(kTitleMenuButton);
        focusWanted_ = kQuitButton;
    }
}

void FrontEnd::keyDown(int key) {
    if (key == kKeyNone || inputLocked) {
        return;
    }
    const bool answer = isAnswerKey(key);
    const bool arrow = key == kKeyUp || key == kKeyDown || key == kKeyLeft || key == kKeyRight;
    const int step = key == kKeyUp || key == kKeyLeft ? -1 : 1;
    bool used = true;
    if (tick < firstTick(Phase::kOpeningEnd)) {
        tapNowhere();  // any key skips the opening
    } else if (chestPanelShown || within(Phase::kCredits, tick)) {
        used = answer || key == kKeyEscape;
        if (used) {
            tapNowhere();  // any tap closes them
        }
    } else if (within(Phase::kDialog, tick)) {
        if (key == 'n') {
            tapTarget(kNewAnswer);
        } else if (key == 'l') {
            tapTarget(kLoadAnswer);
        } else if (arrow) {
            moveFocus(step);
        } else if (answer) {
            pressFocus();
        } else if (key == kKeyEscape) {
            tapNowhere();  // a tap beside the dialog closes it
        } else {
            used = false;
        }
    } else if ((key == kKeyUp || key == kKeyDown) && arrows_) {
        const TargetId arrowId = key == kKeyUp ? kScrollUpArrow : kScrollDownArrow;
        const std::vector<TapTarget> targets = tapTargets();
        used = std::any_of(targets.begin(), targets.end(),
                           [arrowId](const TapTarget& t) { return t.id == arrowId; });
        if (used) {
            scrollKeyHeld_ = true;
            scrollKeyX_ = fixedTarget(arrowId).area.centreX();
            scrollKeyY_ = fixedTarget(arrowId).area.centreY();
            tapDown(scrollKeyX_, scrollKeyY_);
        }
    } else if (arrow) {
        moveFocus(step);
    } else if (answer) {
        pressFocus();
    } else if (key == kKeyEscape) {
        escape();
    } else {
        used = false;
    }
    // A screen reached by a key shows its highlight at once.
    if (used) {
        focusShown_ = true;
        focusHiddenByTap_ = false;
    }
    refreshFocus();
}

void FrontEnd::keyUp(int key) {
    if (scrollKeyHeld_ && (key == kKeyUp || key == kKeyDown)) {
        scrollKeyHeld_ = false;
        tapUp(scrollKeyX_, scrollKeyY_);
    }
}

// The dialog's answers are highlighted above the dialog, everything else where the buttons are.
void FrontEnd::drawFocus(Rasterizer& r, bool dialogLayer) {
    if (within(Phase::kDialog, tick) != dialogLayer) {
        return;
    }
    refreshFocus();
    if (!focusShown_ || inputLocked || tick < firstTick(Phase::kOpeningEnd)) {
        return;
    }
    for (const TapTarget& t : walkedTargets()) {
        if (t.id == focus_) {
            // Kept on the screen, so a target at its edge shows all four corners.
            const Rect around{std::max(t.area.left - kFocusMargin, 0),
                              std::max(t.area.top - kFocusMargin, 0),
                              std::min(t.area.right + 1 + kFocusMargin, kScreenWidth),
                              std::min(t.area.bottom + 1 + kFocusMargin, kScreenHeight)};
            drawFocusFrame(r, around, kCornerLength);
        }
    }
}

}  // namespace zindara
