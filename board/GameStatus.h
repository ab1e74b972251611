// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace zindara {

// The section that holds a mode's stored game and its play time: the board writes it, the shell
// and the front end reset and read two of its keys.
const char* saveSection(bool timed);

// Set while the section holds a game to continue.
inline constexpr const char* kSavedKey = "SAVED";
// Seconds of play, carried from board to board through a game.
inline constexpr const char* kPlayTimeKey = "PLAYTIME";

}  // namespace zindara
