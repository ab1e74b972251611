// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "platform/Pixel.h"
#include "platform/Rasterizer.h"

namespace zindara {

// The pulse of a selected cell: installed as the pixel shader while its item is drawn, it blends
// every pixel toward `colour` by (amount >> 3) / 32.
class SelectionGlow : public PixelShader {
  public:
    Pixel shade(Pixel source) override;
    // Once a frame: the level runs from 100 up to 240, down to 0 and back, 24 frames a period.
    void update();

    std::int16_t glowLevel = 100;
    std::uint8_t rising = 1;
    Pixel colour = 0xFFFF;
    int amount = 0;
};

}  // namespace zindara
