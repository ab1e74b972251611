// SPDX-License-Identifier: GPL-3.0-or-later
// One second of the game's busiest sound: our mixer with all 16 effect channels playing the
// game's own WAVE resources (looping, so they stay busy) at mixed speeds plus module 296 on a
// module player, against libxmp rendering the same module alone for one second at the same rate
// and interpolation. Our mix contains libxmp's rendering of the module, so the ratio is the whole
// mixer's cost in units of the music alone. The target: at most 1.25.
#include <benchmark/benchmark.h>
#include <xmp.h>

#include <array>
#include <ctime>
#include <memory>
#include <span>
#include <vector>

#include "platform/ResourceTable.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/ModuleSong.h"
#include "platform/audio/SampleData.h"

namespace zindara {
namespace {

constexpr int kModuleId = 296;
constexpr std::size_t kSecond = kSampleRate;

// Half the channels at the normal speed, the rest sped up and slowed down as the game does.
struct Effect {
    int id;
    int speed;
};
constexpr std::array<Effect, AudioMixer::kMaxEffectChannels> kEffects{{
    {135, 128},
    {137, 128},
    {151, 128},
    {212, 128},
    {238, 128},
    {241, 128},
    {267, 128},
    {286, 128},
    {147, 150},
    {239, 150},
    {268, 150},
    {252, 150},
    {240, 100},
    {243, 100},
    {289, 100},
    {287, 100},
}};

std::span<const std::uint8_t> resource(ResourceType type, int id) {
    const auto bytes = findResource(type, id);
    return bytes ? *bytes : std::span<const std::uint8_t>();
}

struct BusyMixer {
    AudioMixer mixer{kSampleRate, true, 1, AudioMixer::kMaxEffectChannels};
    std::vector<std::shared_ptr<const SampleData>> samples;
    std::vector<std::int16_t> out = std::vector<std::int16_t>(kSecond * 2);
    bool ready = true;

    BusyMixer() {
        AudioMixer::Released released;
        for (const Effect& e : kEffects) {
            auto sample = decodeWave(resource(ResourceType::Wave, e.id));
            const int channel = mixer.playSample(sample, true, released);
            ready = ready && channel >= 0;
            mixer.setSpeed(channel, e.speed);
            samples.push_back(std::move(sample));
        }
        auto song = loadModuleSong(resource(ResourceType::PtMod, kModuleId));
        ready = ready && song &&
                mixer.playModule(ModuleStream::start(*song, kSampleRate, true), released) >= 0;
    }
    void second() {
        mixer.render(out.data(), kSecond);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
};

// libxmp on its own, set up as ModuleStream sets it up.
struct LibxmpAlone {
    xmp_context context = xmp_create_context();
    std::vector<std::int16_t> out = std::vector<std::int16_t>(kSecond * 2);
    bool ready = false;

    LibxmpAlone() {
        const auto bytes = resource(ResourceType::PtMod, kModuleId);
        ready = context && !bytes.empty() &&
                xmp_load_module_from_memory(context, bytes.data(),
                                            static_cast<long>(bytes.size())) == 0;
        ready = ready && xmp_start_player(context, kSampleRate, 0) == 0;
        if (ready) {
            xmp_set_player(context, XMP_PLAYER_INTERP, XMP_INTERP_SPLINE);
        }
    }
    ~LibxmpAlone() {
        if (ready) {
            xmp_end_player(context);
            xmp_release_module(context);
        }
        xmp_free_context(context);
    }
    LibxmpAlone(const LibxmpAlone&) = delete;
    LibxmpAlone& operator=(const LibxmpAlone&) = delete;

    void second() {
        xmp_play_buffer(context, out.data(), static_cast<int>(out.size() * sizeof(std::int16_t)),
                        0);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
};

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The pair the program prints as a ratio: "MixOneSecond/ours" over "MixOneSecond/libxmp".
void BM_MixOneSecondOurs(benchmark::State& state) {
    BusyMixer busy;
    if (!busy.ready) {
        state.SkipWithError("the game's sounds or module 296 are missing");
        return;
    }
    for (auto _ : state) {
        busy.second();
    }
}
BENCHMARK(BM_MixOneSecondOurs)->Name("MixOneSecond/ours")->Unit(benchmark::kMicrosecond);

void BM_MixOneSecondLibxmp(benchmark::State& state) {
    LibxmpAlone xmp;
    if (!xmp.ready) {
        state.SkipWithError("module 296 is missing");
        return;
    }
    for (auto _ : state) {
        xmp.second();
    }
}
BENCHMARK(BM_MixOneSecondLibxmp)->Name("MixOneSecond/libxmp")->Unit(benchmark::kMicrosecond);

// Both sides alternately in every iteration, each timed on this thread's CPU clock, so that a
// loaded machine slows both alike; the counter is the ratio of their sums.
void BM_MixerOverLibxmp(benchmark::State& state) {
    BusyMixer busy;
    LibxmpAlone xmp;
    if (!busy.ready || !xmp.ready) {
        state.SkipWithError("the game's sounds or module 296 are missing");
        return;
    }
    double ours = 0;
    double theirs = 0;
    for (auto _ : state) {
        const double t0 = threadSeconds();
        busy.second();
        const double t1 = threadSeconds();
        xmp.second();
        const double t2 = threadSeconds();
        ours += t1 - t0;
        theirs += t2 - t1;
    }
    state.counters["ours_us"] = ours * 1e6 / static_cast<double>(state.iterations());
    state.counters["libxmp_us"] = theirs * 1e6 / static_cast<double>(state.iterations());
    // The target: at most 1.25.
    state.counters["mix_over_libxmp"] = theirs > 0 ? ours / theirs : 0;
}
BENCHMARK(BM_MixerOverLibxmp)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zindara
