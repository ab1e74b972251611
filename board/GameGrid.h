#pragma once

#include <cstdint>
#include <memory>

#include "platform/Pixel.h"
#include "platform/Rasterizer.h"
#include "platform/SoundKit.h"

namespace zindara {

class SettingsFile;

// The board of one level. (Stand-in until the board lands: it shows its background and
// finishes at once.)
class GameGrid : public PixelShader {
public:
    GameGrid() = default;
    ~GameGrid() override;

    Pixel shade(Pixel source) override { return source; }
    void updateAndDraw(Rasterizer& rasterizer);
    void stylusDown(int x, int y);
    void stylusUp();

    // Levelfinish: what the shell reads once the board has finished.
    std::uint8_t incSteps = 0;
    std::uint16_t level = 0;
    std::uint16_t comboMax = 0;
    std::uint32_t finalPoints = 0;
    std::uint8_t timed = 0;
    std::uint32_t maxTime = 0;
    std::uint8_t finished = 0;
    std::uint8_t levelComplete = 0;
    std::uint8_t quitToMenu = 0;
};

std::unique_ptr<GameGrid> GRIDINIT(Rasterizer& rasterizer, SoundKit& soundKit, std::uint8_t incSteps,
                                   std::uint32_t maxTime, std::uint16_t comboMax,
                                   std::uint32_t totalPoints, std::uint16_t level, Pixel colorKey,
                                   int bonusPictureId, int markerPictureId, int hintPictureId,
                                   int backgroundPictureId, int coinPictureId, std::int8_t cellSize,
                                   std::int16_t gridCols, std::int16_t gridRows, std::int16_t gridX,
                                   std::int16_t gridY, SettingsFile* settings);

}  // namespace zindara
