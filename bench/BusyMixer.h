// SPDX-License-Identifier: GPL-3.0-or-later
// The game's busiest second of sound: our mixer with all 16 effect channels playing the game's
// own WAVE resources (looping, so they stay busy) at mixed speeds plus module 296 on a module
// player, and libxmp rendering the same module alone at the same rate and interpolation. Shared
// by the native benchmark and the WebAssembly timer.
#pragma once

#include <xmp.h>

#include <array>
#include <memory>
#include <span>
#include <vector>

#include "platform/ResourceTable.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/ModuleSong.h"
#include "platform/audio/SampleData.h"

namespace zindara::bench {

inline constexpr int kModuleId = 296;
inline constexpr std::size_t kSecond = kSampleRate;

// Half the channels at the normal speed, the rest sped up and slowed down as the game does.
struct Effect {
    int id;
    int speed;
};
inline constexpr std::array<Effect, AudioMixer::kMaxEffectChannels> kEffects{{
    {135, 128},
    {137, 128},
    {151, 128},
    {212, 128},
    {238, 128},
    {241, 128},
    {267, 128},
    {286, 128},
    {147, 150},
    {239, 150},
    {268, 150},
    {252, 150},
    {240, 100},
    {243, 100},
    {289, 100},
    {287, 100},
}};

inline std::span<const std::uint8_t> resource(ResourceType type, int id) {
    const auto bytes = findResource(type, id);
    return bytes ? *bytes : std::span<const std::uint8_t>();
}

struct BusyMixer {
    AudioMixer mixer{kSampleRate, true, 1, AudioMixer::kMaxEffectChannels};
    std::vector<std::shared_ptr<const SampleData>> samples;
    std::vector<std::int16_t> out = std::vector<std::int16_t>(kSecond * 2);
    bool ready = true;

    BusyMixer() {
        AudioMixer::Released released;
        for (const Effect& e : kEffects) {
            auto sample = decodeWave(resource(ResourceType::Wave, e.id));
            const int channel = mixer.playSample(sample, true, released);
            ready = ready && channel >= 0;
            mixer.setSpeed(channel, e.speed);
            samples.push_back(std::move(sample));
        }
        auto song = loadModuleSong(resource(ResourceType::PtMod, kModuleId));
        ready = ready && song &&
                mixer.playModule(ModuleStream::start(*song, kSampleRate, true), released) >= 0;
    }
    void second() { mixer.render(out.data(), kSecond); }
};

// libxmp on its own, set up as ModuleStream sets it up.
struct LibxmpAlone {
    xmp_context context = xmp_create_context();
    std::vector<std::int16_t> out = std::vector<std::int16_t>(kSecond * 2);
    bool ready = false;

    LibxmpAlone() {
        const auto bytes = resource(ResourceType::PtMod, kModuleId);
        ready = context && !bytes.empty() &&
                xmp_load_module_from_memory(context, bytes.data(),
                                            static_cast<long>(bytes.size())) == 0;
        ready = ready && xmp_start_player(context, kSampleRate, 0) == 0;
        if (ready) {
            xmp_set_player(context, XMP_PLAYER_INTERP, XMP_INTERP_SPLINE);
        }
    }
    ~LibxmpAlone() {
        if (ready) {
            xmp_end_player(context);
            xmp_release_module(context);
        }
        xmp_free_context(context);
    }
    LibxmpAlone(const LibxmpAlone&) = delete;
    LibxmpAlone& operator=(const LibxmpAlone&) = delete;

    void second() {
        xmp_play_buffer(context, out.data(), static_cast<int>(out.size() * sizeof(std::int16_t)),
                        0);
    }
};

}  // namespace zindara::bench
