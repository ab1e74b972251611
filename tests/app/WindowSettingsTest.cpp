// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/PuzzleApp.h"
#include "app/WindowSettings.h"

namespace zindara {
namespace {

TEST(WindowSettings, RememberedInASectionOfTheirOwn) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("zindara-window-" + std::to_string(getpid()) + ".dat"))
                                 .string();
    std::filesystem::remove(path);
    SettingsFile settings(path, false);
    settings.SetKey(kSettingsKey);
    // Nothing remembered: nothing known, and looking writes no file.
    EXPECT_EQ(loadWindowPlacement(settings), WindowPlacement{});
    EXPECT_FALSE(std::filesystem::exists(path));

    settings.SetString("Options", "SOUND", "1");
    storeWindowPlacement(settings, {500, 650, true});
    EXPECT_EQ(loadWindowPlacement(settings), (WindowPlacement{500, 650, true}));
    storeWindowPlacement(settings, {720, 960, false});
    EXPECT_EQ(loadWindowPlacement(settings), (WindowPlacement{720, 960, false}));
    // The game's own entries are left as they were.
    EXPECT_EQ(settings.GetString("Options", "SOUND", ""), "1");
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace zindara
