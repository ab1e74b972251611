// SPDX-License-Identifier: GPL-3.0-or-later
// Loading and saving the settings file: the game's own (a stored timed game, its highscores and
// options, about 7 KB), and a file of distinct well-formed entries as long as the store reads
// (1 MiB). Targets: under 1 ms and under 50 ms to load.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "settings/SettingsFile.h"

namespace zindara {
namespace {

constexpr std::uint8_t kKey = 0x4B;  // the game's scrambling key

class ScratchFile {
  public:
    ScratchFile() {
        char folder[] = "/tmp/zindara-settings-bench-XXXXXX";
        if (mkdtemp(folder) != nullptr) {
            folder_ = folder;
            path_ = folder_ + "/zindara.dat";
        }
    }
    ~ScratchFile() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    const std::string& path() const { return path_; }

  private:
    std::string folder_;
    std::string path_;
};

// A file the game wrote after a timed game left on its third level.
bool copyGameFile(const std::string& to) {
    std::ifstream in(ZINDARA_SOURCE_DIR "/tests/fuzz/corpus/board/timed-level3-left.dat",
                     std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::ofstream(to, std::ios::binary) << bytes.str();
    return in.good() && !bytes.str().empty();
}

// One section of distinct entries, scrambled as the game writes them, up to the read limit.
void writeLargeFile(const std::string& path) {
    SettingsFile store(path, false);
    store.SetKey(kKey);
    store.Load();
    // Each entry takes 3 bytes per character of "P-ID-n" and "n" plus '=' and the line feed.
    const std::size_t perEntry = 3 * (5 + 6) + 3 * 6 + 2;
    for (std::size_t i = 0; i < SettingsFile::kReadLimit / perEntry - 1; ++i) {
        const std::string key = "P-ID-" + std::to_string(100000 + i);
        store.SetInt("Save-Countdown", key.c_str(), static_cast<std::int32_t>(100000 + i));
    }
    store.Save();
}

// Load as board set-up does: the file read once, a few dozen lookups.
void loadAndRead(const std::string& path) {
    SettingsFile store(path, false);
    store.SetKey(kKey);
    store.Load();
    benchmark::DoNotOptimize(store.GetFlag("options", "soundenabled", 1));
    benchmark::DoNotOptimize(store.GetInt("Save-Countdown", "LEVEL", 1));
    benchmark::DoNotOptimize(store.GetString("Names-Countdown", "Pos1", "@"));
}  // destroyed without Save: nothing is written

void BM_SettingsLoad(benchmark::State& state, bool large) {
    ScratchFile file;
    if (large) {
        writeLargeFile(file.path());
    } else if (!copyGameFile(file.path())) {
        state.SkipWithError("the game's settings file is missing from the corpus");
        return;
    }
    for (auto _ : state) {
        loadAndRead(file.path());
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(std::filesystem::file_size(file.path())));
}

// Load and Save: the whole file written back through its temporary file, synced and renamed.
void BM_SettingsLoadAndSave(benchmark::State& state, bool large) {
    ScratchFile file;
    if (large) {
        writeLargeFile(file.path());
    } else if (!copyGameFile(file.path())) {
        state.SkipWithError("the game's settings file is missing from the corpus");
        return;
    }
    for (auto _ : state) {
        SettingsFile store(file.path(), false);
        store.SetKey(kKey);
        store.Load();
        store.SetInt("Save-Countdown", "PLAYTIME", 1);
        store.Save();
    }
}

BENCHMARK_CAPTURE(BM_SettingsLoad, GameFile, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SettingsLoad, OneMebibyte, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SettingsLoadAndSave, GameFile, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SettingsLoadAndSave, OneMebibyte, true)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zindara
