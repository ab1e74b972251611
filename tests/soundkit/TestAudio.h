// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

namespace zindara::testaudio {

// RIFF WAVE files and an 8-channel module made inside the tests, so the decoders and the mixer
// can be checked without the game's own resources.
std::vector<std::uint8_t> pcmWave(const std::vector<std::int16_t>& interleaved, int channels,
                                  int rate);
// Microsoft ADPCM, mono, 256-byte blocks; the tail is padded with silence to a whole block.
std::vector<std::uint8_t> adpcmWave(const std::vector<std::int16_t>& mono, int rate);
// A one-pattern "8CHN" module: one square-wave instrument struck on channel 1 at row 0; rows
// at the default tempo (speed 6, 125 BPM), so the song lasts 64 x 6 x 20 ms = 7.68 s.
std::vector<std::uint8_t> oneNoteModule();

std::vector<std::int16_t> sine(int frames, double hz, int rate, double amplitude);

}  // namespace zindara::testaudio
