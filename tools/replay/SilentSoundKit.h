/*
 * Provides a sound backend in which loading, opening a mixer and playing all report kSoundFailed.
 * The create methods return a new object on each call, owned by the caller through a base-class
 * pointer; the concrete types are private and hold no state. Volumes read back as 0 whatever was
 * set, and channel() returns null, so code using this kit must check the channel before touching
 * it.
 */
#pragma once

#include "platform/SoundKit.h"

namespace zindara {

// A kit whose mixers never open: every play fails, as on a machine without audio.
class SilentSoundKit : public SoundKit {
    struct NoSound : Sound {
        int load(int) override { return kSoundFailed; }
        void setLoop(bool) override {}
        bool empty() const override { return true; }
    };
    struct NoModule : Module {
        int load(int) override { return kSoundFailed; }
        void setLoop(bool) override {}
        bool empty() const override { return true; }
    };
    struct NoMixer : Mixer {
        int open(int, int, bool, int, int) override { return kSoundFailed; }
        void close() override {}
        int play(Sound&) override { return kSoundFailed; }
        int play(Module&) override { return kSoundFailed; }
        Channel* channel(int) override { return nullptr; }
        void setEffectsVolume(int) override {}
        void setMusicVolume(int) override {}
        int effectsVolume() const override { return 0; }
        int musicVolume() const override { return 0; }
    };

public:
    std::unique_ptr<Mixer> createMixer() override { return std::make_unique<NoMixer>(); }
    std::unique_ptr<Sound> createSound() override { return std::make_unique<NoSound>(); }
    std::unique_ptr<Module> createModule() override { return std::make_unique<NoModule>(); }
};

}  // namespace zindara
