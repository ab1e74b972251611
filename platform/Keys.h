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

constexpr bool isLetterKey(int key) {
    return key >= 'a' && key <= 'z';
}

}  // namespace zindara
