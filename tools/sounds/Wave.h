// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing WAVE files through libsndfile: 16-bit PCM or Microsoft ADPCM (4-bit), mono or stereo.

#include <string>

#include "Dsp.h"

namespace snd {

enum class WaveFormat { Pcm16, MsAdpcm };

// Frames per Microsoft ADPCM block as libsndfile writes them (the block size follows the rate
// times the channels). A loop whose length is a whole number of blocks decodes to exactly its
// length, with no padding at the end.
int adpcmFramesPerBlock(int rate, int channels);

// Writes interleaved samples (full scale 1.0; values are rounded and clamped to 16 bits).
// Returns false on failure.
bool writeWave(const std::string& path, const Buffer& interleaved, int channels, int rate,
               WaveFormat format);

}  // namespace snd
