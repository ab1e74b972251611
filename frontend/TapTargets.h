// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include "frontend/Timeline.h"

namespace zindara {

// A place on the front end that a tap acts on, with its edges included. The menu buttons take
// theirs from their pictures (MenuButtonSet); the others are fixed here. A key taps a target at
// its centre, through the same stylus handling, so a key and a tap can never disagree.
struct TapArea {
    int left;
    int top;
    int right;
    int bottom;

    constexpr bool contains(int x, int y) const {
        return x >= left && x <= right && y >= top && y <= bottom;
    }
    constexpr int centreX() const { return (left + right) / 2; }
    constexpr int centreY() const { return (top + bottom) / 2; }
};

// Target ids: the buttons' ids (ButtonId), then the fixed places.
enum TargetId : int {
    kChestTarget = 10,
    kNewAnswer = 11,   // the continue dialog's NEW
    kLoadAnswer = 12,  // and LOAD
    kScrollUpArrow = 13,
    kScrollDownArrow = 14,
};

// What a tap on a fixed place does, once the stylus handling has reached it.
enum class TapAction {
    kHoldScrollUp,
    kHoldScrollDown,
    kPressChest,  // opens the panel when released on it
    kStartNewGame,
    kLoadGame,
};

struct FixedTarget {
    TargetId id;
    TapArea area;
    TapAction action;
    // Walked by the arrow keys; the help arrows are held by Up and Down instead.
    bool walked;
};

inline constexpr std::array<FixedTarget, 5> kFixedTargets = {{
    {kChestTarget, {191, 285, 234, 318}, TapAction::kPressChest, true},
    {kNewAnswer, {63, 99, 108, 112}, TapAction::kStartNewGame, true},
    {kLoadAnswer, {121, 99, 175, 113}, TapAction::kLoadGame, true},
    {kScrollUpArrow, {213, 16, 232, 56}, TapAction::kHoldScrollUp, false},
    {kScrollDownArrow, {213, 267, 232, 307}, TapAction::kHoldScrollDown, false},
}};

constexpr const FixedTarget& fixedTarget(TargetId id) {
    for (const FixedTarget& t : kFixedTargets) {
        if (t.id == id) {
            return t;
        }
    }
    return kFixedTargets[0];
}

// A point that no target claims and no seagull can cover: where a key taps "anywhere".
inline constexpr int kNowhereX = -1000;
inline constexpr int kNowhereY = -1000;

}  // namespace zindara
