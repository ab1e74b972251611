// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zindara {

// A RIFF WAVE file's sound as recorded: 16-bit frames at the file's own rate.
struct WaveFile {
    int rate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;  // interleaved, left first
};

// Reads 16-bit PCM and Microsoft ADPCM, mono or stereo. The ADPCM predictor truncates toward
// zero and the step size stays within 16 bits, as in SDL's decoder, so both give the same
// samples. As SDL does, a short last block is left out and the fact chunk's length is not
// applied (whole blocks play).
// Nothing for a file that is not such a WAVE file or is damaged beyond its sound data: no fmt
// chunk, a short one, a block size that holds no header, an unknown predictor.
std::optional<WaveFile> readWaveFile(std::span<const std::uint8_t> bytes);

}  // namespace zindara
