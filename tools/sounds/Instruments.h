// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The instruments of our modules, synthesized as 8-bit module samples: each is made at the
// playback rate of the ProTracker note it is meant to sound at (its "native" note), so that
// note plays the sample's recorded pitch.

#include "Module.h"

namespace snd {

// An instrument placed in a song: sample number (1..31), the MIDI note that the ProTracker note
// C-2 plays, whether its notes ring on until cut, and its default note volume.
struct Inst {
    int sample = 0;
    int baseMidi = 60;
    bool sustained = false;
    int volume = 64;
    int fixedNote = -1;  // drums: always this ProTracker note
};

enum class InstKind {
    Bass,        // plucked upright bass
    Whistle,     // tin whistle / flute lead with gentle vibrato
    Accordion,   // musette accordion, two reeds beating
    Guitar,      // plucked guitar / mandolin (Karplus-Strong)
    Brass,       // horn for fanfares
    Bell,        // ship's bell / glockenspiel
    Marimba,     // wooden mallet
    Pad,         // soft string pad
    Fiddle,      // bowed fiddle
    Kick,        // low drum (bass drum)
    Snare,       // hand drum / snare
    Shaker,      // shaker / hi-hat
    Tambourine,  // jingles
    WoodBlock,   // wood block
    SeaWash,     // looping surf noise
    Timpani,     // low boom for fanfares
    Crash,       // cymbal crash
};

// Makes the sample of an instrument kind, pitched so that ProTracker note C-2 sounds baseMidi
// (drums: at their fixed note). `seed` varies noise.
ModSample makeInstrument(InstKind kind, int baseMidi, uint32_t seed, int volume = 64);

}  // namespace snd
