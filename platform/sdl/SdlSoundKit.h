// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/SoundKit.h"

namespace zindara {

class OutputDevice;

// The game's sound kit: each open mixer is one SDL audio device, mixed by our own mixer on SDL's
// audio thread; sounds come from WAVE resources, music modules from PTMOD resources (libxmp).
// Sounds and modules can be loaded before any mixer is open. Without an audio device every open
// fails and everything stays silent.
class SdlSoundKit : public SoundKit {
  public:
    SdlSoundKit();
    ~SdlSoundKit() override;
    SdlSoundKit(const SdlSoundKit&) = delete;
    SdlSoundKit& operator=(const SdlSoundKit&) = delete;

    std::unique_ptr<Mixer> createMixer() override;
    std::unique_ptr<Sound> createSound() override;
    std::unique_ptr<Module> createModule() override;

    // Called by the mixers. Each open mixer gets a device of its own; where the audio driver has
    // only one (SDL's dummy and disk drivers), a mixer shares the open one of the same format.
    // Null when there is no output at all; the reason is told once per kit, not once per board.
    std::shared_ptr<OutputDevice> openDevice(int rate, bool stereo);

    void setOutputPaused(bool paused) override;
    // True while any open output is playing (not paused by the kit).
    bool outputPlaying() const;

  private:
    void reportNoOutput(const char* reason);

    bool reported_ = false;
    bool paused_ = false;
    std::vector<std::weak_ptr<OutputDevice>> devices_;
};

// The sound and module objects of this kit also load straight from bytes (for tests and tools).
int loadSoundFromBytes(Sound& sound, std::span<const std::uint8_t> bytes);
int loadModuleFromBytes(Module& module, std::span<const std::uint8_t> bytes);

}  // namespace zindara
