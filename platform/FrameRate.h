// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace zindara {

// Everything in the game counts in frames of this loop: the desktop's pacer, the browser's
// animation frames and every count of the board (a second of play time is this many frames).
inline constexpr std::uint16_t kFramesPerSecond = 30;

// A frame's interval, rounded down; the desktop's pacer spreads the remainder over each second.
inline constexpr std::uint32_t kFrameIntervalMs = 1000 / kFramesPerSecond;

}  // namespace zindara
