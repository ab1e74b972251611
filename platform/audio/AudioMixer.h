#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/ModuleSong.h"
#include "platform/audio/SampleData.h"

namespace zindara {

// The mixer's inner loops, one set per instruction set; every set gives the very same integers.
// The mixer takes the widest set the CPU runs (chosen once, at run time, so that one build serves
// every x86-64 machine); tests call each set directly.
struct MixKernels {
    // acc[k] += src[k] for `count` interleaved samples.
    void (*addSamples)(std::int32_t* acc, const std::int16_t* src, std::size_t count);
    // Adds `frames` stereo frames read from `src` at the 32.32 `position`, advancing by `step`,
    // each interpolated with the frame after it (which must exist); returns the position after.
    std::uint64_t (*addInterpolated)(std::int32_t* acc, const std::int16_t* src,
                                     std::uint64_t position, std::uint64_t step,
                                     std::size_t frames);
    // out[k] = AudioMixer::limit((effects[k] x effectsVolume + music[k] x musicVolume) >> 6).
    void (*limitInto)(std::int16_t* out, const std::int32_t* effects, int effectsVolume,
                      const std::int32_t* music, int musicVolume, std::size_t count);
};

// SSE2 on x86-64, plain loops elsewhere: runs everywhere.
const MixKernels& portableMixKernels();
// AVX2, twice the width; null when this CPU (or its operating system) cannot run it.
const MixKernels* wideMixKernels();

// The state of one channel slot, as both threads see it.
enum class VoiceState : std::uint8_t { Free, Playing, Paused, Stopped, Ended };

// Our mixer: effect channels that resample decoded samples and module players that resample
// libxmp's output, summed with the two master volumes. Not thread-safe on its own: the owner
// holds the output device's lock around every call except the state queries, which read an
// atomic. Effect channels are numbered from 0, the module players follow them.
class AudioMixer {
  public:
    static constexpr int kMaxModulePlayers = 3;
    static constexpr int kMaxEffectChannels = 16;

    AudioMixer(int rate, bool stereo, int modulePlayers, int effectChannels);
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    int rate() const { return rate_; }
    bool stereo() const { return stereo_; }
    int effectChannels() const { return effectChannels_; }
    int modulePlayers() const { return modulePlayers_; }
    int channelCount() const { return static_cast<int>(voices_.size()); }

    // Claim the first free effect channel / module player; -1 when none is free. Whatever the
    // slot held before is handed back through `released` so that it can be freed outside the lock.
    struct Released {
        std::shared_ptr<const SampleData> sample;
        std::unique_ptr<ModuleStream> stream;
    };
    int playSample(std::shared_ptr<const SampleData> sample, bool loop, Released& released);
    int playModule(std::unique_ptr<ModuleStream>&& stream, Released& released);

    // Channel operations; numbers out of range are ignored.
    void stop(int channel);
    void pause(int channel);
    void resume(int channel);
    void setSpeed(int channel, int speed128ths);
    int speed(int channel) const;
    VoiceState state(int channel) const;
    // Stops every channel and hands back everything they held.
    void stopAll(std::vector<Released>& released);

    // 0..64, larger values count as 64; applied from the next frame mixed.
    void setEffectsVolume(int volume);
    void setMusicVolume(int volume);
    int effectsVolume() const { return effectsVolume_; }
    int musicVolume() const { return musicVolume_; }

    // Mixes `frames` frames into `out` (interleaved stereo, or mono), replacing its contents.
    void render(std::int16_t* out, std::size_t frames);
    // The output stage: 16-bit samples from the channels' sum, softly limited near full scale.
    static std::int16_t limit(std::int32_t sample);
    // limit(knee + i) for i from 0 up to the first full-scale value.
    static const std::vector<std::int16_t>& limiterCurve();
    // Replaces the kernels chosen at construction (for tests of each set).
    void useKernels(const MixKernels& kernels) { kernels_ = &kernels; }

  private:
    struct Voice {
        std::atomic<VoiceState> state{VoiceState::Free};
        bool module = false;
        bool loop = false;
        int speed = 128;
        std::uint64_t step = 0;      // source frames per output frame, 32.32 fixed point
        std::uint64_t position = 0;  // 32.32 fixed point into the sample or the stream buffer
        std::shared_ptr<const SampleData> sample;
        std::unique_ptr<ModuleStream> stream;
        std::vector<std::int16_t> buffer;  // rendered module frames not yet consumed
        std::size_t bufferFrames = 0;
    };

    bool valid(int channel) const;
    bool busy(const Voice& v) const;
    std::uint64_t stepFor(const Voice& v, int speed) const;
    void mixSample(Voice& v, std::int32_t* acc, std::size_t frames);
    void mixModule(Voice& v, std::int32_t* acc, std::size_t frames);
    bool fillModule(Voice& v, std::size_t needed);

    int rate_;
    bool stereo_;
    int effectChannels_;
    int modulePlayers_;
    int effectsVolume_ = 64;
    int musicVolume_ = 64;
    const MixKernels* kernels_;
    std::vector<Voice> voices_;
    std::vector<std::int32_t> accumulator_;  // the effects' sum, then the music's
};

}  // namespace zindara
