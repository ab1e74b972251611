// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "board/SelectionGlow.h"

namespace zindara::test {
namespace {

// Checks the two parts of the glow: shade() mixes a pixel toward the glow colour by amount, and
// update() moves glowLevel up and down frame by frame.
TEST(SelectionGlow, BlendsTowardWhiteInThirtySecondsOfTheAmountOverEight) {
    SelectionGlow glow;
    const struct {
        int amount;
        Pixel source;
        Pixel expected;
    } cases[] = {
        {0, 0x0000, 0x0000},
        {240, 0x0000, rgb565((30 * 31 / 32) << 3, (30 * 63 / 32) << 2, (30 * 31 / 32) << 3)},
        {100, 0x1234, 0},  // filled below
        {255, 0xF800, static_cast<Pixel>(0xF800 | ((31 * 63 / 32) << 5) | (31 * 31 / 32))},
    };
    for (const auto& c : cases) {
        glow.amount = c.amount;
        glow.colour = 0xFFFF;
        Pixel expected = c.expected;
        if (c.source == 0x1234) {
            // Worked for amount 100: f is 12, and 0x1234 splits into 2, 17 and 20. Each channel
            // goes 12/32 of the way to its maximum, rounded down, which gives 12, 34 and 24.
            const int f = c.amount >> 3;
            const int r = 0x1234 >> 11, g = (0x1234 >> 5) & 63, b = 0x1234 & 31;
            expected = static_cast<Pixel>(((r + (31 - r) * f / 32) << 11) |
                                          ((g + (63 - g) * f / 32) << 5) | (b + (31 - b) * f / 32));
        }
        EXPECT_EQ(glow.shade(c.source), expected) << c.amount << " " << c.source;
    }
    // The level runs 100 up to 240, down to 0 and back: a period of 24 frames.
    std::vector<int> levels;
    for (int i = 0; i < 26; ++i) {
        glow.update();
        levels.push_back(glow.glowLevel);
    }
    // Even steps of 20 fit these points: seven from 100 to 240, then twelve down to 0.
    EXPECT_EQ(levels[6], 240);
    EXPECT_EQ(levels[18], 0);
    EXPECT_EQ(levels[0], levels[24]);
}

}  // namespace
}  // namespace zindara::test
