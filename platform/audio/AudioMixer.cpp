#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zindara {

namespace {

constexpr std::size_t kMixChunk = 512;     // frames mixed per pass
constexpr std::size_t kModuleChunk = 512;  // frames rendered by libxmp per fill
constexpr int kVolumeShift = 6;            // volumes are 0..64
constexpr int kMaxStepSpeed = 0xFFFF;      // keeps the fixed-point step from overflowing

int clampVolume(int volume) {
    return std::clamp(volume, 0, 64);
}

std::int32_t lerp(std::int32_t a, std::int32_t b, std::uint32_t frac16) {
    return a + (((b - a) * static_cast<std::int32_t>(frac16)) >> 16);
}

}  // namespace

AudioMixer::AudioMixer(int rate, bool stereo, int modulePlayers, int effectChannels)
    : rate_(std::max(1, rate)),
      stereo_(stereo),
      effectChannels_(std::clamp(effectChannels, 0, kMaxEffectChannels)),
      modulePlayers_(std::clamp(modulePlayers, 0, kMaxModulePlayers)),
      voices_(static_cast<std::size_t>(effectChannels_ + modulePlayers_)),
      accumulator_(kMixChunk * 2) {
    for (int i = effectChannels_; i < channelCount(); ++i) {
        Voice& v = voices_[static_cast<std::size_t>(i)];
        v.module = true;
        v.buffer.resize(kModuleChunk * 2 * 2);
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
    if (!sample) {
        return -1;
    }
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
        v.position = 0;
        v.state.store(VoiceState::Playing, std::memory_order_release);
        return i;
    }
    return -1;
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
    }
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

void AudioMixer::mixSample(Voice& v, std::int32_t* acc, std::size_t frames, int gain) {
    const std::int16_t* s = v.sample->samples.data();
    const std::uint64_t length = v.sample->frames();
    if (length == 0) {
        v.state.store(VoiceState::Ended, std::memory_order_release);
        return;
    }
    const std::uint64_t span = length << 32;
    std::uint64_t pos = v.position;
    for (std::size_t i = 0; i < frames; ++i) {
        if (pos >= span) {
            if (!v.loop) {
                break;
            }
            pos %= span;
        }
        const std::size_t at = static_cast<std::size_t>(pos >> 32);
        const std::size_t next = at + 1 < length ? at + 1 : (v.loop ? 0 : at);
        const auto frac = static_cast<std::uint32_t>((pos >> 16) & 0xFFFF);
        acc[2 * i] += lerp(s[2 * at], s[2 * next], frac) * gain;
        acc[2 * i + 1] += lerp(s[2 * at + 1], s[2 * next + 1], frac) * gain;
        pos += v.step;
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
        const std::size_t rendered =
            v.stream->render(v.buffer.data() + 2 * v.bufferFrames, capacity - v.bufferFrames);
        v.bufferFrames += rendered;
        if (rendered == 0 && !v.stream->ended()) {
            return false;
        }
    }
}

void AudioMixer::mixModule(Voice& v, std::int32_t* acc, std::size_t frames, int gain) {
    for (std::size_t i = 0; i < frames; ++i) {
        if (!fillModule(v, 2) && !fillModule(v, 1)) {
            v.state.store(VoiceState::Ended, std::memory_order_release);
            return;
        }
        const std::size_t at = static_cast<std::size_t>(v.position >> 32);
        const std::size_t next = std::min(at + 1, v.bufferFrames - 1);
        const auto frac = static_cast<std::uint32_t>((v.position >> 16) & 0xFFFF);
        const std::int16_t* b = v.buffer.data();
        acc[2 * i] += lerp(b[2 * at], b[2 * next], frac) * gain;
        acc[2 * i + 1] += lerp(b[2 * at + 1], b[2 * next + 1], frac) * gain;
        v.position += v.step;
    }
}

std::int16_t AudioMixer::limit(std::int32_t sample) {
    // Below the knee the sum passes untouched; above it, a tanh curve bends it smoothly toward
    // full scale, so a burst of effects played together thickens instead of crackling.
    constexpr std::int32_t kKnee = 24576;
    constexpr float kRoom = 32767.0f - kKnee;
    const std::int32_t magnitude = sample < 0 ? -sample : sample;
    if (magnitude <= kKnee) {
        return static_cast<std::int16_t>(sample);
    }
    const float over = static_cast<float>(magnitude - kKnee) / kRoom;
    const auto bent = static_cast<std::int32_t>(kKnee + kRoom * std::tanh(over));
    return static_cast<std::int16_t>(sample < 0 ? -bent : bent);
}

void AudioMixer::render(std::int16_t* out, std::size_t frames) {
    const std::size_t outChannels = stereo_ ? 2 : 1;
    while (frames > 0) {
        const std::size_t n = std::min(frames, kMixChunk);
        std::fill(accumulator_.begin(), accumulator_.begin() + static_cast<std::ptrdiff_t>(2 * n),
                  0);
        for (Voice& v : voices_) {
            if (v.state.load(std::memory_order_acquire) != VoiceState::Playing) {
                continue;
            }
            if (v.module) {
                if (v.stream) {
                    mixModule(v, accumulator_.data(), n, musicVolume_);
                }
            } else if (v.sample) {
                mixSample(v, accumulator_.data(), n, effectsVolume_);
            }
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (stereo_) {
                out[2 * i] = limit(accumulator_[2 * i] >> kVolumeShift);
                out[2 * i + 1] = limit(accumulator_[2 * i + 1] >> kVolumeShift);
            } else {
                out[i] = limit((accumulator_[2 * i] + accumulator_[2 * i + 1]) >> (kVolumeShift + 1));
            }
        }
        out += n * outChannels;
        frames -= n;
    }
}

}  // namespace zindara
