// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/audio/MixerKit.h"

namespace zindara {

class SdlOutputDevice;

// The game's sound kit: each open mixer is one SDL audio device, mixed by our own mixer on SDL's
// audio thread; sounds come from WAVE resources, music modules from PTMOD resources (libxmp).
// Sounds and modules can be loaded before any mixer is open. Without an audio device every open
// fails and everything stays silent.
class SdlSoundKit : public MixerSoundKit {
  public:
    SdlSoundKit();
    ~SdlSoundKit() override;
    SdlSoundKit(const SdlSoundKit&) = delete;
    SdlSoundKit& operator=(const SdlSoundKit&) = delete;

    // Called by the mixers. Each open mixer gets a device of its own; where the audio driver has
    // only one (SDL's dummy and disk drivers), a mixer shares the open one of the same format.
    // Null when there is no output at all; the reason is told once per kit, not once per board.
    std::shared_ptr<OutputDevice> openDevice(int rate, bool stereo) override;

    void setOutputPaused(bool paused) override;
    // True while any open output is playing (not paused by the kit).
    bool outputPlaying() const;

  private:
    void reportNoOutput(const char* reason);

    bool reported_ = false;
    bool paused_ = false;
    std::vector<std::weak_ptr<SdlOutputDevice>> devices_;
};

}  // namespace zindara
