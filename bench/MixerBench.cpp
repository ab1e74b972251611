// SPDX-License-Identifier: GPL-3.0-or-later
// One second of the game's busiest sound: our mixer with all 16 effect channels playing the
// game's own WAVE resources (looping, so they stay busy) at mixed speeds plus module 296 on a
// module player, against libxmp rendering the same module alone for one second at the same rate
// and interpolation. Our mix contains libxmp's rendering of the module, so the ratio is the whole
// mixer's cost in units of the music alone. The target: at most 1.25.
#include <benchmark/benchmark.h>

#include <ctime>

#include "bench/BusyMixer.h"

namespace zindara {
namespace {

using bench::BusyMixer;
using bench::LibxmpAlone;

// The whole second into its buffer, kept from the optimiser.
template <typename Side>
void second(Side& side) {
    side.second();
    benchmark::DoNotOptimize(side.out.data());
    benchmark::ClobberMemory();
}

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
        second(busy);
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
        second(xmp);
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
        second(busy);
        const double t1 = threadSeconds();
        second(xmp);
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
