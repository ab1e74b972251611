#include "board/GameGrid.h"

namespace zindara {

GameGrid::~GameGrid() = default;

void GameGrid::updateAndDraw(Rasterizer& rasterizer) {
    rasterizer.fillRect(Rect{0, 0, 240, 320}, rgb565(16, 40, 72));
    quitToMenu = 1;
    finished = 1;
}

void GameGrid::stylusDown(int, int) {}
void GameGrid::stylusUp() {}

std::unique_ptr<GameGrid> GRIDINIT(Rasterizer&, SoundKit&, std::uint8_t incSteps, std::uint32_t maxTime,
                                   std::uint16_t comboMax, std::uint32_t totalPoints,
                                   std::uint16_t level, Pixel, int, int, int, int, int, std::int8_t,
                                   std::int16_t, std::int16_t, std::int16_t, std::int16_t,
                                   SettingsFile*) {
    auto grid = std::make_unique<GameGrid>();
    grid->incSteps = incSteps;
    grid->maxTime = maxTime;
    grid->comboMax = comboMax;
    grid->finalPoints = totalPoints;
    grid->level = level;
    grid->timed = maxTime != 0;
    return grid;
}

}  // namespace zindara
