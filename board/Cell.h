// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace zindara {

// What a bonus piece does in a run. The number is the piece's item, its row of the bonus picture
// and what a stored game holds.
enum class BonusKind : std::int8_t {
    SeaMine = 0,      // its whole row and column explode
    Dynamite = 1,     // the 5 x 5 block around it
    PoisonFlask = 2,  // every item of the run's kind, and the piece
};

// One slot's occupant. Cells move between slots; a slot always holds exactly one cell.
struct Cell {
    explicit Cell(std::uint8_t cellSize) : size(cellSize) {}

    Cell* partner = nullptr;    // the other cell of an exchange
    std::uint8_t marked = 0;    // marked for explosion by the current run scan
    std::uint8_t falling = 0;   // moving down toward its slot
    std::uint8_t selected = 0;  // chosen by the player
    std::uint8_t isBonus = 0;   // holds a bonus piece; item is then the bonus kind
    std::uint8_t landMark = 1;  // a landing cell reveals its floor tile; never cleared
    std::uint8_t visible = 1;   // drawn
    std::uint8_t markerFrames = 4;
    std::int8_t markerFrame = 0;
    std::int8_t markerDelay = 0;
    std::int8_t explodeStep = 0;  // 0 = not exploding, 1..13 while shrinking
    std::uint8_t size;
    std::int8_t item = 0;       // item number, or BonusKind; -1 while a fill is under way
    std::int8_t swapState = 0;  // 0 idle, 1 moving, 2 arrived, 3 moving back
    std::int16_t x = -50;
    std::int16_t y = -50;
    std::int16_t shuffleDelay = 0;  // frames until the cell vanishes in a shuffle
    std::uint8_t bonusFrame = 0;
    std::uint8_t bonusFrames = 8;

    bool atRest() const { return falling == 0 && swapState == 0 && explodeStep == 0; }
};

}  // namespace zindara
