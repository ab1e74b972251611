// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/PhaseTable.h"

#include "platform/audio/MixMath.h"

namespace zindara {

std::unique_ptr<const PhaseTable> PhaseTable::build(int speed) {
    if (speed < 0 || speed > kMaxSpeed) {
        return nullptr;
    }
    auto table = std::make_unique<PhaseTable>();
    table->speed = speed;
    // The bytes of (aL bL) and (aR bR) inside the window, for a frame read at frame 0.
    constexpr std::array<std::uint8_t, 8> kPairBytes = {0, 1, 4, 5, 2, 3, 6, 7};
    for (int phase = 0; phase < kPhases; ++phase) {
        Group& g = table->groups[static_cast<std::size_t>(phase)];
        for (int k = 0; k < 8; ++k) {
            // Output frame k lies (phase + k x speed) / 128 frames past the window's first frame;
            // at most 14 + 127/128 for the fastest speed, so its successor is still inside.
            const int at = phase + k * speed;
            const int frame = at / kPhases;
            const int w = (at % kPhases) << (mixmath::kWeightBits - 7);
            for (int b = 0; b < 8; ++b) {
                g.bytes[static_cast<std::size_t>(8 * k + b)] =
                    static_cast<std::uint8_t>(4 * frame + kPairBytes[static_cast<std::size_t>(b)]);
            }
            const std::int32_t pair = (w << 16) | ((1 << mixmath::kWeightBits) - w);
            g.weights[static_cast<std::size_t>(2 * k)] = pair;
            g.weights[static_cast<std::size_t>(2 * k + 1)] = pair;
        }
    }
    for (int phase = 0; phase < kPhases; ++phase) {
        Group& g = table->mono[static_cast<std::size_t>(phase)];
        for (int k = 0; k < 16; ++k) {
            // At most 30 + 127/128 frames past the window's first for the fastest speed.
            const int at = phase + k * speed;
            const int frame = at / kPhases;
            const int w = (at % kPhases) << (mixmath::kWeightBits - 7);
            for (int b = 0; b < 4; ++b) {
                g.bytes[static_cast<std::size_t>(4 * k + b)] =
                    static_cast<std::uint8_t>(2 * frame + b);
            }
            g.weights[static_cast<std::size_t>(k)] = (w << 16) | ((1 << mixmath::kWeightBits) - w);
        }
    }
    return table;
}

}  // namespace zindara
