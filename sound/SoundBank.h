#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/SoundKit.h"

namespace zindara {

// The board's sounds: numbered effects, the level music, the end music and the volumes, on one
// mixer opened for the board's lifetime.
class SoundBank {
public:
    explicit SoundBank(SoundKit& kit);
    ~SoundBank();
    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;

    void playEffect(std::int32_t effect);
    void playCoinSound();
    void stopMusic();
    void pauseMusic();
    void resumeMusic();
    void setMusicSpeed(int speed);
    void playEndMusic(int kind);
    void setVolumes(int effectsVolume, int musicVolume);
    void fadeVolumes(int step);

    // Read and written by the board's sound switch; 0 drops effects and keeps the music paused.
    std::uint8_t enabled = 1;

private:
    SoundKit& kit_;
    std::unique_ptr<Mixer> mixer_;
};

}  // namespace zindara
