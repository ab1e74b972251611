// SPDX-License-Identifier: GPL-3.0-or-later
// Peak resident memory of the replay tool's work: ten levels autoplayed in this process through
// Replay and Autoplay, on the headless backend, as `zindara-replay` with `play N` runs them. The
// target is at most 64 MiB.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "board/GameGrid.h"
#include "platform/Random.h"
#include "platform/headless/RecordingSoundKit.h"
#include "tools/replay/Autoplay.h"
#include "tools/replay/Replay.h"

namespace zindara {
namespace {

// "VmHWM" (or "VmRSS") of this process, in KiB; -1 when /proc cannot be read.
long statusKiB(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(in, line)) {
        if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':') {
            return std::strtol(line.c_str() + length + 1, nullptr, 10);
        }
    }
    return -1;
}

// Starts the peak over at what is resident now, so earlier benchmarks of the program do not count.
bool resetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return clear.good();
}

long peakKiB() {
    const long hwm = statusKiB("VmHWM");
    if (hwm >= 0) {
        return hwm;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_TenLevelAutoplayPeakMemory(benchmark::State& state) {
    char folder[] = "/tmp/zindara-memory-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    long peak = 0;
    long before = 0;
    int levels = 0;
    std::uint64_t frames = 0;
    bool peakWasReset = false;
    for (auto _ : state) {
        peakWasReset = resetPeak();
        before = statusKiB("VmRSS");
        {
            RecordingSoundKit kit;
            std::ostringstream out;
            ReplayOptions options;
            options.settingsPath = std::string(folder) + "/zindara.dat";
            gameSrand(1);
            Replay replay(options, kit, out);
            Autoplay autoplay(replay);
            // A level counts as played when its board goes, to the next level or to the menu.
            levels = 0;
            bool hadBoard = false;
            int lastLevel = 0;
            while (levels < 10 && replay.frame() < 400000 && !replay.finished()) {
                autoplay.step();
                const GameGrid* board = replay.app().board();
                if (hadBoard && (board == nullptr || board->level != lastLevel)) {
                    ++levels;
                }
                hadBoard = board != nullptr;
                lastLevel = board != nullptr ? board->level : 0;
            }
            frames = replay.frame();
            replay.quit();
        }
        peak = peakKiB();
    }
    std::filesystem::remove_all(folder);
    if (levels < 10) {
        state.SkipWithError("the autoplayer did not finish ten levels");
        return;
    }
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
    state.counters["start_MiB"] = static_cast<double>(before) / 1024.0;
    state.counters["levels"] = levels;
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["peak_reset"] = peakWasReset ? 1 : 0;  // 0: the peak includes earlier benchmarks
    state.SetLabel(peak <= 64 * 1024 ? "within 64 MiB" : "ABOVE 64 MiB");
}

BENCHMARK(BM_TenLevelAutoplayPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zindara
