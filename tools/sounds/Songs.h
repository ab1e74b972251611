// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Our music: each function composes one module (arranged for 8 channels: melody, counter-melody,
// three chord voices, bass and two drum channels).

#include "Compose.h"

namespace snd {

// Channels of every arrangement.
constexpr int kChMelody = 0, kChCounter = 1, kChChordA = 2, kChChordB = 3, kChChordC = 4,
              kChBass = 5, kChDrum = 6, kChPerc = 7;

// A song under construction: its samples and the instruments that play them.
struct Band {
    ModSong song;
    Inst add(InstKind kind, int baseMidi, bool sustained, int volume, uint32_t seed,
             int fixedNote = -1);
};

// Sets speed and tempo at row 0 and the stereo placement of the channels (on free cells).
void songStart(Pat& p, int speed, int bpm);

ModSong songDrunkenSailor();   // PTMOD 296: 24 positions
ModSong songHornpipe();        // PTMOD 297: 44 positions
ModSong songWasherwoman();     // PTMOD 298: 26 positions
ModSong songHarbourNight();    // PTMOD 299: one pattern
ModSong songOpeningSwell();    // sampled as WAVE 288
ModSong songOpeningFanfare();  // sampled as WAVE 287
ModSong songMenu();            // sampled as WAVE 286, looping
ModSong songVictoryLoop();     // sampled as WAVE 289, 15.0 s loop
ModSong songLostLoop();        // sampled as WAVE 290, 10.8 s loop

}  // namespace snd
