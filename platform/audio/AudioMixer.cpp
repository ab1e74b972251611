// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/MixMath.h"

namespace zindara {

using namespace mixmath;

namespace {

// Frames a song is rendered ahead. A looping one renders far ahead: libxmp then works in long
// runs with its data in cache, instead of taking turns with the effects. A song that ends renders
// little ahead, so that its end, followed by silence in its last render, is noticed at once.
constexpr std::size_t kLoopingAhead = 8192;
constexpr std::size_t kOneShotAhead = 512;
constexpr int kMaxStepSpeed = 0xFFFF;       // keeps the fixed-point step from overflowing
constexpr std::size_t kMaxPhaseTables = 8;  // distinct speeds with a table; others compute

int clampVolume(int volume) {
    return std::clamp(volume, 0, 64);
}

// How many frames from `position` on, advancing by `step`, stay before `end` (both 32.32).
std::size_t framesBefore(std::uint64_t position, std::uint64_t end, std::uint64_t step,
                         std::size_t most) {
    if (position >= end || most == 0) {
        return 0;
    }
    // Most runs reach the chunk's end: that answer needs no division (nothing here overflows:
    // positions stay below 2^63, `most` x `step` below 2^50).
    if (step == 0 || position + (most - 1) * step < end) {
        return most;
    }
    return static_cast<std::size_t>(std::min<std::uint64_t>(most, (end - position - 1) / step + 1));
}

}  // namespace

AudioMixer::AudioMixer(int rate, bool stereo, int modulePlayers, int effectChannels)
    : rate_(std::max(1, rate)),
      stereo_(stereo),
      effectChannels_(std::clamp(effectChannels, 0, kMaxEffectChannels)),
      modulePlayers_(std::clamp(modulePlayers, 0, kMaxModulePlayers)),
      voices_(static_cast<std::size_t>(effectChannels_ + modulePlayers_)),
      sums_(std::make_unique<Sums>()) {
    kernels_ = mixKernelSets().back();
    limiterCurve();  // built here, on the game's thread, never in the audio callback
    for (int i = effectChannels_; i < channelCount(); ++i) {
        Voice& v = voices_[static_cast<std::size_t>(i)];
        v.module = true;
        v.buffer.resize(2 * kLoopingAhead * 2);
    }
}

AudioMixer::~AudioMixer() = default;

bool AudioMixer::valid(int channel) const {
    return channel >= 0 && channel < channelCount();
}

bool AudioMixer::busy(const Voice& v) const {
    const VoiceState s = v.state.load(std::memory_order_relaxed);
    return s == VoiceState::Playing || s == VoiceState::Paused;
}

std::uint64_t AudioMixer::stepFor(const Voice& v, int speed) const {
    const std::uint64_t s = static_cast<std::uint64_t>(std::clamp(speed, 0, kMaxStepSpeed));
    if (v.module) {
        // Modules are rendered at the output rate already.
        return (s << 32) / 128;
    }
    return ((s * kSampleRate) << 25) / static_cast<std::uint64_t>(rate_);
}

int AudioMixer::playSample(std::shared_ptr<const SampleData> sample, bool loop,
                           Released& released) {
    return sample ? claimEffect(std::move(sample), loop, released) : -1;
}

int AudioMixer::playAwaitedSample(bool loop, Released& released) {
    return claimEffect(nullptr, loop, released);
}

int AudioMixer::claimEffect(std::shared_ptr<const SampleData> sample, bool loop,
                            Released& released) {
    for (int i = 0; i < effectChannels_; ++i) {
        Voice& v = voices_[static_cast<std::size_t>(i)];
        if (busy(v)) {
            continue;
        }
        released.sample = std::move(v.sample);
        v.sample = std::move(sample);
        v.loop = loop;
        v.speed = 128;
        v.step = stepFor(v, v.speed);
        v.phases = nullptr;
        v.position = 0;
        v.state.store(VoiceState::Playing, std::memory_order_release);
        return i;
    }
    return -1;
}

bool AudioMixer::awaitsSample(int channel) const {
    if (!valid(channel)) {
        return false;
    }
    const Voice& v = voices_[static_cast<std::size_t>(channel)];
    return !v.module && busy(v) && !v.sample;
}

bool AudioMixer::supplySample(int channel, std::shared_ptr<const SampleData> sample) {
    if (!sample || !awaitsSample(channel)) {
        return false;
    }
    voices_[static_cast<std::size_t>(channel)].sample = std::move(sample);
    return true;
}

int AudioMixer::playModule(std::unique_ptr<ModuleStream>&& stream, Released& released) {
    if (!stream) {
        return -1;
    }
    for (int i = effectChannels_; i < channelCount(); ++i) {
        Voice& v = voices_[static_cast<std::size_t>(i)];
        if (busy(v)) {
            continue;
        }
        released.stream = std::move(v.stream);
        v.stream = std::move(stream);
        v.bufferFrames = 0;
        v.speed = 128;
        v.step = stepFor(v, v.speed);
        v.phases = nullptr;
        v.position = 0;
        v.state.store(VoiceState::Playing, std::memory_order_release);
        return i;
    }
    return -1;
}

void AudioMixer::stop(int channel) {
    if (valid(channel) && busy(voices_[static_cast<std::size_t>(channel)])) {
        voices_[static_cast<std::size_t>(channel)].state.store(VoiceState::Stopped);
    }
}

void AudioMixer::pause(int channel) {
    if (valid(channel) && state(channel) == VoiceState::Playing) {
        voices_[static_cast<std::size_t>(channel)].state.store(VoiceState::Paused);
    }
}

void AudioMixer::resume(int channel) {
    if (valid(channel) && state(channel) == VoiceState::Paused) {
        voices_[static_cast<std::size_t>(channel)].state.store(VoiceState::Playing);
    }
}

void AudioMixer::setSpeed(int channel, int speed128ths) {
    if (!valid(channel)) {
        return;
    }
    Voice& v = voices_[static_cast<std::size_t>(channel)];
    if (busy(v)) {
        v.speed = std::max(0, speed128ths);
        v.step = stepFor(v, v.speed);
        v.phases = phaseTableFor(v);
    }
}

const PhaseTable* AudioMixer::phaseTableFor(const Voice& v) {
    // A table describes the voice only if its step is exactly speed/128 frames.
    if (!kernels_->usesPhaseTables || v.speed > PhaseTable::kMaxSpeed ||
        v.step != static_cast<std::uint64_t>(v.speed) << PhaseTable::kFractionShift) {
        return nullptr;
    }
    for (const auto& table : phaseTables_) {
        if (table->speed == v.speed) {
            return table.get();
        }
    }
    if (phaseTables_.size() == kMaxPhaseTables) {
        return nullptr;
    }
    phaseTables_.push_back(PhaseTable::build(v.speed));
    return phaseTables_.back().get();
}

int AudioMixer::speed(int channel) const {
    return valid(channel) ? voices_[static_cast<std::size_t>(channel)].speed : 128;
}

VoiceState AudioMixer::state(int channel) const {
    if (!valid(channel)) {
        return VoiceState::Free;
    }
    return voices_[static_cast<std::size_t>(channel)].state.load(std::memory_order_acquire);
}

void AudioMixer::stopAll(std::vector<Released>& released) {
    for (Voice& v : voices_) {
        if (busy(v)) {
            v.state.store(VoiceState::Stopped);
        }
        Released r;
        r.sample = std::move(v.sample);
        r.stream = std::move(v.stream);
        v.bufferFrames = 0;
        if (r.sample || r.stream) {
            released.push_back(std::move(r));
        }
    }
}

void AudioMixer::setEffectsVolume(int volume) {
    effectsVolume_ = clampVolume(volume);
}
void AudioMixer::setMusicVolume(int volume) {
    musicVolume_ = clampVolume(volume);
}

bool AudioMixer::takePlain(Voice& v, std::size_t frames, PlainSources& plain) {
    if (!unitStep(v.position, v.step)) {
        return false;
    }
    const std::size_t at = static_cast<std::size_t>(v.position >> 32);
    if (v.module) {
        // No frame's successor is read, so the buffer need only hold the chunk: it then empties
        // exactly and is refilled whole, without moving what is left.
        if (!fillModule(v, frames) || (v.position >> 32) + frames > v.bufferFrames) {
            return false;
        }
        plain.stereo[plain.stereoCount++] = v.buffer.data() + 2 * (v.position >> 32);
    } else {
        // Inside the sample, short of its last frame, which the voice's own pass handles.
        const SampleData& s = *v.sample;
        if (at + frames >= s.frames()) {
            return false;
        }
        const std::int16_t* from = s.samples.data() + static_cast<std::size_t>(s.channels) * at;
        if (s.channels == 1) {
            plain.mono[plain.monoCount++] = from;
        } else {
            plain.stereo[plain.stereoCount++] = from;
        }
    }
    v.position += static_cast<std::uint64_t>(frames) << 32;
    return true;
}

void AudioMixer::mixSample(Voice& v, std::int32_t* acc, std::size_t frames) {
    const std::int16_t* s = v.sample->samples.data();
    const std::uint64_t length = v.sample->frames();
    // A mono frame is one value for both sides.
    const auto channels = static_cast<std::size_t>(v.sample->channels);
    const auto interpolate =
        channels == 1 ? kernels_->addInterpolatedMono : kernels_->addInterpolated;
    if (length == 0) {
        v.state.store(VoiceState::Ended, std::memory_order_release);
        return;
    }
    const std::uint64_t span = length << 32;
    // Up to here every frame has a next frame inside the sample; the last one needs care.
    const std::uint64_t lastFrame = (length - 1) << 32;
    std::uint64_t pos = v.position;
    std::size_t i = 0;
    while (i < frames) {
        if (pos >= span) {
            if (!v.loop) {
                break;
            }
            pos %= span;
        }
        const std::size_t run = framesBefore(pos, lastFrame, v.step, frames - i);
        if (run > 0) {
            pos = interpolate(acc + 2 * i, s, pos, v.step, run, v.phases);
            i += run;
            continue;
        }
        // The last frame leads into the first when looping, and into itself otherwise.
        const std::size_t at = static_cast<std::size_t>(pos >> 32);
        const std::size_t next = v.loop ? 0 : at;
        const std::int32_t w = weightAt(pos);
        const std::size_t right = channels - 1;  // the left value again for mono
        acc[2 * i] += lerp(s[channels * at], s[channels * next], w);
        acc[2 * i + 1] += lerp(s[channels * at + right], s[channels * next + right], w);
        pos += v.step;
        ++i;
    }
    if (v.loop && pos >= span) {
        pos %= span;
    }
    v.position = pos;
    if (!v.loop && pos >= span) {
        v.state.store(VoiceState::Ended, std::memory_order_release);
    }
}

bool AudioMixer::fillModule(Voice& v, std::size_t needed) {
    const std::size_t capacity = v.buffer.size() / 2;
    for (;;) {
        const std::size_t at = static_cast<std::size_t>(v.position >> 32);
        if (at + needed <= v.bufferFrames) {
            return true;
        }
        // Drop what the read position has passed, then render more behind what is left.
        const std::size_t drop = std::min(at, v.bufferFrames);
        if (drop > 0) {
            std::memmove(v.buffer.data(), v.buffer.data() + 2 * drop,
                         (v.bufferFrames - drop) * 2 * sizeof(std::int16_t));
            v.bufferFrames -= drop;
            v.position -= static_cast<std::uint64_t>(drop) << 32;
        }
        if (v.stream->ended()) {
            return (v.position >> 32) < v.bufferFrames;
        }
        const std::size_t ahead = v.stream->loops() ? kLoopingAhead : kOneShotAhead;
        const std::size_t rendered = v.stream->render(v.buffer.data() + 2 * v.bufferFrames,
                                                      std::min(ahead, capacity - v.bufferFrames));
        v.bufferFrames += rendered;
        if (rendered == 0 && !v.stream->ended()) {
            return false;
        }
    }
}

void AudioMixer::mixModule(Voice& v, std::int32_t* acc, std::size_t frames) {
    std::size_t i = 0;
    while (i < frames) {
        if (!fillModule(v, 2) && !fillModule(v, 1)) {
            v.state.store(VoiceState::Ended, std::memory_order_release);
            return;
        }
        // Everything rendered so far that has a next frame; after the song's last frame it is
        // read as its own successor.
        const std::uint64_t lastFrame = static_cast<std::uint64_t>(v.bufferFrames - 1) << 32;
        const std::size_t run = framesBefore(v.position, lastFrame, v.step, frames - i);
        if (run > 0) {
            v.position = kernels_->addInterpolated(acc + 2 * i, v.buffer.data(), v.position, v.step,
                                                   run, v.phases);
            i += run;
            continue;
        }
        const std::int16_t* b = v.buffer.data() + 2 * (v.position >> 32);
        acc[2 * i] += b[0];
        acc[2 * i + 1] += b[1];
        v.position += v.step;
        ++i;
    }
}

std::int16_t AudioMixer::limit(std::int32_t sample) {
    return limitSample(limiterCurve(), sample);
}

// Below the knee the sum passes untouched; above it, a tanh curve bends it smoothly toward full
// scale, so a burst of effects played together thickens instead of crackling.
const CurveLines& AudioMixer::limiterCurve() {
    static const CurveLines lines = [] {
        constexpr double kRoom = 32767.0 - kKnee;
        const auto point = [](int i) {
            if (i == kCurveLines) {
                return 32767;  // where the tanh is within a step of full scale
            }
            const double over = static_cast<double>(i << kCurveShift);
            return static_cast<int>(kKnee + kRoom * std::tanh(over / kRoom));
        };
        CurveLines c{};
        for (int i = 0; i < kCurveLines; ++i) {
            c[static_cast<std::size_t>(i)] = point(i) | (point(i + 1) << 16);
        }
        return c;
    }();
    return lines;
}

void AudioMixer::render(std::int16_t* out, std::size_t frames) {
    // Effects and music are summed apart and each sum scaled once by its master volume: the same
    // integers as scaling every channel, at one multiplication per sample instead of one per
    // channel and sample. Under equal volumes (the usual case) they share one sum.
    const bool shared = effectsVolume_ == musicVolume_;
    std::int32_t* effects = sums_->effects.data();
    std::int32_t* music = shared ? effects : sums_->music.data();
    while (frames > 0) {
        const std::size_t n = std::min(frames, kMixChunk);
        // The voices that read the whole chunk at speed 128 first: their sum replaces what the
        // accumulator held (no clearing pass). Every other voice then adds to it on its own.
        PlainSources plainEffects;
        PlainSources plainMusic;
        PlainSources& plainSongs = shared ? plainEffects : plainMusic;
        std::array<Voice*, kMaxEffectChannels + kMaxModulePlayers> others{};
        std::size_t otherCount = 0;
        for (Voice& v : voices_) {
            if (v.state.load(std::memory_order_acquire) != VoiceState::Playing ||
                (v.module ? !v.stream : !v.sample)) {
                continue;
            }
            if (!takePlain(v, n, v.module ? plainSongs : plainEffects)) {
                others[otherCount++] = &v;
            }
        }
        kernels_->sumSamples(effects, plainEffects.stereo.data(), plainEffects.stereoCount, 2 * n);
        if (plainEffects.monoCount > 0) {
            kernels_->addMonoSamples(effects, plainEffects.mono.data(), plainEffects.monoCount, n);
        }
        if (!shared) {
            kernels_->sumSamples(music, plainMusic.stereo.data(), plainMusic.stereoCount, 2 * n);
        }
        for (std::size_t k = 0; k < otherCount; ++k) {
            Voice& v = *others[k];
            if (v.module) {
                mixModule(v, music, n);
            } else {
                mixSample(v, effects, n);
            }
        }
        const std::int32_t* apart = shared ? nullptr : music;  // the music's own sum
        if (stereo_) {
            kernels_->limitInto(out, effects, effectsVolume_, apart, musicVolume_, 2 * n);
            out += 2 * n;
        } else {
            for (std::size_t i = 0; i < n; ++i) {
                std::int32_t both = (effects[2 * i] + effects[2 * i + 1]) * effectsVolume_;
                if (apart) {
                    both += (apart[2 * i] + apart[2 * i + 1]) * musicVolume_;
                }
                out[i] = limit(both >> (kVolumeShift + 1));
            }
            out += n;
        }
        frames -= n;
    }
}

}  // namespace zindara
