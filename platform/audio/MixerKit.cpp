// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/MixerKit.h"

#include <algorithm>

#include "platform/ResourceTable.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/ModuleSong.h"
#include "platform/audio/SampleData.h"

namespace zindara {

namespace {

// Plays sounds and modules through software mixers that may share one output device. A sound or
// module object holds the loaded data, a mixer's play turns it into a voice of its AudioMixer and
// returns the channel number, and the channel object passes later calls for that number back
// through the mixer. Changes to an AudioMixer that the device renders are made between the
// device's lock and unlock, because OutputDevice::mix walks the attached mixers to fill the
// output. Slow work such as decoding a wave or starting a module stream is done before that lock
// is taken. Until open has succeeded, play fails and channel returns null.
constexpr std::size_t kScratchFrames = 512;

}  // namespace

// The scratch buffer has 1024 values whatever the layout: 512 stereo frames or 1024 mono ones.
OutputDevice::OutputDevice(int rate, bool stereo)
    : rate_(rate), stereo_(stereo), scratch_(kScratchFrames * 2) {}

void OutputDevice::attach(AudioMixer* mixer) {
    mixers_.push_back(mixer);
}

void OutputDevice::detach(AudioMixer* mixer) {
    // Keeps the order of the remaining mixers. A mixer that is not in the list changes nothing.
    mixers_.erase(std::remove(mixers_.begin(), mixers_.end(), mixer), mixers_.end());
}

bool OutputDevice::sounding() const {
    for (const AudioMixer* mixer : mixers_) {
        for (int c = 0; c < mixer->channelCount(); ++c) {
            if (mixer->state(c) == VoiceState::Playing) {
                return true;
            }
        }
    }
    return false;
}

void OutputDevice::mix(std::int16_t* out, std::size_t frames) {
    const std::size_t channels = stereo_ ? 2 : 1;
    if (mixers_.empty()) {
        std::fill(out, out + frames * channels, std::int16_t{0});
        return;
    }
    // The first mixer renders straight into the output, so a device with a single mixer needs
    // neither the scratch buffer nor the adding below.
    mixers_.front()->render(out, frames);
    // A shared device adds the other mixers piece by piece.
    const std::size_t piece = scratch_.size() / channels;
    for (std::size_t m = 1; m < mixers_.size(); ++m) {
        for (std::size_t done = 0; done < frames; done += piece) {
            // With 1200 stereo frames a piece is 1024 / 2 = 512 frames, so the passes take 512,
            // 512 and 176.
            const std::size_t n = std::min(piece, frames - done);
            mixers_[m]->render(scratch_.data(), n);
            std::int16_t* o = out + done * channels;
            for (std::size_t i = 0; i < n * channels; ++i) {
                // The sum is formed as int, so 30000 + 10000 gives 40000 and is held at 32767
                // instead of wrapping to a negative value.
                o[i] = static_cast<std::int16_t>(std::clamp(o[i] + scratch_[i], -32768, 32767));
            }
        }
    }
}

namespace {

// A sound from a resource is decoded when first played: the front end's songs, decoded at start,
// held its first picture back by about 35 ms. Embedded bytes live as long as the program.
class KitSound : public Sound {
  public:
    int load(int waveId) override {
        sample_.reset();
        pending_ = {};
        waveId_ = waveId;
        const auto bytes = findResource(ResourceType::Wave, waveId);
        // Bytes still on their way (the browser's) are checked when decoded.
        if (!bytes || (resourceArrived(ResourceType::Wave, waveId) && !looksLikeWave(*bytes))) {
            return kSoundFailed;
        }
        pending_ = *bytes;
        return 0;
    }
    int loadBytes(std::span<const std::uint8_t> bytes) {
        pending_ = {};
        waveId_ = -1;
        sample_ = decodeWave(bytes);
        return sample_ ? 0 : kSoundFailed;
    }
    void setLoop(bool loop) override { loop_ = loop; }
    bool empty() const override { return !sample_ && pending_.empty(); }

    // Null when the bytes did not decode; the sound is empty from then on.
    const std::shared_ptr<const SampleData>& sample() {
        if (!pending_.empty()) {
            sample_ = decodeWave(pending_);
            pending_ = {};
        }
        return sample_;
    }
    bool loop() const { return loop_; }
    // A resource whose bytes have not arrived yet (the browser's): what a channel plays later.
    bool awaited() const {
        return !pending_.empty() && !resourceArrived(ResourceType::Wave, waveId_);
    }
    int waveId() const { return waveId_; }

  private:
    static bool looksLikeWave(std::span<const std::uint8_t> bytes) {
        // The first 12 bytes are a tag, a four-byte size and a second tag. The size is skipped,
        // not compared with the real length.
        return bytes.size() >= 12 && std::equal(bytes.begin(), bytes.begin() + 4, "RIFF") &&
               std::equal(bytes.begin() + 8, bytes.begin() + 12, "WAVE");
    }

    std::shared_ptr<const SampleData> sample_;
    std::span<const std::uint8_t> pending_;
    int waveId_ = -1;
    bool loop_ = false;
};

// Unlike a sound, a module is checked by the decoder during load, so bad bytes fail there and not
// at play.
class KitModule : public Module {
  public:
    int load(int ptmodId) override {
        song_.reset();
        const auto bytes = findResource(ResourceType::PtMod, ptmodId);
        return bytes ? loadBytes(*bytes) : kSoundFailed;
    }
    int loadBytes(std::span<const std::uint8_t> bytes) {
        song_ = loadModuleSong(bytes);
        return song_ ? 0 : kSoundFailed;
    }
    // Read when a play starts; a stream that is already running keeps the setting it began with.
    void setLoop(bool loop) override { loop_ = loop; }
    bool empty() const override { return !song_; }

    const std::shared_ptr<const ModuleSong>& song() const { return song_; }
    bool loop() const { return loop_; }

  private:
    std::shared_ptr<const ModuleSong> song_;
    bool loop_ = false;
};

class KitMixer;

// Holds no playback state, only the mixer and a number, so it acts on whatever that channel plays
// now. While the mixer is closed, its commands do nothing.
class KitChannel : public Channel {
  public:
    KitChannel(KitMixer& mixer, int number) : mixer_(mixer), number_(number) {}
    void stop() override;
    void pause() override;
    void resume() override;
    bool isPlaying() const override;
    int speed() const override;
    void setSpeed(int speed128ths) override;

  private:
    KitMixer& mixer_;
    int number_;
};

class KitMixer : public Mixer {
  public:
    explicit KitMixer(MixerSoundKit& kit) : kit_(kit) {}
    // Closing here takes the AudioMixer off the device before it is destroyed; the device holds
    // only a plain pointer to it.
    ~KitMixer() override { close(); }

    int open(int rate, int bits, bool stereo, int modulePlayers, int effectChannels) override;
    void close() override;
    int play(Sound& sound) override;
    int play(Module& module) override;
    Channel* channel(int number) override;
    void setEffectsVolume(int volume) override;
    void setMusicVolume(int volume) override;
    int effectsVolume() const override { return effectsVolume_; }
    int musicVolume() const override { return musicVolume_; }

    // Runs one table update with the audio thread held off.
    template <typename F>
    void locked(F&& update) {
        if (!mixer_) {
            return;
        }
        device_->lock();
        update(*mixer_);
        device_->unlock();
    }
    AudioMixer* core() const { return mixer_.get(); }
    // Hands each channel that awaits its sample the sample, once its bytes are in (decoded here,
    // on the game's thread); a channel stopped meanwhile is forgotten.
    void settleAwaited();

  private:
    MixerSoundKit& kit_;
    std::shared_ptr<OutputDevice> device_;
    std::unique_ptr<AudioMixer> mixer_;
    std::vector<std::unique_ptr<KitChannel>> channels_;
    // By channel: a sound played before its bytes arrived takes its channel at once, so every
    // channel is the one it would have been, and is decoded when its bytes are there. The wave's
    // number, -1 for none.
    std::vector<int> awaited_;
    int effectsVolume_ = kMaxVolume;
    int musicVolume_ = kMaxVolume;
};

void KitChannel::stop() {
    mixer_.locked([&](AudioMixer& m) { m.stop(number_); });
}
void KitChannel::pause() {
    mixer_.locked([&](AudioMixer& m) { m.pause(number_); });
}
void KitChannel::resume() {
    mixer_.settleAwaited();
    mixer_.locked([&](AudioMixer& m) { m.resume(number_); });
}
bool KitChannel::isPlaying() const {
    const AudioMixer* m = mixer_.core();
    return m && m->state(number_) == VoiceState::Playing;
}
int KitChannel::speed() const {
    const AudioMixer* m = mixer_.core();
    return m ? m->speed(number_) : kNormalSpeed;
}
void KitChannel::setSpeed(int speed128ths) {
    mixer_.locked([&](AudioMixer& m) { m.setSpeed(number_, speed128ths); });
}

int KitMixer::open(int rate, int bits, bool stereo, int modulePlayers, int effectChannels) {
    if (mixer_ || bits != 16 || rate < 8000 || rate > 48000) {
        return kSoundFailed;
    }
    device_ = kit_.openDevice(rate, stereo);
    if (!device_) {
        return kSoundFailed;
    }
    auto core = std::make_unique<AudioMixer>(rate, stereo, modulePlayers, effectChannels);
    device_->lock();
    device_->attach(core.get());
    device_->unlock();
    mixer_ = std::move(core);
    effectsVolume_ = kMaxVolume;
    musicVolume_ = kMaxVolume;
    while (static_cast<int>(channels_.size()) < mixer_->channelCount()) {
        channels_.push_back(
            std::make_unique<KitChannel>(*this, static_cast<int>(channels_.size())));
    }
    awaited_.assign(channels_.size(), -1);
    return 0;
}

void KitMixer::close() {
    if (!mixer_) {
        return;
    }
    std::vector<AudioMixer::Released> released;
    device_->lock();
    mixer_->stopAll(released);
    device_->detach(mixer_.get());
    device_->unlock();
    mixer_.reset();
    awaited_.clear();
    // The last mixer of a device closes it.
    device_.reset();
}

int KitMixer::play(Sound& sound) {
    auto* s = dynamic_cast<KitSound*>(&sound);
    if (!mixer_ || !s || s->empty()) {
        return kSoundFailed;
    }
    settleAwaited();
    if (s->awaited()) {
        int number = kSoundFailed;
        AudioMixer::Released released;
        locked([&](AudioMixer& m) { number = m.playAwaitedSample(s->loop(), released); });
        if (number < 0) {
            return kSoundFailed;
        }
        awaited_[static_cast<std::size_t>(number)] = s->waveId();
        return number;
    }
    // Decoded outside the lock, so the output thread never waits for it.
    const std::shared_ptr<const SampleData>& sample = s->sample();
    if (!sample) {
        return kSoundFailed;
    }
    AudioMixer::Released released;
    int number = kSoundFailed;
    locked([&](AudioMixer& m) { number = m.playSample(sample, s->loop(), released); });
    return number < 0 ? kSoundFailed : number;
}

int KitMixer::play(Module& module) {
    auto* s = dynamic_cast<KitModule*>(&module);
    // The empty check also guarantees that song() can be dereferenced below.
    if (!mixer_ || !s || s->empty()) {
        return kSoundFailed;
    }
    // The player is made here, on the game thread, so that the audio thread only renders.
    std::unique_ptr<ModuleStream> stream =
        ModuleStream::start(*s->song(), mixer_->rate(), s->loop());
    if (!stream) {
        return kSoundFailed;
    }
    AudioMixer::Released released;
    int number = kSoundFailed;
    locked([&](AudioMixer& m) { number = m.playModule(std::move(stream), released); });
    return number < 0 ? kSoundFailed : number;
}

void KitMixer::settleAwaited() {
    for (std::size_t n = 0; n < awaited_.size(); ++n) {
        int& waveId = awaited_[n];
        const int number = static_cast<int>(n);
        if (waveId < 0) {
            continue;
        }
        if (!mixer_->awaitsSample(number)) {
            waveId = -1;
        } else if (resourceArrived(ResourceType::Wave, waveId)) {
            // Decoded outside the lock, as play does. Bytes that are no sound stop the channel:
            // a play of them, once they were in, would have failed.
            const auto bytes = findResource(ResourceType::Wave, waveId);
            std::shared_ptr<const SampleData> sample = bytes ? decodeWave(*bytes) : nullptr;
            waveId = -1;
            if (sample) {
                locked([&](AudioMixer& m) { m.supplySample(number, std::move(sample)); });
            } else {
                locked([&](AudioMixer& m) { m.stop(number); });
            }
        }
    }
}

Channel* KitMixer::channel(int number) {
    // Checked against the open mixer's count, not channels_.size(): after an open with 10 channels
    // and a later one with 4, ten objects exist but only 0 to 3 are handed out.
    if (!mixer_ || number < 0 || number >= mixer_->channelCount()) {
        return nullptr;
    }
    return channels_[static_cast<std::size_t>(number)].get();
}

void KitMixer::setEffectsVolume(int volume) {
    // Stored even while closed, when the locked update below is skipped.
    effectsVolume_ = std::clamp(volume, 0, kMaxVolume);
    locked([&](AudioMixer& m) { m.setEffectsVolume(effectsVolume_); });
}

void KitMixer::setMusicVolume(int volume) {
    musicVolume_ = std::clamp(volume, 0, kMaxVolume);
    locked([&](AudioMixer& m) { m.setMusicVolume(musicVolume_); });
}

}  // namespace

std::unique_ptr<Mixer> MixerSoundKit::createMixer() {
    return std::make_unique<KitMixer>(*this);
}
std::unique_ptr<Sound> MixerSoundKit::createSound() {
    return std::make_unique<KitSound>();
}
std::unique_ptr<Module> MixerSoundKit::createModule() {
    return std::make_unique<KitModule>();
}

// Fails for a sound that this kit did not create.
int loadSoundFromBytes(Sound& sound, std::span<const std::uint8_t> bytes) {
    auto* s = dynamic_cast<KitSound*>(&sound);
    return s ? s->loadBytes(bytes) : kSoundFailed;
}

int loadModuleFromBytes(Module& module, std::span<const std::uint8_t> bytes) {
    auto* s = dynamic_cast<KitModule*>(&module);
    return s ? s->loadBytes(bytes) : kSoundFailed;
}

}  // namespace zindara
