// SPDX-License-Identifier: GPL-3.0-or-later
// The rate conversion that every sound recorded at another rate than the mixer's goes through,
// on the desktop and in the browser alike.
#include "platform/audio/RateConverter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

namespace zindara {
namespace {

constexpr double kAmplitude = 16000;

// One second of a tone per channel (interleaved), at `rate`.
std::vector<std::int16_t> tones(const std::vector<double>& hz, int rate, int frames) {
    std::vector<std::int16_t> out;
    for (int i = 0; i < frames; ++i) {
        for (std::size_t c = 0; c < hz.size(); ++c) {
            const double phase = 2 * std::numbers::pi * hz[c] * i / rate + 0.3 + c;
            out.push_back(static_cast<std::int16_t>(std::lround(kAmplitude * std::sin(phase))));
        }
    }
    return out;
}

// Away from the ends, where a tone that does not fade in or out meets its mirror image.
constexpr int kEdge = 100;

// The energy of `out` minus the same tones sampled at `rate` (silence for a tone at or above
// half of `rate`), against a tone's energy, in dB.
double errorDb(const std::vector<std::int16_t>& out, const std::vector<double>& hz, int rate) {
    const std::size_t channels = hz.size();
    const std::vector<std::int16_t> ideal =
        tones(hz, rate, static_cast<int>(out.size() / channels));
    double error = 0;
    std::size_t count = 0;
    for (std::size_t i = kEdge * channels; i + kEdge * channels < out.size(); ++i) {
        const double expected = 2 * hz[i % channels] < rate ? ideal[i] : 0.0;
        error += (out[i] - expected) * (out[i] - expected);
        ++count;
    }
    return 10 * std::log10(std::max(error, 1e-9) / count / (kAmplitude * kAmplitude / 2));
}

// Tones below the lower rate's Nyquist frequency come through with a tiny error, whatever the
// ratio (with the exact phases of a conversion by 2, and the in-between ones of 48000 Hz and
// 8000 Hz); when the rate falls, tones above the new Nyquist frequency are gone, not folded
// back; when it rises, no image of a tone appears above the old one (that error would count).
// Each channel keeps its own tone.
TEST(RateConverter, PassesTonesBelowTheNyquistFrequencyAndStopsThoseAbove) {
    struct Case {
        int from;
        int to;
        std::vector<double> hz;  // one tone per channel
        double atMostDb;
    };
    const std::vector<Case> cases = {
        // Halving, as for sound 147: up to 0.36 of the new rate within -68 dB.
        {44100, 22050, {1000}, -70},
        {44100, 22050, {8000}, -68},
        {44100, 22050, {440, 7000}, -70},
        // Above the new Nyquist frequency: at least 60 dB down, from just above it on.
        {44100, 22050, {11050}, -60},
        {44100, 22050, {12000}, -60},
        {44100, 22050, {16000, 20000}, -60},
        {48000, 22050, {11100}, -60},
        {48000, 22050, {8000, 23000}, -60},
        // Doubling, as for the end loops 289 and 290: the tone and nothing of its image.
        {11025, 22050, {200}, -70},
        {11025, 22050, {3900}, -68},
        {11025, 22050, {1000, 3000}, -70},
        {8000, 22050, {2800}, -68},
        // Falling by a step that is no whole number, and rising to a higher rate.
        {32000, 22050, {6000}, -68},
        {22050, 44100, {7000}, -68},
    };
    for (const Case& c : cases) {
        const auto channels = static_cast<int>(c.hz.size());
        const std::vector<std::int16_t> out =
            convertSampleRate(tones(c.hz, c.from, c.from), channels, c.from, c.to);
        std::string name = std::to_string(c.from) + " -> " + std::to_string(c.to) + " Hz,";
        for (double hz : c.hz) {
            name += " " + std::to_string(static_cast<int>(hz));
        }
        ASSERT_EQ(out.size(), static_cast<std::size_t>(c.to * channels)) << name;
        EXPECT_LE(errorDb(out, c.hz, c.to), c.atMostDb) << name;
    }
}

// The length is what the ratio says, rounded to the nearest frame, and a constant stays exactly
// that constant everywhere, its first and last frames included (no fade at either end, no gain
// that changes with the phase).
TEST(RateConverter, LengthIsTheRatiosAndAConstantStaysExact) {
    struct Case {
        int frames;
        int from;
        int to;
        int channels;
        std::size_t outFrames;
    };
    const std::vector<Case> cases = {
        {4410, 44100, 22050, 2, 2205}, {4411, 44100, 22050, 2, 2206},
        {3, 44100, 22050, 1, 2},       {1, 44100, 22050, 1, 1},
        {1, 11025, 22050, 1, 2},       {1000, 11025, 22050, 1, 2000},
        {7, 48000, 22050, 2, 3},       {1, 48000, 22050, 1, 0},
        {1000, 8000, 22050, 1, 2756},  {22050, 22050, 22050, 2, 22050},
        {2, 1000, 384000, 1, 768},     {5000, 384000, 1000, 1, 13},
    };
    for (const Case& c : cases) {
        for (const std::int16_t level :
             {std::int16_t{12345}, std::int16_t{-32768}, std::int16_t{32767}}) {
            const std::string name = std::to_string(c.frames) + " frames " +
                                     std::to_string(c.from) + " -> " + std::to_string(c.to) +
                                     " Hz, level " + std::to_string(level);
            std::vector<std::int16_t> in(static_cast<std::size_t>(c.frames * c.channels), level);
            if (c.channels == 2) {
                for (std::size_t i = 1; i < in.size(); i += 2) {
                    in[i] = static_cast<std::int16_t>(-1 - level);  // the other side's own level
                }
            }
            const std::vector<std::int16_t> out = convertSampleRate(in, c.channels, c.from, c.to);
            ASSERT_EQ(out.size(), c.outFrames * static_cast<std::size_t>(c.channels)) << name;
            for (std::size_t i = 0; i < out.size(); ++i) {
                ASSERT_EQ(out[i], in[i % static_cast<std::size_t>(c.channels)])
                    << name << ", value " << i;
            }
        }
    }
    // Rates outside what a sound is recorded at give nothing.
    const std::vector<std::int16_t> some(100, 1);
    EXPECT_TRUE(convertSampleRate(some, 1, kMinSourceRate - 1, 22050).empty());
    EXPECT_TRUE(convertSampleRate(some, 1, 22050, kMaxSourceRate + 1).empty());
}

// A loop whose ends meet (a whole number of periods) converts as the loop it plays: right to its
// first and last frames, within the same small error as inside it, so its seam stays seamless. A
// sound that fades in and out starts and ends as quietly converted as it was recorded.
TEST(RateConverter, LoopsStaySeamlessAndQuietEndsStayQuiet) {
    struct Case {
        int from;
        int to;
        double hz;
    };
    const std::vector<Case> cases = {
        {11025, 22050, 441},  {11025, 22050, 2205}, {44100, 22050, 441},
        {44100, 22050, 4410}, {8000, 22050, 400},   {48000, 22050, 2400},
    };
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.from) + " -> " + std::to_string(c.to) + " Hz, " +
                                 std::to_string(static_cast<int>(c.hz)) + " Hz";
        const std::vector<std::int16_t> loop = tones({c.hz}, c.from, c.from);
        const std::vector<std::int16_t> out = convertSampleRate(loop, 1, c.from, c.to);
        const std::vector<std::int16_t> ideal = tones({c.hz}, c.to, c.to);
        ASSERT_EQ(out.size(), ideal.size()) << name;
        int largest = 0;
        for (std::size_t i = 0; i < out.size(); ++i) {
            largest = std::max(largest, std::abs(out[i] - ideal[i]));
        }
        EXPECT_LE(largest, 8) << name;

        // Half a second of the tone, fading in and out over its first and last 10 ms.
        std::vector<std::int16_t> burst = tones({c.hz}, c.from, c.from / 2);
        const std::size_t fade = static_cast<std::size_t>(c.from / 100);
        for (std::size_t i = 0; i < fade; ++i) {
            const double gain = static_cast<double>(i) / static_cast<double>(fade);
            burst[i] = static_cast<std::int16_t>(std::lround(burst[i] * gain));
            burst[burst.size() - 1 - i] =
                static_cast<std::int16_t>(std::lround(burst[burst.size() - 1 - i] * gain));
        }
        const std::vector<std::int16_t> quiet = convertSampleRate(burst, 1, c.from, c.to);
        ASSERT_FALSE(quiet.empty()) << name;
        EXPECT_LE(std::abs(quiet.front()), 8) << name;
        EXPECT_LE(std::abs(quiet.back()), 0.01 * kAmplitude) << name;
    }
}

// Integer arithmetic only, so every build converts to the same samples: this digest is what
// g++ and clang++ at -O0 to -O3, with and without AVX2 and FMA, and emscripten's WebAssembly at
// -O0 to -O3 give for noise at every kind of ratio (by 2 either way, in-between phases, the many
// phases of 22051 Hz, the extremes of the rates).
TEST(RateConverter, EveryBuildGivesTheSameSamples) {
    struct Case {
        int from;
        int to;
        int channels;
    };
    const std::vector<Case> cases = {
        {44100, 22050, 2},  {11025, 22050, 1}, {8000, 22050, 1},  {48000, 22050, 2},
        {384000, 22050, 1}, {1000, 22050, 1},  {22051, 22050, 2}, {22050, 44100, 1},
    };
    std::uint32_t noise = 12345;
    std::uint64_t digest = 14695981039346656037u;  // FNV-1a
    for (const Case& c : cases) {
        std::vector<std::int16_t> in(20000);
        for (std::int16_t& v : in) {
            noise = noise * 1103515245u + 12345u;
            v = static_cast<std::int16_t>(noise >> 16);
        }
        for (const std::int16_t v : convertSampleRate(in, c.channels, c.from, c.to)) {
            digest = (digest ^ static_cast<std::uint16_t>(v)) * 1099511628211u;
        }
    }
    EXPECT_EQ(digest, 0xde8b7bc5a44b0a23u);
}

}  // namespace
}  // namespace zindara
