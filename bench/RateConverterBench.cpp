// SPDX-License-Identifier: GPL-3.0-or-later
// A sound's rate conversion at load: the end loop 289 (15 s of mono at 11025 Hz, doubled) and
// sound 147 (stereo at 44100 Hz, halved) from their decoded frames to the mixer's rate, ours
// against SDL's resampler on the same frames. The loop is converted when a level ends, on the
// game's thread, so its time is a frame's hitch.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <optional>
#include <vector>

#include "platform/ResourceTable.h"
#include "platform/audio/RateConverter.h"
#include "platform/audio/SampleData.h"
#include "platform/audio/WaveFile.h"

namespace zindara {
namespace {

std::optional<WaveFile> decoded(int id) {
    const auto bytes = findResource(ResourceType::Wave, id);
    return bytes ? readWaveFile(*bytes) : std::nullopt;
}

template <int kId>
void BM_ConvertOurs(benchmark::State& state) {
    const auto wave = decoded(kId);
    if (!wave) {
        state.SkipWithError("the sound is missing");
        return;
    }
    for (auto _ : state) {
        auto out = convertSampleRate(wave->samples, wave->channels, wave->rate, kSampleRate);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_ConvertOurs<289>)->Name("ConvertRate289/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConvertOurs<147>)->Name("ConvertRate147/ours")->Unit(benchmark::kMicrosecond);

template <int kId>
void BM_ConvertSdl(benchmark::State& state) {
    const auto wave = decoded(kId);
    SDL_AudioCVT cvt;
    if (!wave ||
        SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(wave->channels), wave->rate,
                          AUDIO_S16SYS, static_cast<Uint8>(wave->channels), kSampleRate) <= 0) {
        state.SkipWithError("the sound is missing");
        return;
    }
    const std::size_t bytes = wave->samples.size() * sizeof(std::int16_t);
    std::vector<Uint8> work(bytes * static_cast<std::size_t>(cvt.len_mult));
    for (auto _ : state) {
        std::memcpy(work.data(), wave->samples.data(), bytes);
        cvt.buf = work.data();
        cvt.len = static_cast<int>(bytes);
        SDL_ConvertAudio(&cvt);
        benchmark::DoNotOptimize(work.data());
    }
}
BENCHMARK(BM_ConvertSdl<289>)->Name("ConvertRate289/SDL_AudioCVT")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConvertSdl<147>)->Name("ConvertRate147/SDL_AudioCVT")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zindara
