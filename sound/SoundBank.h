// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/SoundKit.h"
#include "sound/SoundEffect.h"

namespace zindara {

// The volume pairs the board plays at: in play, and lowered while the back-to-menu sign is up.
struct Volumes {
    int effects;
    int music;
};
inline constexpr Volumes kPlayVolumes{64, 25};
inline constexpr Volumes kBackMenuVolumes{20, 10};
// What the volumes lose each frame while a board fades out at its end.
inline constexpr int kFadeOutStep = 2;

// The board's sounds: the numbered effects of SoundEffect, the level music, the end music and the
// volumes, on one mixer opened for the board's lifetime.
class SoundBank {
  public:
    explicit SoundBank(SoundKit& kit);
    ~SoundBank();
    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;

    void playEffect(SoundEffect effect);
    void playCoinSound();
    void stopMusic();
    void pauseMusic();
    void resumeMusic();
    void setMusicSpeed(int speed);
    void playEndMusic(EndMusic kind);
    void setVolumes(int effectsVolume, int musicVolume);
    void setVolumes(Volumes volumes) { setVolumes(volumes.effects, volumes.music); }
    void fadeVolumes(int step);

    // Read and written by the board's sound switch; 0 drops effects and keeps the music paused.
    std::uint8_t enabled = 1;

    // The channel of the music now playing (the level module or the end loop), or null.
    Channel* musicChannel() const { return musicChannel_; }

    // Every effect sample, in the order they are loaded.
    static constexpr std::array<int, 25> kSampleIds = {291, 137, 135, 147, 252, 151, 281, 283, 284,
                                                       285, 282, 249, 169, 170, 244, 245, 246, 247,
                                                       248, 268, 269, 270, 271, 267, 272};

  private:
    Sound* sample(int waveId) const;
    void play(Sound* sound);

    SoundKit& kit_;
    std::unique_ptr<Mixer> mixer_;
    std::array<std::unique_ptr<Sound>, kSampleIds.size()> samples_;
    std::unique_ptr<Sound> endLoop_;
    std::unique_ptr<Sound> endSound_;
    std::unique_ptr<Module> music_;
    Channel* musicChannel_ = nullptr;
};

}  // namespace zindara
