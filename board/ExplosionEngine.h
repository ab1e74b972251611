// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <forward_list>

#include "platform/Rasterizer.h"
#include "platform/Surface.h"

namespace zindara {

class SoundBank;

// The fragments into which a bursting item flies apart. The pieces are cut from the level's item
// strip, which the board owns and keeps alive as long as the engine.
class ExplosionEngine {
  public:
    // Null: fragments still live out their time but draw nothing.
    explicit ExplosionEngine(const Surface* itemStrip);

    void addFragment(int left, int top, int right, int bottom, float x, float y, float dx, float dy,
                     std::int8_t fade);
    // The item in slot (col, row) bursts: an explosion sound and sixteen 7 x 7 pieces of its
    // picture flying apart diagonally. Call it before the cell takes its new item.
    void burstItem(std::int8_t item, int col, int row, SoundBank* sounds);
    void drawFragments(Rasterizer& rasterizer);

    std::uint16_t fragmentCount() const { return fragmentCount_; }

  private:
    struct Fragment {
        std::int8_t fade = 0;
        std::int16_t left = 0;
        std::int16_t right = 0;
        std::int16_t top = 0;
        std::int16_t bottom = 0;
        float x = 0;
        float y = 0;
        float dx = 0;
        float dy = 0;
        std::uint16_t age = 0;
    };

    const Surface* itemStrip_;
    std::forward_list<Fragment> fragments_;  // newest first
    std::uint16_t fragmentCount_ = 0;
};

}  // namespace zindara
