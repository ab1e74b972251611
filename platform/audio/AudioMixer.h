// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/MixKernels.h"
#include "platform/audio/MixMath.h"
#include "platform/audio/ModuleSong.h"
#include "platform/audio/PhaseTable.h"
#include "platform/audio/SampleData.h"

namespace zindara {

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
    // Claims an effect channel as playSample does, for a sample whose bytes are still on their
    // way: it takes pause, resume and speed as any other, but plays nothing and stays at its
    // start until supplySample gives it the sample.
    int playAwaitedSample(bool loop, Released& released);
    // False, and nothing changes, unless the channel awaits its sample.
    bool supplySample(int channel, std::shared_ptr<const SampleData> sample);
    bool awaitsSample(int channel) const;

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
    // The limiter's curve above the knee (see MixMath.h), made once for every mixer.
    static const mixmath::CurveLines& limiterCurve();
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
        const PhaseTable* phases = nullptr;  // for `speed`, when the kernels use one
        std::shared_ptr<const SampleData> sample;
        std::unique_ptr<ModuleStream> stream;
        std::vector<std::int16_t> buffer;  // rendered module frames not yet consumed
        std::size_t bufferFrames = 0;
    };

    // Voices that read a whole chunk at one source frame per frame: their frames, summed later in
    // one pass.
    struct PlainSources {
        std::array<const std::int16_t*, kMaxEffectChannels + kMaxModulePlayers> stereo{};
        std::size_t stereoCount = 0;
        std::array<const std::int16_t*, kMaxEffectChannels> mono{};
        std::size_t monoCount = 0;
    };

    bool valid(int channel) const;
    bool busy(const Voice& v) const;
    int claimEffect(std::shared_ptr<const SampleData> sample, bool loop, Released& released);
    std::uint64_t stepFor(const Voice& v, int speed) const;
    // Adds the voice to `plain` when it reads the whole chunk at speed 128; false otherwise.
    bool takePlain(Voice& v, std::size_t frames, PlainSources& plain);
    void mixSample(Voice& v, std::int32_t* acc, std::size_t frames);
    void mixModule(Voice& v, std::int32_t* acc, std::size_t frames);
    bool fillModule(Voice& v, std::size_t needed);
    const PhaseTable* phaseTableFor(const Voice& v);

    int rate_;
    bool stereo_;
    int effectChannels_;
    int modulePlayers_;
    int effectsVolume_ = 64;
    int musicVolume_ = 64;
    const MixKernels* kernels_;
    std::vector<Voice> voices_;
    // The effects' sum, then the music's. Aligned to a cache line, so that the wide kernels'
    // loads and stores of it never straddle two.
    static constexpr std::size_t kMixChunk = 512;  // frames mixed per pass
    struct alignas(64) Sums {
        std::array<std::int32_t, 2 * kMixChunk> effects;
        std::array<std::int32_t, 2 * kMixChunk> music;
    };
    std::unique_ptr<Sums> sums_;
    // Built on the game's thread as speeds are set, kept for the mixer's life: a few speeds at
    // most.
    std::vector<std::unique_ptr<const PhaseTable>> phaseTables_;
};

}  // namespace zindara
