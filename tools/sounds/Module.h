// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Our writer of ProTracker-style modules with 8 channels (signature "8CHN"), and rendering of
// such a module through libxmp (to measure it, and to make the front end's sampled music).

#include <cstdint>
#include <string>
#include <vector>

#include "Dsp.h"

namespace snd {

constexpr int kModChannels = 8;
constexpr int kModRows = 64;
constexpr int kModMaxSamples = 31;
// ProTracker notes: index 0 is C-1 (period 856), 12 is C-2 (428), 35 is B-3 (113).
constexpr int kModNotes = 36;
int modPeriod(int noteIndex);
// The playback rate of a sample when it plays note `noteIndex` (PAL clock, finetune 0).
double modPlaybackRate(int noteIndex);

struct ModSample {
    std::string name;
    std::vector<int8_t> data;  // even length, at most 131070 bytes
    int volume = 64;           // 0..64
    int finetune = 0;          // -8..7
    int loopStart = 0;         // bytes, even
    int loopLength = 0;        // bytes, even; 0 = no loop
};

struct ModCell {
    int note = -1;   // -1: none, else 0..35
    int sample = 0;  // 0: none, else 1..31
    int effect = 0;  // 0..15
    int param = 0;   // 0..255
};

struct ModPattern {
    ModCell cells[kModRows][kModChannels];
};

struct ModSong {
    std::string title;
    std::vector<ModSample> samples;  // at most 31
    std::vector<ModPattern> patterns;
    std::vector<int> order;  // song positions: pattern numbers
    int restart = 0;
};

std::vector<uint8_t> encodeMod(const ModSong& song);

// Converts float samples (full scale 1.0) to the 8-bit signed sample data, with the peak at
// `peak` of full scale, rounding with a fixed-seed triangular dither of `dither` steps.
std::vector<int8_t> toModData(const Buffer& b, double peak = 0.99, double dither = 0.0,
                              uint32_t seed = 1);

struct RenderOptions {
    int rate = 22050;
    bool stereo = true;
    bool spline = true;
};

struct Rendered {
    Buffer samples;  // interleaved
    int channels = 2;
    int loopStart = -1;  // first frame of the second pass (the song's restart), or -1
    int loopEnd = -1;    // first frame of the third pass, or -1
    int positions = 0;   // song length reported by libxmp
    int channelsInModule = 0;
};

// Renders the module through libxmp: `passes` passes through the song (loops), recording where
// the second and third passes start so that one whole period with its ringing tails can be cut.
bool renderMod(const std::vector<uint8_t>& bytes, const RenderOptions& options, int passes,
               Rendered& out);

// Scales every volume of the song (the samples' default volumes and the volume commands) so
// that its rendering through libxmp peaks at `targetPeak` of full scale; returns the peak found.
double levelSong(ModSong& song, double targetPeak);

}  // namespace snd
