// SPDX-License-Identifier: GPL-3.0-or-later
// Loading and saving the settings file: the game's own (a stored timed game, its highscores and
// options, about 7 KB), and files of distinct well-formed entries as long as the store reads
// (1 MiB): entries like the game's stored ones, and the shortest distinct entries, which put the
// most entries into the mebibyte. Targets: under 1 ms and under 50 ms to load.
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

enum class File { Game, OneMebibyte, OneMebibyteShortEntries };

// One section of distinct entries, scrambled as the game writes them, up to the read limit.
void writeLargeFile(const std::string& path, File kind) {
    SettingsFile store(path, false);
    store.SetKey(kKey);
    store.Load();
    // Each character takes 3 bytes, '=' and the line feed 1 each: "P-ID-n=n" with six-digit
    // numbers, or "kn=1".
    const bool shortEntries = kind == File::OneMebibyteShortEntries;
    const std::size_t perEntry = shortEntries ? 3 * (7 + 1) + 2 : 3 * (5 + 6) + 3 * 6 + 2;
    for (std::size_t i = 0; i < SettingsFile::kReadLimit / perEntry - 1; ++i) {
        const std::string key = (shortEntries ? "k" : "P-ID-") + std::to_string(100000 + i);
        store.SetInt("Save-Countdown", key.c_str(),
                     shortEntries ? 1 : static_cast<std::int32_t>(100000 + i));
    }
    store.Save();
}

bool prepare(const std::string& path, File kind, benchmark::State& state) {
    if (kind != File::Game) {
        writeLargeFile(path, kind);
    } else if (!copyGameFile(path)) {
        state.SkipWithError("the game's settings file is missing from the corpus");
        return false;
    }
    return true;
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

void BM_SettingsLoad(benchmark::State& state, File kind) {
    ScratchFile file;
    if (!prepare(file.path(), kind, state)) {
        return;
    }
    for (auto _ : state) {
        loadAndRead(file.path());
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(std::filesystem::file_size(file.path())));
}

// Load and Save: the whole file written back through its temporary file, synced and renamed.
void BM_SettingsLoadAndSave(benchmark::State& state, File kind) {
    ScratchFile file;
    if (!prepare(file.path(), kind, state)) {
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

BENCHMARK_CAPTURE(BM_SettingsLoad, GameFile, File::Game)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SettingsLoad, OneMebibyte, File::OneMebibyte)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SettingsLoad, OneMebibyteShortEntries, File::OneMebibyteShortEntries)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SettingsLoadAndSave, GameFile, File::Game)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SettingsLoadAndSave, OneMebibyte, File::OneMebibyte)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SettingsLoadAndSave, OneMebibyteShortEntries, File::OneMebibyteShortEntries)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zindara
