// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace zindara {

// The keys the game understands, the same on every platform. Each platform maps its own key and
// button codes onto these before calling Game::onKeyDown/onKeyUp; any other key arrives as
// kKeyNone and means nothing to the game. Letters arrive lower case, 'a' to 'z'.
enum Key : int {
    kKeyNone = 0,
    kKeyBackspace = 8,
    kKeyReturn = 13,
    kKeyEscape = 27,
    kKeySpace = 32,
    kKeyLeft = 0x100,
    kKeyRight,
    kKeyUp,
    kKeyDown,
    // A gamepad's Start button: opens the back menu on a board, like the back sign's tap.
    kKeyMenu,
};

// A gamepad's buttons, named as on the common layout. The stick arrives as the D-pad's directions.
enum class PadButton { kA, kB, kStart, kUp, kDown, kLeft, kRight };

// A button stands for a key, so a pad drives the same handlers as the keyboard.
constexpr int keyForPadButton(PadButton button) {
    switch (button) {
        case PadButton::kA:
            return kKeyReturn;
        case PadButton::kB:
            return kKeyEscape;
        case PadButton::kStart:
            return kKeyMenu;
        case PadButton::kUp:
            return kKeyUp;
        case PadButton::kDown:
            return kKeyDown;
        case PadButton::kLeft:
            return kKeyLeft;
        case PadButton::kRight:
            return kKeyRight;
    }
    return kKeyNone;
}

// Only a held direction repeats: a held Return must not select and deselect a cell again and again.
constexpr bool isDirectionKey(int key) {
    return key >= kKeyLeft && key <= kKeyDown;
}

constexpr bool isLetterKey(int key) {
    return key >= 'a' && key <= 'z';
}

}  // namespace zindara
