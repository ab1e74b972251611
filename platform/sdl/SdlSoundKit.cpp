// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/SdlSoundKit.h"

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/ResourceTable.h"
#include "platform/audio/AudioMixer.h"

namespace zindara {

namespace {

constexpr Uint16 kDeviceBufferFrames = 512;  // about 23 ms at 22050 Hz

// Audio back ends (ALSA above all) print several lines of their own for every device that fails
// to open; the kit reports the failure once, in its own words, instead.
class QuietStderr {
  public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) {
            dup2(null, STDERR_FILENO);
        }
        if (null >= 0) {
            ::close(null);
        }
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            ::close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_ = -1;
};

}  // namespace

// One SDL audio device and the mixers it plays, summed on SDL's audio thread.
class OutputDevice {
  public:
    // Null when the device cannot be opened; `error` then tells why.
    static std::shared_ptr<OutputDevice> open(int rate, bool stereo, bool paused,
                                              std::string& error) {
        auto device = std::shared_ptr<OutputDevice>(new OutputDevice(rate, stereo));
        SDL_AudioSpec want{};
        want.freq = rate;
        want.format = AUDIO_S16SYS;
        want.channels = stereo ? 2 : 1;
        want.samples = kDeviceBufferFrames;
        want.callback = &OutputDevice::callback;
        want.userdata = device.get();
        {
            QuietStderr quiet;
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
                error = SDL_GetError();
                return nullptr;
            }
            device->initialised_ = true;
            // No changes allowed: SDL converts to whatever the hardware wants.
            device->id_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        }
        if (device->id_ == 0) {
            error = SDL_GetError();
            return nullptr;  // the destructor quits the subsystem again
        }
        // Devices open paused; mixing starts now, or when the kit lets its outputs play again.
        device->pause(paused);
        return device;
    }

    ~OutputDevice() {
        if (id_ != 0) {
            // Waits for the audio thread to leave the callback.
            SDL_CloseAudioDevice(id_);
        }
        if (initialised_) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    OutputDevice(const OutputDevice&) = delete;
    OutputDevice& operator=(const OutputDevice&) = delete;

    void pause(bool paused) { SDL_PauseAudioDevice(id_, paused ? 1 : 0); }
    bool playing() const { return SDL_GetAudioDeviceStatus(id_) == SDL_AUDIO_PLAYING; }
    int rate() const { return rate_; }
    bool stereo() const { return stereo_; }
    void lock() { SDL_LockAudioDevice(id_); }
    void unlock() { SDL_UnlockAudioDevice(id_); }
    // Call with the lock held.
    void attach(AudioMixer* mixer) { mixers_.push_back(mixer); }
    void detach(AudioMixer* mixer) {
        mixers_.erase(std::remove(mixers_.begin(), mixers_.end(), mixer), mixers_.end());
    }

  private:
    OutputDevice(int rate, bool stereo)
        : rate_(rate),
          stereo_(stereo),
          scratch_(static_cast<std::size_t>(kDeviceBufferFrames) * 2) {}

    static void callback(void* self, Uint8* stream, int length) {
        static_cast<OutputDevice*>(self)->mix(reinterpret_cast<std::int16_t*>(stream),
                                              static_cast<std::size_t>(length));
    }

    void mix(std::int16_t* out, std::size_t bytes) {
        const std::size_t channels = stereo_ ? 2 : 1;
        const std::size_t frames = bytes / (channels * sizeof(std::int16_t));
        if (mixers_.empty()) {
            std::fill(out, out + frames * channels, std::int16_t{0});
            return;
        }
        mixers_.front()->render(out, frames);
        // A shared device adds the other mixers piece by piece.
        const std::size_t piece = scratch_.size() / channels;
        for (std::size_t m = 1; m < mixers_.size(); ++m) {
            for (std::size_t done = 0; done < frames; done += piece) {
                const std::size_t n = std::min(piece, frames - done);
                mixers_[m]->render(scratch_.data(), n);
                std::int16_t* o = out + done * channels;
                for (std::size_t i = 0; i < n * channels; ++i) {
                    o[i] = static_cast<std::int16_t>(std::clamp(o[i] + scratch_[i], -32768, 32767));
                }
            }
        }
    }

    int rate_;
    bool stereo_;
    bool initialised_ = false;
    SDL_AudioDeviceID id_ = 0;
    std::vector<AudioMixer*> mixers_;
    std::vector<std::int16_t> scratch_;
};

namespace {

class SdlSound : public Sound {
  public:
    int load(int waveId) override {
        sample_.reset();
        const auto bytes = findResource(ResourceType::Wave, waveId);
        return bytes ? loadBytes(*bytes) : kSoundFailed;
    }
    int loadBytes(std::span<const std::uint8_t> bytes) {
        sample_ = decodeWave(bytes);
        return sample_ ? 0 : kSoundFailed;
    }
    void setLoop(bool loop) override { loop_ = loop; }
    bool empty() const override { return !sample_; }

    const std::shared_ptr<const SampleData>& sample() const { return sample_; }
    bool loop() const { return loop_; }

  private:
    std::shared_ptr<const SampleData> sample_;
    bool loop_ = false;
};

class SdlModule : public Module {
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
    void setLoop(bool loop) override { loop_ = loop; }
    bool empty() const override { return !song_; }

    const std::shared_ptr<const ModuleSong>& song() const { return song_; }
    bool loop() const { return loop_; }

  private:
    std::shared_ptr<const ModuleSong> song_;
    bool loop_ = false;
};

class SdlMixer;

class SdlChannel : public Channel {
  public:
    SdlChannel(SdlMixer& mixer, int number) : mixer_(mixer), number_(number) {}
    void stop() override;
    void pause() override;
    void resume() override;
    bool isPlaying() const override;
    int speed() const override;
    void setSpeed(int speed128ths) override;

  private:
    SdlMixer& mixer_;
    int number_;
};

class SdlMixer : public Mixer {
  public:
    explicit SdlMixer(SdlSoundKit& kit) : kit_(kit) {}
    ~SdlMixer() override { close(); }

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

  private:
    SdlSoundKit& kit_;
    std::shared_ptr<OutputDevice> device_;
    std::unique_ptr<AudioMixer> mixer_;
    std::vector<std::unique_ptr<SdlChannel>> channels_;
    int effectsVolume_ = kMaxVolume;
    int musicVolume_ = kMaxVolume;
};

void SdlChannel::stop() {
    mixer_.locked([&](AudioMixer& m) { m.stop(number_); });
}
void SdlChannel::pause() {
    mixer_.locked([&](AudioMixer& m) { m.pause(number_); });
}
void SdlChannel::resume() {
    mixer_.locked([&](AudioMixer& m) { m.resume(number_); });
}
bool SdlChannel::isPlaying() const {
    const AudioMixer* m = mixer_.core();
    return m && m->state(number_) == VoiceState::Playing;
}
int SdlChannel::speed() const {
    const AudioMixer* m = mixer_.core();
    return m ? m->speed(number_) : kNormalSpeed;
}
void SdlChannel::setSpeed(int speed128ths) {
    mixer_.locked([&](AudioMixer& m) { m.setSpeed(number_, speed128ths); });
}

int SdlMixer::open(int rate, int bits, bool stereo, int modulePlayers, int effectChannels) {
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
            std::make_unique<SdlChannel>(*this, static_cast<int>(channels_.size())));
    }
    return 0;
}

void SdlMixer::close() {
    if (!mixer_) {
        return;
    }
    std::vector<AudioMixer::Released> released;
    device_->lock();
    mixer_->stopAll(released);
    device_->detach(mixer_.get());
    device_->unlock();
    mixer_.reset();
    // The last mixer of a device closes it.
    device_.reset();
}

int SdlMixer::play(Sound& sound) {
    auto* s = dynamic_cast<SdlSound*>(&sound);
    if (!mixer_ || !s || s->empty()) {
        return kSoundFailed;
    }
    AudioMixer::Released released;
    int number = kSoundFailed;
    locked([&](AudioMixer& m) { number = m.playSample(s->sample(), s->loop(), released); });
    return number < 0 ? kSoundFailed : number;
}

int SdlMixer::play(Module& module) {
    auto* s = dynamic_cast<SdlModule*>(&module);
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

Channel* SdlMixer::channel(int number) {
    if (!mixer_ || number < 0 || number >= mixer_->channelCount()) {
        return nullptr;
    }
    return channels_[static_cast<std::size_t>(number)].get();
}

void SdlMixer::setEffectsVolume(int volume) {
    effectsVolume_ = std::clamp(volume, 0, kMaxVolume);
    locked([&](AudioMixer& m) { m.setEffectsVolume(effectsVolume_); });
}

void SdlMixer::setMusicVolume(int volume) {
    musicVolume_ = std::clamp(volume, 0, kMaxVolume);
    locked([&](AudioMixer& m) { m.setMusicVolume(musicVolume_); });
}

}  // namespace

SdlSoundKit::SdlSoundKit() = default;
SdlSoundKit::~SdlSoundKit() = default;

std::unique_ptr<Mixer> SdlSoundKit::createMixer() {
    return std::make_unique<SdlMixer>(*this);
}
std::unique_ptr<Sound> SdlSoundKit::createSound() {
    return std::make_unique<SdlSound>();
}
std::unique_ptr<Module> SdlSoundKit::createModule() {
    return std::make_unique<SdlModule>();
}

std::shared_ptr<OutputDevice> SdlSoundKit::openDevice(int rate, bool stereo) {
    devices_.erase(std::remove_if(devices_.begin(), devices_.end(),
                                  [](const std::weak_ptr<OutputDevice>& d) { return d.expired(); }),
                   devices_.end());
    std::string error;
    if (auto device = OutputDevice::open(rate, stereo, paused_, error)) {
        devices_.push_back(device);
        return device;
    }
    for (const auto& weak : devices_) {
        auto device = weak.lock();
        if (device && device->rate() == rate && device->stereo() == stereo) {
            return device;
        }
    }
    reportNoOutput(error.c_str());
    return nullptr;
}

void SdlSoundKit::setOutputPaused(bool paused) {
    paused_ = paused;
    for (const auto& weak : devices_) {
        if (auto device = weak.lock()) {
            device->pause(paused);
        }
    }
}

bool SdlSoundKit::outputPlaying() const {
    return std::any_of(devices_.begin(), devices_.end(), [](const std::weak_ptr<OutputDevice>& d) {
        const auto device = d.lock();
        return device && device->playing();
    });
}

void SdlSoundKit::reportNoOutput(const char* reason) {
    if (reported_) {
        return;
    }
    reported_ = true;
    std::fprintf(stderr, "zindara: no sound output (%s)\n", reason ? reason : "unknown");
}

int loadSoundFromBytes(Sound& sound, std::span<const std::uint8_t> bytes) {
    auto* s = dynamic_cast<SdlSound*>(&sound);
    return s ? s->loadBytes(bytes) : kSoundFailed;
}

int loadModuleFromBytes(Module& module, std::span<const std::uint8_t> bytes) {
    auto* s = dynamic_cast<SdlModule*>(&module);
    return s ? s->loadBytes(bytes) : kSoundFailed;
}

}  // namespace zindara
