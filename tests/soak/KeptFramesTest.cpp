// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing only what changed must show exactly what drawing every frame whole shows: the same
// play, once with kept frames and once without, over the opening, the menus, both modes, idle
// boards (the hint, the glow, the sea) and busy ones, compared frame by frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "platform/Random.h"
#include "platform/headless/RecordingSoundKit.h"
#include "tests/soak/XorShift.h"
#include "tools/replay/Autoplay.h"
#include "tools/replay/Replay.h"

namespace zindara {
namespace {

std::uint64_t digest(const Surface& s) {
    const auto* bytes = reinterpret_cast<const char*>(s.data());
    const auto size = static_cast<std::size_t>(s.width()) * s.height() * sizeof(Pixel);
    return std::hash<std::string_view>{}(std::string_view(bytes, size));
}

// The presented picture of every frame of one scripted play.
std::vector<std::uint64_t> play(bool keep, const std::filesystem::path& dir) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    gameSrand(1);
    RecordingSoundKit sound;
    sound.useEmbeddedResources(true);
    sound.useEmbeddedLengths(true);
    ReplayOptions options;
    options.settingsPath = (dir / "zindara.dat").string();
    std::ostringstream out;
    Replay replay(options, sound, out);
    replay.host().memoryDisplay().keepFrames(keep);
    Autoplay autoplay(replay, 20261219);

    std::vector<std::uint64_t> frames;
    XorShift next(0x2545F491u);
    bool pressed = false;
    for (int i = 0; i < 9000 && !replay.finished(); ++i) {
        // Stretches of play, stretches of nothing (long enough for the hint), stray presses.
        const bool idle = (i / 700) % 3 == 1;
        if (next() % 41 == 0) {
            pressed = !pressed;
            replay.queueStylus(pressed, static_cast<int>(next() % 240),
                               static_cast<int>(next() % 320));
        }
        if (idle) {
            replay.runFrames(1);
        } else {
            autoplay.step();
        }
        frames.push_back(digest(replay.host().memoryDisplay().presented()));
    }
    replay.quit();
    std::filesystem::remove_all(dir);
    return frames;
}

TEST(KeptFrames, ShowWhatDrawingEveryFrameWholeShows) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("zindara-kept-" + std::to_string(::getpid()));
    const std::vector<std::uint64_t> whole = play(false, dir);
    const std::vector<std::uint64_t> kept = play(true, dir);
    ASSERT_EQ(kept.size(), whole.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        ASSERT_EQ(kept[i], whole[i]) << "frame " << i;
    }
    // Not a still picture: the play went through many different frames.
    EXPECT_GT(std::set<std::uint64_t>(whole.begin(), whole.end()).size(), 1000u);
}

}  // namespace
}  // namespace zindara
