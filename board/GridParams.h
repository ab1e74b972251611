// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "platform/Pixel.h"

namespace zindara {

// The difficulty values a board is built with; they pass from level to level only through the
// shell's progression.
struct LevelParams {
    std::uint8_t incSteps = 0;
    std::uint32_t maxTime = 0;  // 0 plays the practice mode
    std::uint16_t comboMax = 0;
    std::uint32_t totalPoints = 0;
    std::uint16_t level = 0;
};

// What GRIDINIT builds a board from, besides the rasterizer, the sound kit and the store: the
// level's values, and the pictures and geometry that every board of the game shares.
struct GridParams {
    LevelParams difficulty;
    Pixel colorKey = kMagenta;
    int bonusPictureId = 255;
    int markerPictureId = 140;
    int hintPictureId = 172;
    int backgroundPictureId = 222;
    int coinPictureId = 196;
    std::int8_t cellSize = 28;
    std::int16_t gridCols = 8;
    std::int16_t gridRows = 8;
    std::int16_t gridX = 9;
    std::int16_t gridY = 10;
    // The player's language ("de", "pt_BR") for the pictures with words; empty is English.
    std::string language;
};

}  // namespace zindara
