// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <forward_list>

#include "platform/Rasterizer.h"

namespace zindara {

// The sparks of a bonus piece: tiny squares drifting away from a cell while their colour runs
// white, yellow, red, dark and they fade out.
class ParticleFire {
  public:
    ParticleFire();

    void addSparks(int x, int y, int count);
    void drawSparks(Rasterizer& rasterizer);

    std::size_t sparkCount() const { return count_; }
    // The colour ramp: index 0 white, 63 yellow, 127 red, 191 black.
    Pixel rampColor(int index) const;

  private:
    struct Particle {
        float x = 0;
        float y = 0;
        float dx = 0;
        float dy = 0;
        std::int8_t fade = 0;
        std::int16_t age = 0;
    };

    std::array<Pixel, 256> ramp_{};          // indexed by fade x age
    std::forward_list<Particle> particles_;  // newest first
    std::size_t count_ = 0;
};

}  // namespace zindara
