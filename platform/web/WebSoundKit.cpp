// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web/WebSoundKit.h"

#include <emscripten.h>

#include <algorithm>

// In web/page.js: makes the page's audio output at that rate (1) or finds none (0); pauses it;
// tops it up (and says whether it is awake: 0 once it rests with nothing to play).
EM_JS(int, zindara_js_audio_open, (int rate), { return Module.zindaraAudioOpen(rate) ? 1 : 0; });
EM_JS(void, zindara_js_audio_pause, (int paused), { Module.zindaraAudioPause(!!paused); });
EM_JS(int, zindara_js_audio_feed, (int sounding),
      { return Module.zindaraAudioFeed(!!sounding) ? 1 : 0; });

namespace zindara {

// The page's one output; mixers of its format share it.
class WebOutputDevice : public OutputDevice {
  public:
    WebOutputDevice(int rate, bool stereo) : OutputDevice(rate, stereo) {}
    // One thread: the page renders between game frames, never inside one.
    void lock() override {}
    void unlock() override {}
    void render(std::int16_t* out, std::size_t frames) { mix(out, frames); }
};

WebSoundKit::WebSoundKit() = default;
WebSoundKit::~WebSoundKit() = default;

std::shared_ptr<OutputDevice> WebSoundKit::openDevice(int rate, bool stereo) {
    if (auto device = device_.lock()) {
        return device->rate() == rate && device->stereo() == stereo ? device : nullptr;
    }
    // The page plays stereo; a mono mixer would need another output.
    if (!stereo || zindara_js_audio_open(rate) == 0) {
        return nullptr;
    }
    auto device = std::make_shared<WebOutputDevice>(rate, stereo);
    device_ = device;
    return device;
}

void WebSoundKit::setOutputPaused(bool paused) {
    paused_ = paused;
    outputAwake_ = true;
    zindara_js_audio_pause(paused ? 1 : 0);
}

void WebSoundKit::feed() {
    const auto device = device_.lock();
    if (!device || paused_) {
        return;
    }
    const bool sounding = device->sounding();
    if (sounding || outputAwake_) {
        outputAwake_ = zindara_js_audio_feed(sounding ? 1 : 0) != 0;
    }
}

const std::int16_t* WebSoundKit::render(int frames) {
    buffer_.resize(static_cast<std::size_t>(std::max(frames, 0)) * 2);
    if (auto device = device_.lock()) {
        device->render(buffer_.data(), buffer_.size() / 2);
    } else {
        std::fill(buffer_.begin(), buffer_.end(), std::int16_t{0});
    }
    return buffer_.data();
}

}  // namespace zindara
