// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace zindara {

// The board's numbered effects. The numbers are the bank's interface (logs show them), so they
// stay as they are; 9 and 18 to 22 are not used.
enum class SoundEffect : std::int32_t {
    Swap = 1,       // an exchange starts; the name entry's letter steps forward
    SwapBack = 2,   // an exchange is undone; the letter steps back
    Vanish = 3,     // a cell vanishes during a shuffle
    Knock = 4,      // a falling cell lands; the speaker or back button is pressed
    Music = 5,      // starts the level music
    Blast = 6,      // a bonus run goes off; a level ends
    Explosion = 7,  // a cell explodes (one of five samples)
    Select = 8,     // a cell is tapped
    Chain1 = 10,    // a run at chain 1; an answer of the back menu; a letter is added
    Chain2 = 11,
    Chain3 = 12,
    Chain4 = 13,
    Chain5 = 14,      // chain 5 and above
    Pop = 15,         // a letter is deleted; a piece of the end panel pops
    Land = 16,        // a piece of the end panel lands
    Fanfare = 17,     // OK in the name entry; a bonus piece is placed
    EndSound = 23,    // the end panel's figure animates: whatever the end music set up
    TimerStage = 24,  // the game timer changes stage
};

// What the end music marks; the bank treats any other number as TimeRanOut.
enum class EndMusic : std::int32_t {
    LevelCompleted = 1,
    TimeRanOut = 2,
};

}  // namespace zindara
