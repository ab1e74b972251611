// SPDX-License-Identifier: GPL-3.0-or-later
// One frame of a busy board (a cascade falling, items exploding, a selection glowing) on the
// headless backend as the game draws it (kept frames: recorded, compared with the last frame and
// replayed where it changed), beside the cost of one opaque full-screen blit and of one memcpy of
// the screen's bytes, both measured in the same run; and a board at rest, with kept frames and
// drawn whole.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "bench/BusyBoard.h"
#include "board/GameFloor.h"

namespace zindara {
namespace {

using bench::BusyBoard;
using bench::makeBusy;
using bench::patterned;

// Blits at once, onto a screen of its own.
double fullScreenBlitNanos() {
    Surface target(240, 320);
    Rasterizer r(target);
    auto screen = patterned(240, 320, 0x5555);
    constexpr int kRounds = 2000;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i) {
        r.blit(0, 0, *screen);
        benchmark::ClobberMemory();
    }
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(end - start).count() / kRounds;
}

// The floor under any drawing: the screen's 240 x 320 pixels copied from one buffer to another.
struct ScreenCopy {
    std::vector<Pixel> from = std::vector<Pixel>(240 * 320, 0x5555);
    std::vector<Pixel> to = std::vector<Pixel>(240 * 320);
    void run() {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(Pixel));
        benchmark::ClobberMemory();
    }
};

double fullScreenMemcpyNanos() {
    ScreenCopy copy;
    constexpr int kRounds = 2000;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i) {
        copy.run();
    }
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(end - start).count() / kRounds;
}

void BM_FullScreenMemcpy(benchmark::State& state) {
    ScreenCopy copy;
    for (auto _ : state) {
        copy.run();
    }
}
BENCHMARK(BM_FullScreenMemcpy);

void BM_FullScreenOpaqueBlit(benchmark::State& state) {
    Surface target(240, 320);
    Rasterizer r(target);
    auto screen = patterned(240, 320, 0x5555);
    for (auto _ : state) {
        r.blit(0, 0, *screen);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FullScreenOpaqueBlit);

// With kept frames (1), as the game draws, and drawn whole (0).
void BM_BusyBoardFrame(benchmark::State& state) {
    BusyBoard board;
    board.display.keepFrames(state.range(0) != 0);
    Rasterizer& r = board.display.lock();
    const double blitNs = fullScreenBlitNanos();
    const double memcpyNs = fullScreenMemcpyNanos();
    int frame = 0;
    std::int64_t frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        makeBusy(*board.grid, frame++);
        board.grid->updateAndDraw(r);
        r.finishFrame();
        benchmark::ClobberMemory();
        ++frames;
    }
    const auto end = std::chrono::steady_clock::now();
    const double frameNs = std::chrono::duration<double, std::nano>(end - start).count() /
                           static_cast<double>(frames > 0 ? frames : 1);
    state.counters["blit_ns"] = blitNs;
    state.counters["memcpy_ns"] = memcpyNs;
    // The target: a busy frame costs at most 8 full-screen blits.
    state.counters["frame_in_blits"] = blitNs > 0 ? frameNs / blitNs : 0;
    state.counters["frame_in_memcpys"] = memcpyNs > 0 ? frameNs / memcpyNs : 0;
}
BENCHMARK(BM_BusyBoardFrame)->Arg(1)->Arg(0);

// A board at rest before its hint: what an idle frame costs with kept frames (1) and drawn
// whole (0).
void BM_IdleBoardFrame(benchmark::State& state) {
    BusyBoard board;
    board.display.keepFrames(state.range(0) != 0);
    Rasterizer& r = board.display.lock();
    makeBusy(*board.grid, 0);
    for (int c = 0; c < 8; ++c) {
        for (int row = 0; row < 8; ++row) {
            Cell& cell = *board.grid->cells[c][row];
            cell.y = static_cast<std::int16_t>(10 + 28 * row);
            cell.falling = 0;
            cell.selected = 0;
            cell.explodeStep = 0;
            if (board.grid->floor) {
                board.grid->floor->setTileVisible(c, row, true);  // the landed cells showed it
            }
        }
    }
    // One move left (exchanging columns 2 and 3 of the top row), so the board does not shuffle.
    board.grid->cells[1][0]->item = 0;
    board.grid->cells[3][0]->item = 0;
    for (auto _ : state) {
        board.grid->idleFrames = 0;
        board.grid->updateAndDraw(r);
        r.finishFrame();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_IdleBoardFrame)->Arg(0)->Arg(1);

}  // namespace
}  // namespace zindara
