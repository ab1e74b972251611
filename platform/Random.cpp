// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Random.h"

#include <cstdint>

#include "platform/Clock.h"

namespace zindara {

namespace {
// The shared random function's state: the generator and the clock its seed is mixed from.
std::uint32_t randState = 1;
Clock* randClock = nullptr;
}  // namespace

void gameSrand(unsigned int seed) {
    randState = seed;
}

int gameRand() {
    randState = randState * 214013u + 2531011u;
    return static_cast<int>((randState >> 16) & 0x7FFF);
}

void setRandomClock(Clock* clock) {
    randClock = clock;
}

int randomRange(int lo, int hi) {
    const std::uint32_t ms = randClock != nullptr ? randClock->millis() : 0;
    // 32-bit signed arithmetic whose product wraps: computed unsigned, where wrapping is defined.
    const std::uint32_t product = static_cast<std::uint32_t>(gameRand()) * 1000000u;
    const auto scaled = static_cast<std::int32_t>(product) / kRandMax;
    gameSrand(ms + static_cast<std::uint32_t>(scaled) + 1u);
    const long long value =
        lo + static_cast<long long>(gameRand()) * (static_cast<long long>(hi) - lo) / kRandMax;
    if (value < lo || value >= hi) {
        return lo;
    }
    return static_cast<int>(value);
}

}  // namespace zindara
