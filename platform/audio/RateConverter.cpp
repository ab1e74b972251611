// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/RateConverter.h"

#include <algorithm>
#include <numeric>

namespace zindara {

namespace {

// The filter in units of the lower rate's sample period ("periods"): a sinc with its cutoff at
// kCutoff of that rate's Nyquist frequency, kZeroCrossings periods to either side of its centre.
// The cutoff leaves the transition band just below the Nyquist frequency.
constexpr std::int64_t kZeroCrossings = 24;
// kCutoff in 1/64, so that the sinc's argument is exact in fixed point.
constexpr int kCutoffShift = 6;
constexpr std::int64_t kCutoff = 57;
// The kernel is tabulated kGridShift bits finer than a period and read between its points by
// straight lines (an error near -100 dB); conversions by 2 land on the points themselves.
constexpr int kGridShift = 9;
constexpr std::int64_t kGrid = std::int64_t{1} << kGridShift;
constexpr std::int64_t kKernelPoints = kZeroCrossings * kGrid;
// The table goes on with zeros as far as any tap can lie (the last block's spare taps included:
// within kZeroCrossings + 9 periods), so that no tap needs a test.
constexpr std::int64_t kTablePoints = (kZeroCrossings + 10) * kGrid;
// A tap's place on the kernel's grid, in 1/65536 of a grid step.
constexpr int kPlaceShift = 16;
// Every output phase's weights are made once where they take at most this many (the game's own
// conversions have one or two phases), else each output frame's as it comes.
constexpr std::int64_t kCachedWeights = std::int64_t{1} << 21;
constexpr std::size_t kTapBlock = 8;

// Fixed point: kernel values and sines in Q30, arguments in Q32.
constexpr int kQ = 30;
constexpr std::int64_t kOne = std::int64_t{1} << kQ;
constexpr std::uint64_t kPiQ30 = 3373259426;  // pi x 2^30
constexpr std::uint64_t kPiQ24 = 52707179;    // pi x 2^24

// sin(pi x) in Q30, for x >= 0 in Q32.
std::int64_t sinPi(std::uint64_t x) {
    const bool negative = ((x >> 32) & 1) != 0;
    std::uint64_t f = x & 0xFFFFFFFF;
    if (f > 0x80000000) {
        f = 0x100000000 - f;  // sin(pi f) = sin(pi (1 - f))
    }
    // theta = pi f, at most pi / 2; its Taylor series to the 13th power is exact in Q30.
    const auto theta = static_cast<std::int64_t>((f * kPiQ30 + 0x80000000) >> 32);
    const std::int64_t theta2 = (theta * theta) >> kQ;
    std::int64_t r = kOne;
    for (const std::int64_t d : {12 * 13, 10 * 11, 8 * 9, 6 * 7, 4 * 5, 2 * 3}) {
        r = kOne - ((theta2 * r) >> kQ) / d;
    }
    const std::int64_t s = (theta * r) >> kQ;
    return negative ? -s : s;
}

// The windowed sinc at m grid steps from its centre, in Q30.
std::int64_t kernelAt(std::int64_t m) {
    if (m == 0) {
        return kOne;
    }
    if (m >= kKernelPoints) {
        return 0;
    }
    // The sinc's argument, kCutoff x m / kGrid, in Q32.
    const auto x = static_cast<std::uint64_t>(kCutoff * m) << (32 - kGridShift - kCutoffShift);
    const auto piX = static_cast<std::int64_t>((x * kPiQ24) >> 24);
    const std::int64_t sinc = sinPi(x) * (std::int64_t{1} << 32) / piX;
    // Blackman: 0.42 + 0.5 cos(pi y) + 0.08 cos(2 pi y), y = m / kKernelPoints.
    const std::uint64_t y = (static_cast<std::uint64_t>(m) << 32) / kKernelPoints;
    const std::int64_t cos1 = sinPi(y + 0x80000000);
    const std::int64_t cos2 = sinPi(2 * y + 0x80000000);
    const std::int64_t window = (21 * kOne + 25 * cos1 + 4 * cos2) / 50;
    return (sinc * window) >> kQ;
}

// Made once, on first use: some 12,000 points, about half a millisecond.
const std::vector<std::int32_t>& kernelTable() {
    static const std::vector<std::int32_t> table = [] {
        std::vector<std::int32_t> points(static_cast<std::size_t>(kTablePoints), 0);
        for (std::int64_t m = 0; m <= kKernelPoints; ++m) {
            points[static_cast<std::size_t>(m)] = static_cast<std::int32_t>(kernelAt(m));
        }
        return points;
    }();
    return table;
}

std::int64_t ceilDiv(std::int64_t a, std::int64_t b) {
    return (a + b - 1) / b;
}

// Rounds to the nearest, halves away from zero; b > 0.
template <typename Int>
Int roundDiv(Int a, Int b) {
    return a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b);
}

// Index n of a sound of `frames` frames that repeats, as a loop plays it.
std::int64_t wrapped(std::int64_t n, std::int64_t frames) {
    n %= frames;
    return n < 0 ? n + frames : n;
}

}  // namespace

std::vector<std::int16_t> convertSampleRate(std::span<const std::int16_t> interleaved, int channels,
                                            int fromRate, int toRate) {
    const auto ch = static_cast<std::size_t>(std::max(channels, 1));
    const auto frames = static_cast<std::int64_t>(interleaved.size() / ch);
    const auto inRange = [](int rate) { return rate >= kMinSourceRate && rate <= kMaxSourceRate; };
    if (!inRange(fromRate) || !inRange(toRate)) {
        return {};
    }
    if (fromRate == toRate || frames == 0) {
        return {interleaved.begin(), interleaved.begin() + static_cast<std::ptrdiff_t>(frames) *
                                                               static_cast<std::ptrdiff_t>(ch)};
    }
    // Output frame j sits at source frame j x down / up.
    const std::int64_t common = std::gcd(fromRate, toRate);
    const std::int64_t up = toRate / common;
    const std::int64_t down = fromRate / common;
    const std::int64_t outFrames = (frames * up + down / 2) / down;
    if (outFrames == 0) {
        return {};
    }
    // One period of the lower rate is `period` units of 1/up source frame.
    const std::int64_t period = std::max(up, down);
    const std::int64_t reach = ceilDiv(kZeroCrossings * period, up);  // source frames either side
    // Whole blocks of taps, the last ones weighing nothing: a count the compilers see is a whole
    // number of vectors (g++ -O2 takes no other loop into vector registers).
    const auto blocks = static_cast<std::size_t>(ceilDiv(2 * reach + 2, std::int64_t{kTapBlock}));
    const auto taps = static_cast<std::int64_t>(blocks * kTapBlock);
    // From one tap to the next, on the kernel's grid.
    const std::int64_t tapStep = (up * kGrid << kPlaceShift) / period;

    const std::vector<std::int32_t>& kernel = kernelTable();

    // Each channel on its own, repeated before and after far enough for every tap of every frame.
    const std::int64_t first = -reach;
    const std::int64_t length = (outFrames - 1) * down / up + taps - first;
    std::vector<std::int16_t> source(static_cast<std::size_t>(length) * ch);
    for (std::size_t c = 0; c < ch; ++c) {
        std::int64_t from = wrapped(first, frames);
        for (std::int64_t n = 0; n < length; ++n) {
            source[c * static_cast<std::size_t>(length) + static_cast<std::size_t>(n)] =
                interleaved[static_cast<std::size_t>(from) * ch + c];
            from = from + 1 == frames ? 0 : from + 1;
        }
    }

    // The weights depend on the output frame's place between two source frames only: one set per
    // phase, all made at once where there are few, else each as it is needed. Kept in 16 bits,
    // summing to at most 65535 in magnitude, so that a 32-bit sum of products cannot overflow.
    std::vector<std::int64_t> fine(static_cast<std::size_t>(taps));
    const auto weightsAt = [&](std::int64_t phase, std::int16_t* w) {
        const std::int64_t scaled = (-phase - reach * up) * (kGrid << kPlaceShift);
        // Floor division: the first tap lies before the output frame.
        std::int64_t place = scaled / period - (scaled % period != 0 ? 1 : 0);
        std::int64_t largest = 1;
        std::int64_t magnitude = 0;
        for (std::int64_t& value : fine) {
            const std::int64_t at = place < 0 ? -place : place;
            const std::int64_t m = at >> kPlaceShift;
            const std::int64_t a = kernel[static_cast<std::size_t>(m)];
            const std::int64_t b = kernel[static_cast<std::size_t>(m + 1)];
            value = a + (((b - a) * (at & ((1 << kPlaceShift) - 1))) >> kPlaceShift);
            largest = std::max(largest, value < 0 ? -value : value);
            magnitude += value < 0 ? -value : value;
            place += tapStep;
        }
        // Rounding each weight adds at most a half to the magnitude.
        const std::int64_t scale = std::max(largest, ceilDiv(magnitude * 32767, 65535 - taps));
        std::int32_t sum = 0;
        for (std::size_t t = 0; t < fine.size(); ++t) {
            w[t] = static_cast<std::int16_t>(roundDiv(fine[t] * 32767, scale));
            sum += w[t];
        }
        // Divided by the weights' own sum, a constant stays exactly that constant.
        return std::max(sum, 1);
    };
    const bool cached = up <= outFrames && up * taps <= kCachedWeights;
    std::vector<std::int16_t> weights(static_cast<std::size_t>(taps * (cached ? up : 1)));
    std::vector<std::int32_t> sums(cached ? static_cast<std::size_t>(up) : 1);
    if (cached) {
        for (std::int64_t phase = 0; phase < up; ++phase) {
            sums[static_cast<std::size_t>(phase)] =
                weightsAt(phase, weights.data() + static_cast<std::size_t>(phase * taps));
        }
    }

    std::vector<std::int16_t> out(static_cast<std::size_t>(outFrames) * ch);
    // Output frame j at source frame centre + phase / up, centre = j x down / up.
    std::int64_t centre = 0;
    std::int64_t phase = 0;
    for (std::int64_t j = 0; j < outFrames; ++j) {
        const std::int16_t* w = weights.data();
        std::int32_t sum = 0;
        if (cached) {
            w += static_cast<std::size_t>(phase * taps);
            sum = sums[static_cast<std::size_t>(phase)];
        } else {
            sum = weightsAt(phase, weights.data());
        }
        // The first tap, centre - reach, from the start of the repeated source at -reach.
        for (std::size_t c = 0; c < ch; ++c) {
            const std::int16_t* x = source.data() + c * static_cast<std::size_t>(length) +
                                    static_cast<std::size_t>(centre);
            std::int32_t acc = 0;
            for (std::size_t t = 0; t < blocks * kTapBlock; ++t) {
                acc += w[t] * x[t];
            }
            out[static_cast<std::size_t>(j) * ch + c] =
                static_cast<std::int16_t>(std::clamp(roundDiv(acc, sum), -32768, 32767));
        }
        centre += down / up;
        phase += down % up;
        if (phase >= up) {
            phase -= up;
            ++centre;
        }
    }
    return out;
}

}  // namespace zindara
