// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The arithmetic every mix kernel shares: positions, interpolation weights and the limiter's
// knee. Each kernel set gives exactly these integers, only faster.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace zindara::mixmath {

// Positions and steps are 32.32 fixed point in source frames.
constexpr std::uint64_t kOne = std::uint64_t{1} << 32;

// Interpolation weights have 14 bits: (b - a) x weight stays inside 32 bits for any two
// samples, and the vector kernels' 16-bit weight pairs (16384 - w, w) cannot overflow.
constexpr int kWeightBits = 14;

constexpr int kVolumeShift = 6;        // volumes are 0..64
constexpr std::int32_t kKnee = 24576;  // the limiter passes sums up to here unchanged

inline std::int32_t weightAt(std::uint64_t position) {
    return static_cast<std::int32_t>((position >> (32 - kWeightBits)) & ((1 << kWeightBits) - 1));
}

inline std::int32_t lerp(std::int32_t a, std::int32_t b, std::int32_t weight) {
    return a + (((b - a) * weight) >> kWeightBits);
}

// The limiter's curve above the knee: 33 points 2048 steps apart, joined by straight lines, each
// line within some 50 steps of the tanh curve it follows. Small enough for a vector kernel to keep
// in two registers and look up without touching memory.
constexpr int kCurveShift = 11;
constexpr int kCurveLines = 32;
constexpr std::int32_t kCurveMaxOver = (kCurveLines << kCurveShift) - 1;

// Each line as its two end points, the first in the low 16 bits, the second in the high ones.
using CurveLines = std::array<std::int32_t, kCurveLines>;

// The curve `over` steps above the knee.
inline std::int32_t bend(const CurveLines& lines, std::int32_t over) {
    over = std::min(over, kCurveMaxOver);
    const std::int32_t line = lines[static_cast<std::size_t>(over >> kCurveShift)];
    const std::int32_t f = over & ((1 << kCurveShift) - 1);
    return ((line & 0xFFFF) * ((1 << kCurveShift) - f) + (line >> 16) * f) >> kCurveShift;
}

// The output stage for one sum: untouched up to the knee, bent along the curve beyond it.
inline std::int16_t limitSample(const CurveLines& lines, std::int32_t sum) {
    const std::int32_t magnitude = sum < 0 ? -sum : sum;
    if (magnitude <= kKnee) {
        return static_cast<std::int16_t>(sum);
    }
    const std::int32_t bent = bend(lines, magnitude - kKnee);
    return static_cast<std::int16_t>(sum < 0 ? -bent : bent);
}

// The scalar ends of the plain sums, from sample (or frame) `from` on: acc[k] = or += the
// sources' k-th samples; for mono sources each frame's sum goes to both sides.
template <bool kReplace>
inline void sumSamplesTail(std::int32_t* acc, const std::int16_t* const* sources,
                           std::size_t sourceCount, std::size_t from, std::size_t count) {
    for (std::size_t k = from; k < count; ++k) {
        std::int32_t sum = kReplace ? 0 : acc[k];
        for (std::size_t j = 0; j < sourceCount; ++j) {
            sum += sources[j][k];
        }
        acc[k] = sum;
    }
}

inline void addMonoSamplesTail(std::int32_t* acc, const std::int16_t* const* sources,
                               std::size_t sourceCount, std::size_t from, std::size_t frames) {
    for (std::size_t i = from; i < frames; ++i) {
        std::int32_t sum = 0;
        for (std::size_t j = 0; j < sourceCount; ++j) {
            sum += sources[j][i];
        }
        acc[2 * i] += sum;
        acc[2 * i + 1] += sum;
    }
}

// The common case takes the fast path: speed 128 on a whole frame (every sample is converted to
// the mixer's rate at load, and libxmp renders at it).
inline bool unitStep(std::uint64_t position, std::uint64_t step) {
    return step == kOne && (position & (kOne - 1)) == 0;
}

// The frame-by-frame interpolation that the vector kernels' tails finish with.
inline std::uint64_t addInterpolatedTail(std::int32_t* acc, const std::int16_t* src,
                                         std::uint64_t position, std::uint64_t step,
                                         std::size_t frames) {
    for (std::size_t i = 0; i < frames; ++i) {
        const std::int16_t* f = src + 2 * (position >> 32);
        const std::int32_t w = weightAt(position);
        acc[2 * i] += lerp(f[0], f[2], w);
        acc[2 * i + 1] += lerp(f[1], f[3], w);
        position += step;
    }
    return position;
}

// The same for a mono source: each frame's value on both sides.
inline std::uint64_t addInterpolatedMonoTail(std::int32_t* acc, const std::int16_t* src,
                                             std::uint64_t position, std::uint64_t step,
                                             std::size_t frames) {
    for (std::size_t i = 0; i < frames; ++i) {
        const std::int16_t* f = src + (position >> 32);
        const std::int32_t value = lerp(f[0], f[1], weightAt(position));
        acc[2 * i] += value;
        acc[2 * i + 1] += value;
        position += step;
    }
    return position;
}

}  // namespace zindara::mixmath
