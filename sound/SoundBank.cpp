#include "sound/SoundBank.h"

namespace zindara {

// Silent until the sound work lands: the mixer is made but never opened.
SoundBank::SoundBank(SoundKit& kit) : kit_(kit), mixer_(kit_.createMixer()) {}
SoundBank::~SoundBank() = default;

void SoundBank::playEffect(std::int32_t) {}
void SoundBank::playCoinSound() {}
void SoundBank::stopMusic() {}
void SoundBank::pauseMusic() {}
void SoundBank::resumeMusic() {}
void SoundBank::setMusicSpeed(int) {}
void SoundBank::playEndMusic(int) {}
void SoundBank::setVolumes(int, int) {}
void SoundBank::fadeVolumes(int) {}

}  // namespace zindara
