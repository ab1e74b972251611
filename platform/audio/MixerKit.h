// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/SoundKit.h"

namespace zindara {

class AudioMixer;

// An audio output that sums the mixers attached to it. The platform opens it and calls mix from
// its audio callback; lock and unlock keep that callback off while the game changes a mixer.
class OutputDevice {
  public:
    OutputDevice(int rate, bool stereo);
    virtual ~OutputDevice() = default;
    OutputDevice(const OutputDevice&) = delete;
    OutputDevice& operator=(const OutputDevice&) = delete;

    int rate() const { return rate_; }
    bool stereo() const { return stereo_; }
    virtual void lock() = 0;
    virtual void unlock() = 0;
    // Call with the lock held.
    void attach(AudioMixer* mixer);
    void detach(AudioMixer* mixer);
    // Whether a channel of an attached mixer is playing: otherwise mix gives silence, and an
    // output that can rest may skip it.
    bool sounding() const;

  protected:
    // Fills `frames` frames of `out` with the attached mixers' sum (silence without mixers).
    void mix(std::int16_t* out, std::size_t frames);

  private:
    int rate_;
    bool stereo_;
    std::vector<AudioMixer*> mixers_;
    std::vector<std::int16_t> scratch_;
};

// The sound kit on our own mixer, whatever the output: sounds from WAVE resources, music
// modules from PTMOD resources (libxmp). Sounds and modules can be loaded before any mixer is
// open. A platform gives it the device each open mixer plays on; without one every open fails
// and everything stays silent.
class MixerSoundKit : public SoundKit {
  public:
    std::unique_ptr<Mixer> createMixer() override;
    std::unique_ptr<Sound> createSound() override;
    std::unique_ptr<Module> createModule() override;

    // Called by the mixers on open; null when there is no output.
    virtual std::shared_ptr<OutputDevice> openDevice(int rate, bool stereo) = 0;
};

// The sound and module objects of this kit also load straight from bytes (for tests and tools).
int loadSoundFromBytes(Sound& sound, std::span<const std::uint8_t> bytes);
int loadModuleFromBytes(Module& module, std::span<const std::uint8_t> bytes);

}  // namespace zindara
