// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace zindara {

class Clock;

constexpr int kRandMax = 32767;

// The classic linear congruential pair with the range 0 to 32767 that the game's arithmetic
// was made for; the C library's own generator has a different range and must not be used.
void gameSrand(unsigned int seed);
int gameRand();

// The clock that randomRange mixes into its seed; null reads as 0.
void setRandomClock(Clock* clock);

// The program's one random function: reseeds from the clock and the generator, then returns a
// value from lo to hi - 1 (lo when the range is empty).
int randomRange(int lo, int hi);

}  // namespace zindara
