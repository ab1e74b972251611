#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace zindara {

// Every sound is held in the mixer's own format, so playing it never converts anything.
constexpr int kSampleRate = 22050;

// A decoded sample: interleaved stereo 16-bit frames at kSampleRate.
struct SampleData {
    std::vector<std::int16_t> samples;  // left, right, left, right, ...
    std::size_t frames() const { return samples.size() / 2; }
};

// Decodes a RIFF WAVE file (16-bit PCM or Microsoft ADPCM, any rate, mono or stereo) and converts
// it to the mixer's format. Null for anything that is not a playable WAVE file.
std::shared_ptr<const SampleData> decodeWave(std::span<const std::uint8_t> bytes);

}  // namespace zindara
