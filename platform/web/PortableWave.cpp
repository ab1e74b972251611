// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web/PortableWave.h"

#include <optional>
#include <utility>

#include "platform/audio/RateConverter.h"
#include "platform/audio/WaveFile.h"

namespace zindara {

// Turns a WAVE file's bytes into a sample at kSampleRate, or null when the reader rejects them.
// Samples already at that rate are moved over unchanged; others go through convertSampleRate,
// which needs the channel count to tell channels apart.
std::shared_ptr<const SampleData> decodeWavePortably(std::span<const std::uint8_t> bytes) {
    std::optional<WaveFile> wave = readWaveFile(bytes);
    if (!wave) {
        return nullptr;
    }
    auto sample = std::make_shared<SampleData>();
    sample->channels = wave->channels;
    sample->samples = wave->rate == kSampleRate ? std::move(wave->samples)
                                                : convertSampleRate(wave->samples, wave->channels,
                                                                    wave->rate, kSampleRate);
    return sample;
}

}  // namespace zindara
