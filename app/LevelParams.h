// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "board/GridParams.h"

namespace zindara {

// First level of a new game.
LevelParams firstLevel(bool practice);

// The board that follows a completed one. maxTime is the allowance the finished board was built
// with, not what it earned during play.
LevelParams nextLevel(std::uint8_t incSteps, std::uint16_t level, std::uint16_t comboMax,
                      std::uint32_t finalPoints, bool timed, std::uint32_t maxTime);

}  // namespace zindara
