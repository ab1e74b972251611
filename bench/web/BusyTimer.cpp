// SPDX-License-Identifier: GPL-3.0-or-later
// The busy board frame and the busiest second of sound, timed by one program that is built both
// natively and for WebAssembly, so the two figures come from the same code and the same rounds.
// Prints one JSON line: the medians of the rounds in microseconds.
#if defined(__EMSCRIPTEN__)
// libxmp's header includes emscripten.h inside its extern "C" block, where that header's C++
// templates cannot be; included first, its guard keeps it out of there.
#include <emscripten.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/BusyBoard.h"
#include "bench/BusyMixer.h"

namespace zindara::bench {
namespace {

using Seconds = std::chrono::duration<double>;

double now() {
    return Seconds(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Whatever was drawn or mixed ends up in these, so no round can be optimised away; equal sums
// from two builds also say that both did the same work.
unsigned frameSum = 2166136261u;
unsigned blitSum = 0;
unsigned mixSum = 0;
unsigned xmpSum = 0;

// FNV-1a over every byte, after a round's timing.
template <typename T>
unsigned hashOf(const T* data, std::size_t count, unsigned h) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < count * sizeof(T); ++i) {
        h = (h ^ bytes[i]) * 16777619u;
    }
    return h;
}

// Each round draws enough frames to stay far above the browser's coarse clock (5 to 100 us).
double busyFrameMicros(int rounds, int framesPerRound) {
    BusyBoard board;
    Rasterizer& r = board.display.lock();
    std::vector<double> times;
    int frame = 0;
    for (int round = 0; round < rounds; ++round) {
        const double start = now();
        for (int i = 0; i < framesPerRound; ++i) {
            makeBusy(*board.grid, frame++);
            board.grid->updateAndDraw(r);
            r.finishFrame();
        }
        times.push_back((now() - start) * 1e6 / framesPerRound);
        frameSum = hashOf(board.display.backBuffer().data(), 240 * 320, frameSum);
    }
    return median(times);
}

double fullScreenBlitMicros(int rounds, int blitsPerRound) {
    MemoryDisplay display;
    display.keepFrames(false);  // blits at once
    Rasterizer& r = display.lock();
    auto screen = patterned(240, 320, 0x5555);
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        const double start = now();
        for (int i = 0; i < blitsPerRound; ++i) {
            screen->setPixel(i % 240, 0, static_cast<Pixel>(i));
            r.blit(0, 0, *screen);
            blitSum += display.backBuffer().data()[i % 240];
        }
        times.push_back((now() - start) * 1e6 / blitsPerRound);
    }
    return median(times);
}

// Our busy second and libxmp's second of the same music, in turn within every round, so a busy
// spell of the machine slows both alike. False when the resources are missing.
bool busySecondMicros(int rounds, int secondsPerRound, double& ours, double& theirs) {
    BusyMixer busy;
    LibxmpAlone xmp;
    if (!busy.ready || !xmp.ready) {
        return false;
    }
    std::vector<double> oursTimes;
    std::vector<double> theirTimes;
    for (int round = 0; round < rounds; ++round) {
        const double t0 = now();
        for (int i = 0; i < secondsPerRound; ++i) {
            busy.second();
        }
        const double t1 = now();
        for (int i = 0; i < secondsPerRound; ++i) {
            xmp.second();
        }
        const double t2 = now();
        mixSum = hashOf(busy.out.data(), busy.out.size(), mixSum);
        xmpSum = hashOf(xmp.out.data(), xmp.out.size(), xmpSum);
        oursTimes.push_back((t1 - t0) * 1e6 / secondsPerRound);
        theirTimes.push_back((t2 - t1) * 1e6 / secondsPerRound);
    }
    ours = median(oursTimes);
    theirs = median(theirTimes);
    return true;
}

}  // namespace
}  // namespace zindara::bench

int main(int argc, char** argv) {
    using namespace zindara::bench;
    // The number of rounds: more for steadier medians on a busy machine.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const double frame = busyFrameMicros(rounds, 400);
    const double blit = fullScreenBlitMicros(rounds, 2000);
    double mix = 0;
    double xmp = 0;
    const bool sound = busySecondMicros(rounds, 20, mix, xmp);
#if defined(__EMSCRIPTEN__)
    const char* kind = "wasm";
#else
    const char* kind = "native";
#endif
    std::printf(
        "{\"build\":\"%s\",\"rounds\":%d,\"frame_us\":%.2f,\"blit_us\":%.2f,\"frame_in_blits\":%."
        "2f,"
        "\"mix_second_us\":%.1f,\"libxmp_second_us\":%.1f,\"sound\":%s,"
        "\"sums\":[%u,%u,%u,%u]}\n",
        kind, rounds, frame, blit, blit > 0 ? frame / blit : 0, mix, xmp, sound ? "true" : "false",
        frameSum, blitSum, mixSum, xmpSum);
    return 0;
}
