// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/SelectionGlow.h"

namespace zindara {

namespace {
// Red, green and blue spread over one word with room above each field, so one multiplication
// blends all three.
constexpr std::uint32_t kSpreadMask = 0x07E0F81Fu;
inline std::uint32_t spread(Pixel p) {
    return (p | (static_cast<std::uint32_t>(p) << 16)) & kSpreadMask;
}
inline Pixel fold(std::uint32_t w) {
    w &= kSpreadMask;
    return static_cast<Pixel>(w | (w >> 16));
}
}  // namespace

Pixel SelectionGlow::shade(Pixel source) {
    const std::uint32_t f = static_cast<std::uint32_t>(amount >> 3) & 31u;
    const std::uint32_t s = spread(source);
    const std::uint32_t c = spread(colour);
    return fold((s * (32u - f) + c * f) >> 5);
}

void SelectionGlow::update() {
    if (glowLevel > 230) {
        rising = 0;
    } else if (glowLevel < 20) {
        rising = 1;
    }
    glowLevel = static_cast<std::int16_t>(glowLevel + (rising != 0 ? 20 : -20));
    colour = 0xFFFF;
    amount = glowLevel;
}

}  // namespace zindara
