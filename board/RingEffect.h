// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <forward_list>

#include "platform/Rasterizer.h"

namespace zindara {

// The shrinking rings around a newly placed bonus piece: sixteen concentric outlines that close
// in on the piece in eight frames, turning from white to yellow.
class RingEffect {
  public:
    explicit RingEffect(Rasterizer& rasterizer);

    void addRing(int x, int y);
    void drawRings(Rasterizer& rasterizer);

    std::size_t ringCount() const;

  private:
    struct Ring {
        std::int16_t x = 0;
        std::int16_t y = 0;
        std::int16_t radius = 0;
        std::uint8_t colorIndex = 0;
    };

    std::array<Pixel, 64> colors_{};  // white to yellow, indexed by a ring's colour index
    std::forward_list<Ring> rings_;   // newest first
};

}  // namespace zindara
