// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web/PortableWave.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "platform/audio/MixKernels.h"
#include "platform/audio/WaveFile.h"

namespace zindara {

namespace {

// The mixer's own interpolation (what a channel at another speed plays) brings a sound recorded
// at another rate to the mixer's, the whole sound at once.
void convertRate(SampleData& sample, int fromRate) {
    const auto channels = static_cast<std::size_t>(sample.channels);
    const std::size_t frames = sample.frames();
    if (frames == 0) {
        return;
    }
    const std::uint64_t step = (static_cast<std::uint64_t>(fromRate) << 32) / kSampleRate;
    const auto outFrames =
        static_cast<std::size_t>(((static_cast<std::uint64_t>(frames - 1) << 32) / step) + 1);
    // The interpolation reads the frame after each position: the last one is repeated.
    std::vector<std::int16_t> source = sample.samples;
    source.insert(source.end(), source.end() - static_cast<std::ptrdiff_t>(channels), source.end());
    std::vector<std::int32_t> sum(outFrames * 2, 0);
    const MixKernels& kernels = portableMixKernels();
    if (channels == 2) {
        kernels.addInterpolated(sum.data(), source.data(), 0, step, outFrames, nullptr);
    } else {
        kernels.addInterpolatedMono(sum.data(), source.data(), 0, step, outFrames, nullptr);
    }
    sample.samples.resize(outFrames * channels);
    for (std::size_t i = 0; i < outFrames; ++i) {
        for (std::size_t c = 0; c < channels; ++c) {
            sample.samples[i * channels + c] =
                static_cast<std::int16_t>(std::clamp(sum[2 * i + c], -32768, 32767));
        }
    }
}

}  // namespace

std::shared_ptr<const SampleData> decodeWavePortably(std::span<const std::uint8_t> bytes) {
    std::optional<WaveFile> wave = readWaveFile(bytes);
    if (!wave) {
        return nullptr;
    }
    auto sample = std::make_shared<SampleData>();
    sample->channels = wave->channels;
    sample->samples = std::move(wave->samples);
    if (wave->rate != kSampleRate) {
        convertRate(*sample, wave->rate);
    }
    return sample;
}

}  // namespace zindara
