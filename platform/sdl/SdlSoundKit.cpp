// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/SdlSoundKit.h"

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace zindara {

namespace {

// About 46 ms at 22050 Hz: the output thread wakes 22 times a second instead of 43, for a delay
// from a tap to its sound that still passes as at once.
constexpr Uint16 kDeviceBufferFrames = 1024;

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
class SdlOutputDevice : public OutputDevice {
  public:
    // Null when the device cannot be opened; `error` then tells why.
    static std::shared_ptr<SdlOutputDevice> open(int rate, bool stereo, bool paused,
                                                 std::string& error) {
        auto device = std::shared_ptr<SdlOutputDevice>(new SdlOutputDevice(rate, stereo));
        SDL_AudioSpec want{};
        want.freq = rate;
        want.format = AUDIO_S16SYS;
        want.channels = stereo ? 2 : 1;
        want.samples = kDeviceBufferFrames;
        want.callback = &SdlOutputDevice::callback;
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

    ~SdlOutputDevice() override {
        if (id_ != 0) {
            // Waits for the audio thread to leave the callback.
            SDL_CloseAudioDevice(id_);
        }
        if (initialised_) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }

    void pause(bool paused) { SDL_PauseAudioDevice(id_, paused ? 1 : 0); }
    bool playing() const { return SDL_GetAudioDeviceStatus(id_) == SDL_AUDIO_PLAYING; }
    void lock() override { SDL_LockAudioDevice(id_); }
    void unlock() override { SDL_UnlockAudioDevice(id_); }

  private:
    SdlOutputDevice(int rate, bool stereo) : OutputDevice(rate, stereo) {}

    static void callback(void* self, Uint8* stream, int length) {
        auto* device = static_cast<SdlOutputDevice*>(self);
        const std::size_t channels = device->stereo() ? 2 : 1;
        device->mix(reinterpret_cast<std::int16_t*>(stream),
                    static_cast<std::size_t>(length) / (channels * sizeof(std::int16_t)));
    }

    bool initialised_ = false;
    SDL_AudioDeviceID id_ = 0;
};

SdlSoundKit::SdlSoundKit() = default;
SdlSoundKit::~SdlSoundKit() = default;

std::shared_ptr<OutputDevice> SdlSoundKit::openDevice(int rate, bool stereo) {
    devices_.erase(
        std::remove_if(devices_.begin(), devices_.end(),
                       [](const std::weak_ptr<SdlOutputDevice>& d) { return d.expired(); }),
        devices_.end());
    std::string error;
    if (auto device = SdlOutputDevice::open(rate, stereo, paused_, error)) {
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
    return std::any_of(devices_.begin(), devices_.end(),
                       [](const std::weak_ptr<SdlOutputDevice>& d) {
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

}  // namespace zindara
