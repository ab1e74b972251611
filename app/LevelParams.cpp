// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/LevelParams.h"

#include <algorithm>

namespace zindara {

// Sets the difficulty of the opening board and derives each later one from the board just
// finished. A practice game starts with maxTime 0, and an untimed board hands that 0 on.
LevelParams firstLevel(bool practice) {
    if (practice) {
        return LevelParams{30, 0, 50, 0, 1};
    }
    return LevelParams{60, 3000, 50, 0, 1};
}

LevelParams nextLevel(std::uint8_t incSteps, std::uint16_t level, std::uint16_t comboMax,
                      std::uint32_t finalPoints, bool timed, std::uint32_t maxTime) {
    LevelParams next{};
    next.incSteps = static_cast<std::uint8_t>(std::max(2, incSteps - 3));
    // Signed 64-bit arithmetic lets an allowance below 150 go negative and land on the floor of
    // 300; unsigned subtraction would wrap to a huge value. Normally 3000 becomes 2850.
    next.maxTime = timed ? static_cast<std::uint32_t>(
                               std::max<long long>(300, static_cast<long long>(maxTime) - 150))
                         : 0;
    next.comboMax = static_cast<std::uint16_t>(comboMax + 10);
    next.totalPoints = finalPoints;
    next.level = static_cast<std::uint16_t>(level + 1);
    return next;
}

}  // namespace zindara
