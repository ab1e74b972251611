// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/MixerKit.h"

namespace zindara {

class WebOutputDevice;

// The sound kit in a web page: our mixer feeding one Web Audio output at the mixer's rate. The
// mixer runs on the page's main thread, once a game frame (feed): the page asks for what its
// output will play next (render) and hands it to its audio worklet, so nothing needs a lock.
// The page's audio starts with the first tap or key, as browsers require; without Web Audio
// every open fails and the game plays silently.
class WebSoundKit : public MixerSoundKit {
  public:
    WebSoundKit();
    ~WebSoundKit() override;
    WebSoundKit(const WebSoundKit&) = delete;
    WebSoundKit& operator=(const WebSoundKit&) = delete;

    std::shared_ptr<OutputDevice> openDevice(int rate, bool stereo) override;
    void setOutputPaused(bool paused) override;

    // After each game frame: lets the page top up its output. Costs nothing while nothing plays
    // and the page's output rests, or while the output is paused.
    void feed();
    // `frames` stereo frames of the open mixers' sum (silence when none is open).
    const std::int16_t* render(int frames);

  private:
    std::weak_ptr<WebOutputDevice> device_;
    std::vector<std::int16_t> buffer_;
    bool paused_ = false;
    bool outputAwake_ = true;  // the page's output runs, or may still have to be started
};

}  // namespace zindara
