// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "TestAudio.h"
#include "platform/ResourceTable.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/MixerKit.h"
#include "platform/audio/ModuleSong.h"
#include "platform/audio/PhaseTable.h"
#include "platform/audio/SampleData.h"

namespace zindara {
namespace {

// Checks the audio mixer by playing sounds, rendering into plain buffers and comparing the
// samples, mostly to the exact integer. Small helpers build samples with known contents and render
// them; simple tests cover levels, looping, speed, volumes and channel states. A frame-by-frame
// model then checks the mixer's faster paths, and the kernel sets are compared with the portable
// one. Later tests play modules through libxmp, decode WAVE bytes, and run the sound kit with a
// resource whose bytes are held back. Channel numbers matter throughout: effects take the lowest
// free slot from 0, and module players follow from 16.
std::shared_ptr<const SampleData> constant(std::size_t frames, std::int16_t value) {
    auto s = std::make_shared<SampleData>();
    s->samples.assign(frames * 2, value);
    return s;
}

// A left-channel ramp 0, 1, 2, ... so the position can be read back from the output.
std::shared_ptr<const SampleData> ramp(std::size_t frames) {
    auto s = std::make_shared<SampleData>();
    for (std::size_t i = 0; i < frames; ++i) {
        // The value is the frame number, so it reads back unambiguously up to frame 32767; the
        // ramps here have at most 1000 frames. The right side stays 0.
        s->samples.push_back(static_cast<std::int16_t>(i));
        s->samples.push_back(0);
    }
    return s;
}

std::vector<std::int16_t> render(AudioMixer& m, std::size_t frames) {
    // The buffer starts at a nonzero value, so a frame that render leaves unwritten shows up where
    // a test expects silence.
    std::vector<std::int16_t> out(frames * 2, 12345);
    m.render(out.data(), frames);
    return out;
}

// Frames rendered until the channel stops playing, rendering one frame at a time.
std::size_t playingFrames(AudioMixer& m, int channel, std::size_t limit) {
    std::int16_t frame[2];
    std::size_t n = 0;
    // The limit bounds the loop for a channel that never ends. A result equal to the limit
    // therefore means that the channel was still playing.
    while (m.state(channel) == VoiceState::Playing && n < limit) {
        m.render(frame, 1);
        ++n;
    }
    return n;
}

struct MixerTest : ::testing::Test {
    // The third argument asks for module players and the fourth for effect channels. Sixteen of
    // each are asked for, but the mixer caps the players at 3, so valid channels are 0 to 15 for
    // effects and 16 to 18 for modules.
    AudioMixer mixer{kSampleRate, true, 16, 16};
    // Filled by the play calls. No test reads it; it lives as long as the fixture, so one object
    // serves every call in a test.
    AudioMixer::Released released;
};

TEST_F(MixerTest, TableSizesAreCapped) {
    EXPECT_EQ(mixer.effectChannels(), 16);
    EXPECT_EQ(mixer.modulePlayers(), 3);
    // Asking for 1 and 40 shows that the two caps are separate and that a request below its cap is
    // kept.
    AudioMixer small(kSampleRate, true, 1, 40);
    EXPECT_EQ(small.modulePlayers(), 1);
    EXPECT_EQ(small.effectChannels(), 16);
}

TEST_F(MixerTest, SamplePlaysAtItsLevelAndEnds) {
    ASSERT_EQ(mixer.playSample(constant(100, 10000), false, released), 0);
    const std::vector<std::int16_t> out = render(mixer, 150);
    for (std::size_t i = 0; i < 100; ++i) {
        // No volume has been set, so this also pins the default: full gain, with 10000 coming out
        // as 10000.
        ASSERT_EQ(out[2 * i], 10000) << i;
        ASSERT_EQ(out[2 * i + 1], 10000) << i;
    }
    for (std::size_t i = 100; i < 150; ++i) {
        ASSERT_EQ(out[2 * i], 0) << i;
    }
    // Ended means that the sound ran out by itself; Stopped is the state after a call to stop.
    EXPECT_EQ(mixer.state(0), VoiceState::Ended);
    // A channel that ran out is free again.
    EXPECT_EQ(mixer.playSample(constant(10, 1), false, released), 0);
}

TEST_F(MixerTest, LoopingSampleRepeatsUntilStopped) {
    ASSERT_EQ(mixer.playSample(ramp(10), true, released), 0);
    const std::vector<std::int16_t> out = render(mixer, 35);
    for (std::size_t i = 0; i < 35; ++i) {
        // At normal speed positions fall on whole frames, so nothing is interpolated: frame 9
        // gives 9 and frame 10 gives 0 again, with no blended value at the seam.
        ASSERT_EQ(out[2 * i], static_cast<std::int16_t>(i % 10)) << i;
    }
    EXPECT_EQ(mixer.state(0), VoiceState::Playing);
    mixer.stop(0);
    EXPECT_EQ(mixer.state(0), VoiceState::Stopped);
    EXPECT_EQ(render(mixer, 4), std::vector<std::int16_t>(8, 0));
}

struct SpeedCase {
    int speed;
    // Speed 128 is normal. At 150 the 1500 frames last 1500 x 128 / 150 = 1280 output frames, and
    // at 64 they last 3000.
    std::size_t frames;  // 1500 x 128 / speed
};

TEST_F(MixerTest, SpeedShortensOrLengthensThePlayingTime) {
    for (const SpeedCase c :
         {SpeedCase{128, 1500}, SpeedCase{150, 1280}, SpeedCase{64, 3000}, SpeedCase{256, 750}}) {
        AudioMixer m(kSampleRate, true, 1, 16);
        ASSERT_EQ(m.playSample(constant(1500, 100), false, released), 0);
        m.setSpeed(0, c.speed);
        EXPECT_EQ(m.speed(0), c.speed);
        const std::size_t n = playingFrames(m, 0, 10000);
        // The four quotients are whole numbers, so the tolerance of one frame is for the end
        // itself, which may be noticed with the last frame or on the one after it.
        EXPECT_NEAR(static_cast<double>(n), static_cast<double>(c.frames), 1.0) << c.speed;
    }
}

TEST_F(MixerTest, FasterPlayIsHigherPitched) {
    // Speed 150 reads the ramp 150/128 positions per frame: every value interpolated between.
    ASSERT_EQ(mixer.playSample(ramp(1000), false, released), 0);
    mixer.setSpeed(0, 150);
    const std::vector<std::int16_t> out = render(mixer, 100);
    // Output frame 99 reads position 99 x 150 / 128, about 116.02, and on this ramp the value
    // equals the position.
    EXPECT_NEAR(out[2 * 99], 99 * 150.0 / 128.0, 1.0);
}

TEST_F(MixerTest, VolumesScaleTheirChannelsAndClamp) {
    // Volumes run from 0 to 64 and scale by volume / 64, so 32 turns 10000 into 5000. Values
    // outside the range are clamped: 200 becomes 64 and -4 becomes 0.
    mixer.setEffectsVolume(32);
    EXPECT_EQ(mixer.effectsVolume(), 32);
    ASSERT_EQ(mixer.playSample(constant(50, 10000), true, released), 0);
    EXPECT_EQ(render(mixer, 1)[0], 5000);
    mixer.setMusicVolume(0);  // music does not govern effects
    EXPECT_EQ(render(mixer, 1)[0], 5000);
    mixer.setEffectsVolume(200);
    EXPECT_EQ(mixer.effectsVolume(), 64);
    EXPECT_EQ(render(mixer, 1)[0], 10000);
    mixer.setEffectsVolume(-4);
    EXPECT_EQ(mixer.effectsVolume(), 0);
    EXPECT_EQ(render(mixer, 1)[0], 0);
}

TEST_F(MixerTest, ChannelsSumAndLoudSumsAreLimitedBelowFullScale) {
    ASSERT_EQ(mixer.playSample(constant(10, 20000), false, released), 0);
    ASSERT_EQ(mixer.playSample(constant(10, 20000), false, released), 1);
    ASSERT_EQ(mixer.playSample(constant(10, -5000), false, released), 2);
    // The three channels sum to 35000, beyond the 16-bit range. The limiter must bring that below
    // 32767 while keeping it above 24576, where its curve begins.
    const int loud = render(mixer, 1)[0];
    EXPECT_GT(loud, 24576);
    EXPECT_LE(loud, 32767);
    // Without the first channel the sum is 20000 - 5000 = 15000. That is below the start of the
    // curve, so it must come out unchanged.
    mixer.stop(0);
    EXPECT_EQ(render(mixer, 1)[0], 15000);
}

TEST(MixerLimit, PassesQuietSumsAndBendsLoudOnesSmoothlyAndSymmetrically) {
    for (const int s : {0, 1, -1, 15000, -15000, 24576, -24576}) {
        // 24576 is three quarters of 32768 and the last value that passes through unchanged. Quiet
        // mixes therefore keep their exact samples, which many exact comparisons in these tests
        // rely on.
        EXPECT_EQ(AudioMixer::limit(s), s);
    }
    int previous = AudioMixer::limit(24576);
    // The upper bound is sixteen channels at full positive scale. The stride of 97 keeps the loop
    // short, and it is also the most the output may grow between two checks.
    for (int s = 24577; s <= 16 * 32767; s += 97) {
        const int y = AudioMixer::limit(s);
        ASSERT_GE(y, previous) << s;       // never folds back
        ASSERT_LE(y - previous, 97) << s;  // never steepens past the input
        ASSERT_LE(y, 32767) << s;
        ASSERT_EQ(AudioMixer::limit(-s), -y) << s;
        previous = y;
    }
    // The loudest sum must come close to full scale, so a curve that flattens out too early fails
    // here even though it passes the checks in the loop.
    EXPECT_GT(AudioMixer::limit(16 * 32767), 32700);
}

TEST_F(MixerTest, MonoOutputAveragesBothSides) {
    AudioMixer mono(kSampleRate, false, 1, 16);
    auto s = std::make_shared<SampleData>();
    s->samples = {1000, 3000, 1000, 3000};
    ASSERT_EQ(mono.playSample(s, false, released), 0);
    // Mono output has one value per frame, so two frames fill this array. Both input frames are
    // 1000 left and 3000 right, averaging 2000.
    std::int16_t out[2] = {0, 0};
    mono.render(out, 2);
    EXPECT_EQ(out[0], 2000);
    EXPECT_EQ(out[1], 2000);
}

TEST_F(MixerTest, SeventeenthEffectIsRefusedAndAStopFreesAChannel) {
    for (int i = 0; i < 16; ++i) {
        // Nothing is rendered in this test, so these ten-frame sounds cannot run out and free a
        // channel on their own.
        ASSERT_EQ(mixer.playSample(constant(10, 1), false, released), i);
    }
    EXPECT_EQ(mixer.playSample(constant(10, 1), false, released), -1);
    // Freeing a channel in the middle shows that the search for a free one looks at all slots
    // instead of counting upwards.
    mixer.stop(9);
    EXPECT_EQ(mixer.playSample(constant(10, 1), false, released), 9);
    EXPECT_EQ(mixer.playSample(nullptr, false, released), -1);
}

TEST_F(MixerTest, PauseKeepsThePositionAndResumeGoesOn) {
    ASSERT_EQ(mixer.playSample(ramp(100), false, released), 0);
    render(mixer, 10);
    mixer.pause(0);
    EXPECT_EQ(mixer.state(0), VoiceState::Paused);
    EXPECT_EQ(render(mixer, 5)[0], 0);
    // A paused channel keeps its slot.
    for (int i = 1; i < 16; ++i) {
        // The fillers hold only zeros, so they take the other channels without adding to the ramp
        // value read after the resume.
        ASSERT_EQ(mixer.playSample(constant(1000, 0), false, released), i);
    }
    EXPECT_EQ(mixer.playSample(constant(10, 0), false, released), -1);
    mixer.resume(0);
    // Frames 0 to 9 were heard before the pause and the five paused frames did not move the
    // position, so the next value is 10.
    EXPECT_EQ(render(mixer, 1)[0], 10);

    // Neither resume nor pause may bring back a stopped channel. Its slot is already free for
    // another sound.
    mixer.stop(0);
    mixer.resume(0);
    EXPECT_EQ(mixer.state(0), VoiceState::Stopped);
    mixer.pause(0);
    EXPECT_EQ(mixer.state(0), VoiceState::Stopped);
}

TEST_F(MixerTest, StopAllHandsBackEverything) {
    auto s = constant(10, 1);
    ASSERT_EQ(mixer.playSample(s, true, released), 0);
    ASSERT_EQ(mixer.playSample(s, true, released), 1);
    std::vector<AudioMixer::Released> all;
    mixer.stopAll(all);
    // Both channels share one sample, yet two entries come back: one for each channel, not one for
    // each distinct sample.
    EXPECT_EQ(all.size(), 2u);
    EXPECT_EQ(mixer.state(0), VoiceState::Stopped);
    EXPECT_EQ(render(mixer, 2), std::vector<std::int16_t>(4, 0));
}

// Stands in for a real output. One thread does all the work in the test, so the locks have nothing
// to guard.
struct QuietDevice : OutputDevice {
    QuietDevice() : OutputDevice(kSampleRate, true) {}
    void lock() override {}
    void unlock() override {}
};

TEST_F(MixerTest, ADeviceSoundsWhileAChannelOfAnAttachedMixerPlays) {
    QuietDevice device;
    EXPECT_FALSE(device.sounding());
    device.attach(&mixer);
    EXPECT_FALSE(device.sounding());
    ASSERT_EQ(mixer.playSample(constant(10, 1), false, released), 0);
    EXPECT_TRUE(device.sounding());
    mixer.pause(0);
    EXPECT_FALSE(device.sounding());
    mixer.resume(0);
    // Twenty frames are more than the ten of the sound, so the channel reaches its end. The frames
    // are rendered on the mixer itself, and the device must still see the change.
    render(mixer, 20);  // ran out
    EXPECT_FALSE(device.sounding());
    // A second mixer's channel counts as much as the first's.
    AudioMixer other{kSampleRate, true, 1, 1};
    device.attach(&other);
    ASSERT_EQ(other.playSample(constant(10, 1), true, released), 0);
    EXPECT_TRUE(device.sounding());
    // The first mixer stays attached with its channel ended, so silence here shows that the
    // detached one no longer counts although it is still playing.
    device.detach(&other);
    EXPECT_FALSE(device.sounding());
}

TEST_F(MixerTest, AChannelAwaitingItsSampleIsSilentInPlaceUntilItComes) {
    ASSERT_EQ(mixer.playAwaitedSample(false, released), 0);
    EXPECT_TRUE(mixer.awaitsSample(0));
    EXPECT_EQ(mixer.playSample(ramp(100), false, released), 1);
    // Paused, so the ramp adds nothing and the silence below can be checked against exact zeros.
    mixer.pause(1);
    EXPECT_EQ(render(mixer, 10), std::vector<std::int16_t>(20, 0));
    EXPECT_EQ(mixer.state(0), VoiceState::Playing);
    // Refused for a channel that has its sample, or is free.
    EXPECT_FALSE(mixer.supplySample(1, ramp(10)));
    EXPECT_FALSE(mixer.supplySample(2, ramp(10)));
    EXPECT_FALSE(mixer.supplySample(0, nullptr));
    // It starts at its first frame, at the speed set meanwhile.
    mixer.setSpeed(0, 256);
    ASSERT_TRUE(mixer.supplySample(0, ramp(100)));
    EXPECT_FALSE(mixer.awaitsSample(0));
    const std::vector<std::int16_t> out = render(mixer, 3);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[2], 2);
    EXPECT_EQ(out[4], 4);
    mixer.stop(0);
    // Stopping a waiting channel also ends the wait, so a sample that turns up later is refused
    // and cannot start a sound that was already stopped.
    ASSERT_EQ(mixer.playAwaitedSample(true, released), 0);
    mixer.stop(0);
    EXPECT_FALSE(mixer.awaitsSample(0));
    EXPECT_FALSE(mixer.supplySample(0, ramp(10)));
}

// A plain model of the mixer, one frame at a time: the mixer's runs, fast paths and vector
// kernels must give exactly these samples.
struct ModelVoice {
    std::shared_ptr<const SampleData> sample;
    bool loop = false;
    // Fixed point: the upper 32 bits are the source frame and the lower 32 the fraction between
    // frames. The step uses the same scale, so one whole frame is 1 << 32, which is speed 128
    // shifted left by 25.
    std::uint64_t position = 0;
    std::uint64_t step = std::uint64_t{1} << 32;
    bool ended = false;

    std::int32_t next() {
        const std::uint64_t length = sample->frames();
        const std::uint64_t span = length << 32;
        if (ended || length == 0) {
            ended = true;
            return 0;
        }
        if (position >= span) {
            if (!loop) {
                ended = true;
                return 0;
            }
            // The remainder keeps the fraction across the seam. With three frames at speed 300 the
            // step is 2.34375, so position 4.6875 becomes 1.6875. It also holds when a step is
            // longer than the whole sample.
            position %= span;
        }
        const std::size_t at = static_cast<std::size_t>(position >> 32);
        // The last frame has no successor. A loop blends it towards frame 0, while a one-shot
        // blends it with itself and so holds its value until the end.
        const std::size_t following = at + 1 < length ? at + 1 : (loop ? 0 : at);
        // The weight is the top 14 bits of the fraction. At speed 150 the second frame sits at
        // 1.171875, giving 0.171875 x 16384 = 2816. The widest difference, 65535 times 16383,
        // still fits in 32 bits.
        const auto w = static_cast<std::int32_t>((position >> 18) & 0x3FFF);
        const auto channels = static_cast<std::size_t>(sample->channels);
        const std::size_t lane = side == 1 ? channels - 1 : 0;  // mono: one value for both
        const std::int32_t a = sample->samples[channels * at + lane];
        const std::int32_t b = sample->samples[channels * following + lane];
        // The shift rounds down, also for negative products: with a = 0, b = -1 and w = 1 the
        // result is -1, not 0. A kernel that rounds towards zero would differ here.
        return a + (((b - a) * w) >> 14);
    }
    // An ended voice stays where it is, so a later speed change cannot bring it back.
    void advance() {
        if (!ended) {
            position += step;
        }
    }
    // 0 reads the left side and 1 the right. A mono sample has one lane, which serves both.
    int side = 0;
};

std::shared_ptr<const SampleData> noise(std::size_t frames, unsigned seed, int channels = 2) {
    auto s = std::make_shared<SampleData>();
    s->channels = channels;
    unsigned x = seed;
    for (std::size_t i = 0; i < static_cast<std::size_t>(channels) * frames; ++i) {
        // Unsigned arithmetic wraps by definition, so a seed gives the same samples everywhere.
        // The upper half is used because the low bits of such a generator repeat after short
        // periods.
        x = x * 1664525u + 1013904223u;
        // Every fourth sample at an extreme, so neighbours span the whole 16-bit range.
        const auto value = static_cast<std::int16_t>(x >> 16);
        s->samples.push_back(i % 4 == 1 ? (value < 0 ? -32768 : 32767) : value);
    }
    return s;
}

// Every kernel set this CPU runs: differential cases go through each.
std::span<const MixKernels* const> kernelSets() {
    return mixKernelSets();
}

struct DifferentialCase {
    std::size_t length;
    bool loop;
    std::vector<int> speeds;  // one speed per chunk of the render, changed between chunks
    // Frames per render call. The total is this times the number of speeds, and position and
    // fraction must carry over from one call to the next.
    std::size_t chunk;
    int voices;
    int volume;
    bool mono = false;  // the first voice and every other one after it mono
};

TEST(MixerDifferential, RunsFastPathsAndVectorKernelsMatchAFrameByFrameModel) {
    // The lengths and speeds reach the edges: a one-frame loop that follows itself, a two-frame
    // one-shot that ends inside its first chunk, speed 0 that stands still, and speed 1000 that
    // skips almost eight frames at a time. Chunk sizes such as 7, 97 and 333 leave remainders for
    // vector loops.
    const std::vector<DifferentialCase> cases = {
        {1, true, {128}, 7, 1, 64},
        {2, false, {128, 150}, 5, 1, 64},
        {600, true, {128, 128, 128}, 333, 1, 64},
        {600, true, {150, 128, 100, 128}, 97, 3, 64},
        {1500, false, {150, 150, 150}, 512, 2, 40},
        {777, true, {100, 256, 64, 1000}, 700, 4, 64},
        {3, true, {0, 128, 300}, 9, 1, 64},
        // Loud sums: the limiter bends them, at full volume also past the end of its curve.
        {1000, true, {128, 150, 100, 128}, 1111, 16, 20},
        {900, true, {150, 128}, 1003, 16, 64},
        // Mono voices, alone and among stereo ones, through every path.
        {1, true, {128}, 7, 1, 64, true},
        {2, false, {128, 150}, 5, 1, 64, true},
        {600, true, {150, 128, 100, 128}, 97, 3, 64, true},
        {1500, false, {150, 150, 150}, 512, 2, 40, true},
        {777, true, {100, 256, 64, 1000}, 700, 4, 64, true},
        {1000, true, {128, 150, 100, 128}, 1111, 16, 20, true},
    };
    for (const MixKernels* kernels : kernelSets())
        for (const DifferentialCase& c : cases) {
            AudioMixer mixer(kSampleRate, true, 1, 16);
            mixer.useKernels(*kernels);
            mixer.setEffectsVolume(c.volume);
            AudioMixer::Released released;
            std::vector<ModelVoice> left;
            for (int v = 0; v < c.voices; ++v) {
                const int channels = c.mono && v % 2 == 0 ? 1 : 2;
                // Each voice is one frame longer than the one before and has its own seed, so the
                // loops wrap at different output frames and the voices do not simply repeat each
                // other.
                auto sample = noise(c.length + static_cast<std::size_t>(v), 17u + v, channels);
                ASSERT_EQ(mixer.playSample(sample, c.loop, released), v);
                left.push_back({sample, c.loop});
            }
            // Copied before any frame is read, so both sides start from the same position. From
            // then on they receive the same steps.
            std::vector<ModelVoice> right = left;
            for (ModelVoice& r : right) {
                r.side = 1;
            }
            for (std::size_t part = 0; part < c.speeds.size(); ++part) {
                for (int v = 0; v < c.voices; ++v) {
                    mixer.setSpeed(v, c.speeds[part]);
                    const std::uint64_t step = static_cast<std::uint64_t>(c.speeds[part]) << 25;
                    left[static_cast<std::size_t>(v)].step = step;
                    right[static_cast<std::size_t>(v)].step = step;
                }
                const std::vector<std::int16_t> out = render(mixer, c.chunk);
                for (std::size_t i = 0; i < c.chunk; ++i) {
                    std::int32_t sum[2] = {0, 0};
                    for (int v = 0; v < c.voices; ++v) {
                        sum[0] += left[static_cast<std::size_t>(v)].next();
                        sum[1] += right[static_cast<std::size_t>(v)].next();
                        left[static_cast<std::size_t>(v)].advance();
                        right[static_cast<std::size_t>(v)].advance();
                    }
                    for (int side = 0; side < 2; ++side) {
                        // Volume applies to the sum, and limiting comes last. Scaling voices one
                        // by one would round differently: two voices at 1 under volume 40 give 80
                        // >> 6 = 1 together, but 40 >> 6 = 0 each.
                        ASSERT_EQ(out[2 * i + side], AudioMixer::limit((sum[side] * c.volume) >> 6))
                            << kernels->name << " length " << c.length << " speeds from "
                            << c.speeds[0] << " part " << part << " frame " << i << " side "
                            << side;
                    }
                }
            }
        }
}

// Each kernel set against the portable one on the same inputs, at every remainder of the vector
// widths, with and without phase tables; only the sets this CPU runs are checked.
TEST(MixKernelsTest, EverySetGivesThePortableOnesIntegers) {
    const auto sets = kernelSets();
    if (sets.size() < 2) {
        GTEST_SKIP() << "this CPU runs the portable kernels only";
    }
    const MixKernels& portable = portableMixKernels();
    // The kernels get no length and do not wrap, so a run must stay inside the sample. The
    // farthest one starts just below frame 10 and takes 70 steps of about two frames, ending near
    // 150, well short of 1200.
    const auto source = noise(1200, 5);
    const auto monoSource = noise(1200, 6, 1);
    unsigned x = 99;
    const auto random = [&x] {
        x = x * 1664525u + 1013904223u;
        return x;
    };
    struct Run {
        std::uint64_t position;
        std::uint64_t step;
    };
    const std::vector<Run> runs = {
        {0, 1ull << 32},  // the unit step: plain adds
        {5ull << 32, 1ull << 32},
        {(3ull << 32) + 12345, 1ull << 32},  // unit step off a whole frame: interpolated
        {0, 150ull << 25},
        {77, 100ull << 25},                           // off every phase: computed, not looked up
        {(5ull << 32) + (3ull << 25), 256ull << 25},  // the fastest speed a table serves
        {(2ull << 32) + (127ull << 25), 1ull << 25},
        {(9ull << 32) + 0xFFFFFFFF, 0x1FFFFFFFF},
        {1ull << 31, 0},
    };
    // The first set is taken to be the portable one, which is the reference, so the comparison
    // starts at the second.
    for (const MixKernels* set : sets.subspan(1))
        for (const Run& run : runs) {
            const int speed = static_cast<int>(run.step >> PhaseTable::kFractionShift);
            // A table can serve a step only if it is a whole speed, with no bits below the shift.
            // Otherwise the kernel gets a null table and has to compute the weights itself.
            const bool tabled = (run.step & ((1ull << PhaseTable::kFractionShift) - 1)) == 0;
            const auto phases = tabled ? PhaseTable::build(speed) : nullptr;
            for (const bool mono : {false, true})
                for (std::size_t frames = 0; frames <= 70; ++frames) {
                    std::vector<std::int32_t> expected(2 * frames);
                    for (std::int32_t& a : expected) {
                        // The kernels add to what is already there, so the target starts with
                        // random sums between -2^23 and 2^23. One that overwrote instead of adding
                        // would be caught.
                        a = static_cast<std::int32_t>(random() >> 8) - (1 << 23);
                    }
                    std::vector<std::int32_t> actual = expected;
                    const auto reference =
                        mono ? portable.addInterpolatedMono : portable.addInterpolated;
                    const auto tested = mono ? set->addInterpolatedMono : set->addInterpolated;
                    const std::int16_t* from = (mono ? monoSource : source)->samples.data();
                    // The reference runs without a table even where the tested set gets one, so
                    // looked-up weights must give the same integers as computed ones. The returned
                    // position is compared too, since the next run would continue from it.
                    const std::uint64_t end =
                        reference(expected.data(), from, run.position, run.step, frames, nullptr);
                    EXPECT_EQ(
                        tested(actual.data(), from, run.position, run.step, frames, phases.get()),
                        end);
                    ASSERT_EQ(actual, expected) << set->name << (mono ? " mono" : "") << " step "
                                                << run.step << " frames " << frames;
                }
        }
    // Sums from silence to far past the limiter's curve, both signs, under several volumes, with
    // the music apart and shared.
    for (const MixKernels* set : sets.subspan(1))
        for (const int effectsVolume : {0, 20, 64})
            for (const bool apart : {true, false})
                for (std::size_t count = 0; count <= 40; ++count) {
                    std::vector<std::int32_t> effects(count);
                    std::vector<std::int32_t> music(count);
                    for (std::size_t k = 0; k < count; ++k) {
                        // The scale picks the loudness of each sum: 0 gives values within 2^19 of
                        // zero, far up the limiter's curve, and 3 gives values within 1024, which
                        // pass unbent. Mixing them puts both kinds into one vector.
                        const int scale = static_cast<int>(random() % 4);
                        effects[k] = static_cast<std::int32_t>(random() >> (12 + 3 * scale)) -
                                     (1 << (19 - 3 * scale));
                        music[k] = static_cast<std::int32_t>(random() >> 17) - (1 << 14);
                    }
                    // With a null pointer there is no separate music buffer to add, and the
                    // effects volume governs the whole sum.
                    const std::int32_t* m = apart ? music.data() : nullptr;
                    std::vector<std::int16_t> expected(count);
                    std::vector<std::int16_t> actual(count);
                    portable.limitInto(expected.data(), effects.data(), effectsVolume, m, 48,
                                       count);
                    set->limitInto(actual.data(), effects.data(), effectsVolume, m, 48, count);
                    ASSERT_EQ(actual, expected)
                        << set->name << " volume " << effectsVolume << " count " << count;
                }
}

// Module playback through libxmp.
struct ModuleTest : MixerTest {
    // Null if loading fails. The helper below dereferences it, so the tests that use it assert it
    // first.
    std::shared_ptr<const ModuleSong> song = loadModuleSong(testaudio::oneNoteModule());

    int play(bool loop, int speed = 128) {
        // Each play starts its own stream from the shared, constant song, so several can run at
        // once with separate positions. The stream is then moved into the mixer.
        auto stream = ModuleStream::start(*song, kSampleRate, loop);
        const int channel = mixer.playModule(std::move(stream), released);
        mixer.setSpeed(channel, speed);
        return channel;
    }
    // Root mean square over both sides together. The output must not be empty, as its size is the
    // divisor.
    static double rms(const std::vector<std::int16_t>& out) {
        double sum = 0;
        for (std::int16_t s : out) {
            sum += static_cast<double>(s) * s;
        }
        return std::sqrt(sum / static_cast<double>(out.size()));
    }
};

TEST_F(ModuleTest, ModulePlaysOnAModulePlayerUnderTheMusicVolume) {
    ASSERT_NE(song, nullptr);
    const int channel = play(true);
    EXPECT_EQ(channel, 16);
    const double loud = rms(render(mixer, 4000));
    EXPECT_GT(loud, 100.0);
    mixer.setMusicVolume(16);
    const double quiet = rms(render(mixer, 4000));
    // Volume 16 is 16 / 64, a quarter. The two readings come from successive stretches of the
    // tune, not the same frames, hence the tolerance.
    EXPECT_NEAR(quiet, loud / 4, loud / 20);
    mixer.setEffectsVolume(0);  // effects do not govern music
    EXPECT_NEAR(rms(render(mixer, 4000)), quiet, loud / 20);
    mixer.setMusicVolume(0);
    EXPECT_EQ(rms(render(mixer, 4000)), 0.0);
}

TEST_F(ModuleTest, FourthModulePlayerIsRefused) {
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(play(true), 16);
    EXPECT_EQ(play(true), 17);
    EXPECT_EQ(play(true), 18);
    // Calls the mixer directly, because the helper would go on to set a speed on the refused
    // channel, -1.
    EXPECT_EQ(mixer.playModule(ModuleStream::start(*song, kSampleRate, true), released), -1);
}

TEST_F(ModuleTest, OneShotModuleEndsAndSpeedShortensIt) {
    ASSERT_NE(song, nullptr);
    const int normal = play(false);
    // Thirty seconds, far more than the tune needs. Its length follows from the usual tracker
    // defaults: 64 rows of 6 ticks at 20 ms make 7.68 s, and at speed 150 that shrinks to about
    // 6.55 s.
    const std::size_t limit = 30 * kSampleRate;
    const std::size_t normalFrames = playingFrames(mixer, normal, limit);
    // One pattern at the default tempo: 7.68 s.
    EXPECT_NEAR(static_cast<double>(normalFrames), 7.68 * kSampleRate, 0.05 * kSampleRate);
    EXPECT_EQ(mixer.state(normal), VoiceState::Ended);

    const int faster = play(false, 150);
    const std::size_t fasterFrames = playingFrames(mixer, faster, limit);
    EXPECT_NEAR(static_cast<double>(fasterFrames), normalFrames * 128.0 / 150.0,
                0.01 * normalFrames);
}

TEST_F(ModuleTest, LoopingModuleRestartsAtItsEnd) {
    ASSERT_NE(song, nullptr);
    const int channel = play(true);
    // Ten seconds go past the end of the 7.68 s pattern, so the frames checked next come from the
    // second time through.
    render(mixer, 10 * kSampleRate);
    EXPECT_EQ(mixer.state(channel), VoiceState::Playing);
    EXPECT_GT(rms(render(mixer, 4000)), 100.0);
}

TEST_F(ModuleTest, ModuleAtEachSpeedIsLibxmpsOwnOutputResampled) {
    ASSERT_NE(song, nullptr);
    constexpr std::size_t kFrames = 5000;
    // libxmp's frames as it renders them on its own, read the way the mixer reads them.
    auto stream = ModuleStream::start(*song, kSampleRate, true);
    // Three times the output length leaves room for the fastest speed: 5000 frames at 150 reach
    // about source frame 5860, and interpolation reads one frame further.
    std::vector<std::int16_t> direct(2 * 3 * kFrames);
    ASSERT_EQ(stream->render(direct.data(), 3 * kFrames), 3 * kFrames);
    for (const MixKernels* kernels : kernelSets())
        for (const int speed : {128, 150, 100}) {
            AudioMixer m(kSampleRate, true, 1, 16);
            m.useKernels(*kernels);
            m.setMusicVolume(48);
            const int channel =
                m.playModule(ModuleStream::start(*song, kSampleRate, true), released);
            m.setSpeed(channel, speed);
            std::vector<std::int16_t> out(2 * kFrames);
            // Rendering in pieces of 700, with a last one of 100, makes the stream carry its
            // position between calls. The result must still equal one unbroken reading.
            for (std::size_t done = 0; done < kFrames; done += 700) {
                m.render(out.data() + 2 * done, std::min<std::size_t>(700, kFrames - done));
            }
            std::uint64_t position = 0;
            for (std::size_t i = 0; i < kFrames; ++i) {
                const std::size_t at = static_cast<std::size_t>(position >> 32);
                const auto w = static_cast<std::int32_t>((position >> 18) & 0x3FFF);
                for (std::size_t side = 0; side < 2; ++side) {
                    const std::int32_t a = direct[2 * at + side];
                    const std::int32_t b = direct[2 * at + 2 + side];
                    const std::int32_t value = a + (((b - a) * w) >> 14);
                    ASSERT_EQ(out[2 * i + side], AudioMixer::limit((value * 48) >> 6))
                        << "speed " << speed << " frame " << i;
                }
                position += static_cast<std::uint64_t>(speed) << 25;
            }
        }
}

TEST(ModuleSongTest, BytesThatAreNoModuleFail) {
    const std::vector<std::uint8_t> junk(2000, 7);
    EXPECT_EQ(loadModuleSong(junk), nullptr);
    EXPECT_EQ(loadModuleSong({}), nullptr);
}

// Decoding WAVE files into the mixer's format.
TEST(DecodeWaveTest, FormatsConvertToTheMixerRateKeepingTheirChannels) {
    const std::vector<std::int16_t> tone = testaudio::sine(22050, 440, 22050, 8000);
    auto mono = decodeWave(testaudio::pcmWave(tone, 1, 22050));
    ASSERT_NE(mono, nullptr);
    EXPECT_EQ(mono->channels, 1);
    EXPECT_EQ(mono->frames(), 22050u);
    // The file is already at the mixer's rate, so its samples must come through unchanged and not
    // pass through a filter.
    EXPECT_EQ(mono->samples[100], tone[100]);

    // Stereo at 44100 Hz, like effect 147: half the frames, each side kept.
    std::vector<std::int16_t> stereo;
    for (int i = 0; i < 4410; ++i) {
        stereo.push_back(3000);
        stereo.push_back(-3000);
    }
    auto resampled = decodeWave(testaudio::pcmWave(stereo, 2, 44100));
    ASSERT_NE(resampled, nullptr);
    EXPECT_EQ(resampled->channels, 2);
    EXPECT_NEAR(static_cast<double>(resampled->frames()), 2205.0, 4.0);
    // Frame 1000 is well away from both ends, where a resampler may still be settling. Opposite
    // levels on the two sides expose a swap, and averaging them would give 0.
    EXPECT_NEAR(resampled->samples[2 * 1000], 3000, 30);
    EXPECT_NEAR(resampled->samples[2 * 1000 + 1], -3000, 30);

    // 11025 Hz, like the end loops: twice the frames.
    auto doubled =
        decodeWave(testaudio::pcmWave(testaudio::sine(11025, 200, 11025, 5000), 1, 11025));
    ASSERT_NE(doubled, nullptr);
    EXPECT_NEAR(static_cast<double>(doubled->frames()), 22050.0, 8.0);
}

TEST(DecodeWaveTest, AdpcmAndPcmGiveTheSameTone) {
    const std::vector<std::int16_t> tone = testaudio::sine(5000, 440, 22050, 8000);
    auto pcm = decodeWave(testaudio::pcmWave(tone, 1, 22050));
    auto adpcm = decodeWave(testaudio::adpcmWave(tone, 22050));
    ASSERT_NE(pcm, nullptr);
    ASSERT_NE(adpcm, nullptr);
    // ADPCM is stored in whole blocks, so decoding may give some frames more than went in. The
    // comparison below covers just the frames that both have.
    ASSERT_GE(adpcm->frames(), pcm->frames());
    double error = 0;
    double signal = 0;
    for (std::size_t i = 0; i < pcm->frames(); ++i) {
        const double d = adpcm->samples[i] - pcm->samples[i];
        error += d * d;
        signal += static_cast<double>(pcm->samples[i]) * pcm->samples[i];
    }
    // 4-bit ADPCM keeps the tone within a few per cent.
    EXPECT_LT(std::sqrt(error / signal), 0.05);
}

TEST(DecodeWaveTest, BrokenFilesFail) {
    std::vector<std::uint8_t> wave =
        testaudio::pcmWave(testaudio::sine(100, 440, 22050, 100), 1, 22050);
    EXPECT_EQ(decodeWave({}), nullptr);
    // Twenty bytes hold the RIFF header and the header of one chunk, but none of that chunk's
    // contents.
    EXPECT_EQ(decodeWave(std::span(wave).first(20)), nullptr);
    // In a RIFF file the form type starts at byte 8, after the tag and the size, so this spoils
    // the type and leaves the rest intact.
    wave[8] = 'X';  // not WAVE
    EXPECT_EQ(decodeWave(wave), nullptr);
    const std::vector<std::uint8_t> junk(500, 0xAB);
    EXPECT_EQ(decodeWave(junk), nullptr);
}

// The game's own sounds, as far as they exist yet.
TEST(ResourceSoundsTest, EveryEmbeddedSoundAndModuleLoads) {
    int checked = 0;
    for (const ResourceEntry& e : embeddedResources()) {
        const std::span<const std::uint8_t> bytes(e.begin, e.end);
        if (e.type == ResourceType::Wave) {
            EXPECT_NE(decodeWave(bytes), nullptr) << "WAVE " << e.id;
            ++checked;
        } else if (e.type == ResourceType::PtMod) {
            EXPECT_NE(loadModuleSong(bytes), nullptr) << "PTMOD " << e.id;
            ++checked;
        }
    }
    // Without this count the test would pass on an empty resource table, having checked nothing.
    EXPECT_GT(checked, 0) << "the program embeds its sounds and modules";
}

struct ReadableDevice : OutputDevice {
    ReadableDevice() : OutputDevice(kSampleRate, true) {}
    void lock() override {}
    void unlock() override {}
    // Pulls frames as an audio callback would, so a test hears the sum of the attached mixers and
    // decides itself when time passes.
    std::vector<std::int16_t> read(std::size_t frames) {
        std::vector<std::int16_t> out(frames * 2);
        mix(out.data(), frames);
        return out;
    }
};

struct ReadableKit : MixerSoundKit {
    std::shared_ptr<ReadableDevice> device = std::make_shared<ReadableDevice>();
    // Ignores the requested format and returns the one device, so the test can read what the mixer
    // opened through the kit produces.
    std::shared_ptr<OutputDevice> openDevice(int, bool) override { return device; }
};

// A sound played paused before its bytes arrive (the browser's burning sound) keeps the channel
// it would have had, and once its bytes are in and it resumes, the mix is the very same.
TEST(MixerKitTest, ASoundPlayedBeforeItsBytesArriveTakesItsChannelAndMixesTheSame) {
    constexpr int kBurning = 241;
    ASSERT_TRUE(findResource(ResourceType::Wave, kBurning)) << "the burning sound is embedded";
    const std::vector<std::uint8_t> tone =
        testaudio::pcmWave(testaudio::sine(3000, 440.0, kSampleRate, 8000.0), 1, kSampleRate);
    // Plays one fixed script with the burning sound's bytes either there or held back, and returns
    // the channels and the mix. A new kit each time makes the channel numbers start from 0 again.
    auto run = [&](bool held, bool stopFirst) {
        // Must come before the load, which is what meets the missing bytes and still has to return
        // 0. The empty list clears any hold left from before.
        holdResourcesForTesting(ResourceType::Wave,
                                held ? std::vector<int>{kBurning} : std::vector<int>{});
        ReadableKit kit;
        std::unique_ptr<Mixer> mixer = kit.createMixer();
        EXPECT_EQ(mixer->open(kSampleRate, 16, true, 1, 16), 0);
        std::unique_ptr<Sound> burning = kit.createSound();
        std::unique_ptr<Sound> other = kit.createSound();
        EXPECT_EQ(burning->load(kBurning), 0);
        EXPECT_EQ(loadSoundFromBytes(*other, tone), 0);
        std::vector<int> channels;
        channels.push_back(mixer->play(*burning));
        mixer->channel(channels[0])->pause();
        if (stopFirst) {
            // Stopped before it arrives: forgotten, and its channel goes to the next sound.
            mixer->channel(channels[0])->stop();
        }
        channels.push_back(mixer->play(*other));
        std::vector<std::int16_t> out = kit.device->read(1000);
        // Lets the bytes arrive before the resume and the next play, since those calls are what
        // hand them to the waiting channel.
        holdResourcesForTesting(ResourceType::Wave, {});
        if (!stopFirst) {
            mixer->channel(channels[0])->resume();
            mixer->channel(channels[0])->setSpeed(150);
        }
        channels.push_back(mixer->play(*other));
        const std::vector<std::int16_t> more = kit.device->read(4000);
        out.insert(out.end(), more.begin(), more.end());
        // In the stopped case channel 0 belongs to the 3000-frame tone, which has run out after
        // the 5000 frames read. In the other case it still carries the burning sound.
        EXPECT_EQ(mixer->channel(channels[0])->isPlaying(), !stopFirst);
        return std::pair{channels, out};
    };
    for (const bool stopFirst : {false, true}) {
        SCOPED_TRACE(stopFirst ? "stopped first" : "resumed");
        const auto [channels, out] = run(false, stopFirst);
        const auto [heldChannels, heldOut] = run(true, stopFirst);
        EXPECT_EQ(heldChannels, channels);
        // Stopping frees channel 0 for the tone, and its second play goes to 1 because the first
        // has 2000 frames left. Without the stop, the paused sound keeps 0 and the tone gets 1 and
        // 2.
        EXPECT_EQ(heldChannels,
                  (stopFirst ? std::vector<int>{0, 0, 1} : std::vector<int>{0, 1, 2}));
        EXPECT_TRUE(heldOut == out);
        // Two silent mixes would also be equal, so the mix must contain some sound.
        EXPECT_NE(out, std::vector<std::int16_t>(out.size(), 0));
    }

    // Played while its bytes are still on their way, it is silent where it stands; the next
    // play or resume after they arrive gives it its sound.
    holdResourcesForTesting(ResourceType::Wave, {kBurning});
    ReadableKit kit;
    std::unique_ptr<Mixer> mixer = kit.createMixer();
    ASSERT_EQ(mixer->open(kSampleRate, 16, true, 1, 16), 0);
    std::unique_ptr<Sound> burning = kit.createSound();
    ASSERT_EQ(burning->load(kBurning), 0);
    ASSERT_EQ(mixer->play(*burning), 0);
    EXPECT_TRUE(mixer->channel(0)->isPlaying());
    EXPECT_EQ(kit.device->read(2000), std::vector<std::int16_t>(4000, 0));
    holdResourcesForTesting(ResourceType::Wave, {});
    // Nothing was played on channel 1. Resuming it shows that a resume on one channel also brings
    // arrived bytes to the others, here the sound waiting on channel 0.
    mixer->channel(1)->resume();
    EXPECT_NE(kit.device->read(2000), std::vector<std::int16_t>(4000, 0));
}

}  // namespace
}  // namespace zindara
