// SPDX-License-Identifier: GPL-3.0-or-later
// Screenshots of the board, as the replay tool takes them, in every shipped language: the words
// of its pictures are the language's, and nothing else of the screen changes.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Picture.h"
#include "platform/Random.h"
#include "platform/headless/RecordingSoundKit.h"
#include "support/ScratchFolder.h"
#include "tools/replay/Replay.h"

namespace zindara {
namespace {

// The languages of po/LINGUAS.
std::vector<std::string> shippedLanguages() {
    std::vector<std::string> codes;
    std::ifstream in(ZINDARA_SOURCE_DIR "/po/LINGUAS");
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#') {
            codes.push_back(line);
        }
    }
    return codes;
}

struct Box {
    int l, t, r, b;  // edges included
    bool holds(int x, int y) const { return x >= l && x <= r && y >= t && y <= b; }
};

// Where the board screen shows words: the bottom panel's four plates and the level plate, and,
// with the back-to-menu sign open (at 50, 50), its question and its two answers.
const std::vector<Box> kPanelWords = {
    {16, 239, 58, 251},   {76, 239, 102, 251}, {112, 246, 144, 258},
    {142, 246, 174, 258}, {1, 296, 37, 319},
};
const std::vector<Box> kSignWords = {
    {64, 95, 184, 136},
    {73, 141, 108, 161},
    {141, 141, 174, 161},
};

struct Shots {
    std::string language;
    Surface board{1, 1};
    Surface sign{1, 1};
};

// The way docs/PICTURES.md shows: the menu, NORMAL MODE, the board, then its MENU button.
Shots take(const std::string& language) {
    const ScratchFolder folder("zindara-board-shots");
    gameSrand(1);
    RecordingSoundKit sound;
    std::ostringstream out;
    ReplayOptions options;
    options.settingsPath = folder.path + "/z.dat";
    options.language = language;
    Replay replay(options, sound, out);
    replay.runFrames(420);
    replay.queueTap(80, 280);
    replay.runFrames(10);
    replay.queueTap(80, 280);
    replay.runFrames(50);
    replay.queueTap(120, 40);
    replay.runFrames(180);
    Shots shots;
    shots.language = replay.app().translation().language;
    EXPECT_EQ(replay.app().mode, 1u) << "no board";
    shots.board = replay.host().memoryDisplay().presented();
    replay.queueTap(158, 274);
    replay.runFrames(10);
    shots.sign = replay.host().memoryDisplay().presented();
    return shots;
}

const Shots& english() {
    static const Shots shots = take("en");
    return shots;
}

// Pixels that differ from the English shot: inside the boxes, and outside them.
std::pair<int, int> differences(const Surface& shot, const Surface& reference,
                                const std::vector<Box>& boxes) {
    int inside = 0, outside = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (shot.pixel(x, y) == reference.pixel(x, y)) {
                continue;
            }
            const bool boxed = std::any_of(boxes.begin(), boxes.end(),
                                           [&](const Box& b) { return b.holds(x, y); });
            (boxed ? inside : outside) += 1;
        }
    }
    return {inside, outside};
}

class BoardScreenShots : public ::testing::TestWithParam<std::string> {};

TEST_P(BoardScreenShots, ShowTheLanguagesWordsAndNothingElseChanges) {
    const std::string& language = GetParam();
    const Shots shots = take(language);
    const Shots& reference = english();
    ASSERT_EQ(shots.language, language);
    // ZINDARA_BOARD_SHOTS=FOLDER keeps the shots there, for a person to look at.
    if (const char* keep = std::getenv("ZINDARA_BOARD_SHOTS")) {
        const std::string base = std::string(keep) + "/" + language;
        EXPECT_TRUE(savePng(shots.board, (base + "-board.png").c_str()));
        EXPECT_TRUE(savePng(shots.sign, (base + "-backmenu.png").c_str()));
    }
    ASSERT_EQ(shots.board.width(), reference.board.width());
    ASSERT_EQ(shots.board.height(), reference.board.height());

    const auto [boardInside, boardOutside] = differences(shots.board, reference.board, kPanelWords);
    EXPECT_EQ(boardOutside, 0) << "the board changed beyond its words";
    EXPECT_GT(boardInside, 300) << "the panel's words are English";

    std::vector<Box> signBoxes = kPanelWords;
    signBoxes.insert(signBoxes.end(), kSignWords.begin(), kSignWords.end());
    const auto [signInside, signOutside] = differences(shots.sign, reference.sign, signBoxes);
    EXPECT_EQ(signOutside, 0) << "the back menu changed beyond its words";
    const auto [panelInside, unused] = differences(shots.sign, reference.sign, kPanelWords);
    EXPECT_GT(signInside - panelInside, 500) << "the sign's words are English";
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, BoardScreenShots, ::testing::ValuesIn(shippedLanguages()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param;
                         });

}  // namespace
}  // namespace zindara
