// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace zindara {

// Every sound is held in the mixer's own format, so playing it never converts anything.
constexpr int kSampleRate = 22050;

// A decoded sample: 16-bit frames at kSampleRate, stereo or mono. A mono sample stays mono, at
// half the memory, and plays the same on both sides.
struct SampleData {
    std::vector<std::int16_t> samples;  // left, right, left, right, ... or one value per frame
    int channels = 2;
    std::size_t frames() const { return samples.size() / static_cast<std::size_t>(channels); }
};

// Decodes a RIFF WAVE file (16-bit PCM or Microsoft ADPCM, any rate, mono or stereo) and converts
// it to the mixer's format, keeping its channels. Null for anything that is not a playable WAVE
// file.
std::shared_ptr<const SampleData> decodeWave(std::span<const std::uint8_t> bytes);

}  // namespace zindara
