// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace zindara {

// Where eight output frames read and how they weigh their two source frames, worked out once per
// speed. When the mixer runs at the samples' own rate, every step is speed/128 frames, so every
// position a voice reaches lies on a 1/128 frame: one group per such fraction covers them all,
// and a kernel that has the table looks the group up instead of computing it.
struct PhaseTable {
    static constexpr int kPhases = 128;
    static constexpr int kFractionShift = 25;  // a phase is the top 7 bits of the fraction
    static constexpr int kMaxSpeed = 256;      // eight frames then stay inside a 16-frame window

    // Eight output frames from a position at this phase, against the 16 source frames that
    // start at the position's own frame.
    struct alignas(64) Group {
        // A byte permute of the window: per output frame (aL bL) then (aR bR), a being the frame
        // read and b its successor.
        std::array<std::uint8_t, 64> bytes;
        // The multiply-add weights (16384 - w, w) per output frame, once per side.
        std::array<std::int32_t, 16> weights;
    };

    int speed = 0;
    std::array<Group, kPhases> groups{};
    // The same for mono sources, sixteen output frames against the 32 source frames from the
    // position's own: per output frame (a b), and its weights once.
    std::array<Group, kPhases> mono{};

    // Null for speeds outside 0..kMaxSpeed.
    static std::unique_ptr<const PhaseTable> build(int speed);
    // speed/128 frames, 32.32: the step the table describes.
    std::uint64_t step() const { return static_cast<std::uint64_t>(speed) << kFractionShift; }
    // Whether `position` lies on a phase, so that the table describes it.
    static bool onPhase(std::uint64_t position) {
        return (position & ((std::uint64_t{1} << kFractionShift) - 1)) == 0;
    }
    const Group& at(std::uint64_t position) const {
        return groups[static_cast<std::uint32_t>(position) >> kFractionShift];
    }
    const Group& monoAt(std::uint64_t position) const {
        return mono[static_cast<std::uint32_t>(position) >> kFractionShift];
    }
};

}  // namespace zindara
