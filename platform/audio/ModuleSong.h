// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace zindara {

// A music module that libxmp accepted. Each play renders from its own player state, so one song
// can play on several players at once.
struct ModuleSong {
    std::vector<std::uint8_t> bytes;
};

// Null for bytes that libxmp cannot load.
std::shared_ptr<const ModuleSong> loadModuleSong(std::span<const std::uint8_t> bytes);

// One playback of a song, rendered by libxmp as interleaved stereo 16-bit frames.
class ModuleStream {
  public:
    // Null when the player cannot start.
    static std::unique_ptr<ModuleStream> start(const ModuleSong& song, int rate, bool loop);
    ~ModuleStream();
    ModuleStream(const ModuleStream&) = delete;
    ModuleStream& operator=(const ModuleStream&) = delete;

    // Renders up to `frames` frames; returns how many were written (fewer once the song ended).
    std::size_t render(std::int16_t* out, std::size_t frames);
    bool ended() const { return ended_; }
    bool loops() const { return loop_; }

  private:
    explicit ModuleStream(void* context, bool loop) : context_(context), loop_(loop) {}

    void* context_;
    bool loop_;
    bool ended_ = false;
};

}  // namespace zindara
