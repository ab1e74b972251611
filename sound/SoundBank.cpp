// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/SoundBank.h"

#include <algorithm>
#include <string>

#include "platform/Random.h"

namespace zindara {

namespace {

// Turns effect numbers into sample ids, finds the loaded sample for an id and plays it on a single
// mixer. The constructor loads the samples and one level song; only the two end sounds wait for
// playEndMusic, which must therefore run before EndSound is asked for. The song and the end loop
// take turns behind one channel pointer, which stop, pause, resume and speed act on; while it is
// null they do nothing. With enabled at 0 effects are dropped, but music is still started and
// paused at once.
constexpr int kBankRate = 22050;
constexpr int kBankBits = 16;
constexpr int kModulePlayersAsked = 16;
constexpr int kEffectChannels = 16;

// The constructor draws one of these per bank, so the song stays the same until playEndMusic loads
// over it.
constexpr std::array<int, 3> kLevelMusic = {296, 298, 297};
constexpr int kEndModule = 299;
// Each id here and in kCoins must also stand in kSampleIds: for an id that is not there sample()
// returns null, and that draw would be silent.
constexpr std::array<int, 5> kExplosions = {268, 269, 270, 271, 267};
constexpr std::array<int, 5> kCoins = {244, 245, 246, 247, 248};

constexpr int kEndLoopCompleted = 289;
constexpr int kEndLoopTimeOut = 290;
constexpr int kEndSoundCompleted = 212;
constexpr int kEndSoundTimeOut = 254;

// The samples of the numbered effects; 0 marks the effects that play no sample of their own and
// numbers the board does not use.
int effectSample(SoundEffect effect) {
    // Without a default label, a compiler that checks enum switches can point out a new effect
    // that has no case here.
    switch (effect) {
        case SoundEffect::Swap:
            return 137;
        case SoundEffect::SwapBack:
            return 135;
        case SoundEffect::Vanish:
            return 151;
        case SoundEffect::Knock:
            return 147;
        case SoundEffect::Blast:
            return 252;
        case SoundEffect::Select:
            return 291;
        case SoundEffect::Chain1:
            return 281;
        case SoundEffect::Chain2:
            return 283;
        case SoundEffect::Chain3:
            return 284;
        case SoundEffect::Chain4:
            return 285;
        case SoundEffect::Chain5:
            return 282;
        case SoundEffect::Pop:
            return 169;
        case SoundEffect::Land:
            return 170;
        case SoundEffect::Fanfare:
            return 249;
        case SoundEffect::TimerStage:
            return 272;
        case SoundEffect::Music:
        case SoundEffect::Explosion:
        case SoundEffect::EndSound:
            break;
    }
    // No entry of kSampleIds is 0, so sample() returns null for it and play() does nothing. An
    // unused number such as 9 ends up here too.
    return 0;
}

}  // namespace

SoundBank::SoundBank(SoundKit& kit) : kit_(kit) {
    mixer_ = kit_.createMixer();
    for (auto& s : samples_) {
        s = kit_.createSound();
    }
    endLoop_ = kit_.createSound();
    endSound_ = kit_.createSound();
    music_ = kit_.createModule();

    mixer_->open(kBankRate, kBankBits, true, kModulePlayersAsked, kEffectChannels);

    // The first fourteen samples, then the music, then the rest: the order the loads always had.
    constexpr std::size_t kFirstLoads = 14;
    // Slot i must receive id i, because sample() searches the ids and returns the object at the
    // same index: 137 is entry 1, so it lives in samples_[1].
    for (std::size_t i = 0; i < kFirstLoads; ++i) {
        samples_[i]->load(kSampleIds[i]);
    }
    // The result is used as an index without a check, so randomRange has to leave out its upper
    // bound, here 3.
    const int r = randomRange(0, static_cast<int>(kLevelMusic.size()));
    music_->load(kLevelMusic[static_cast<std::size_t>(r)]);
    music_->setLoop(true);
    musicChannel_ = nullptr;
    for (std::size_t i = kFirstLoads; i < samples_.size(); ++i) {
        samples_[i]->load(kSampleIds[i]);
    }
    enabled = 1;
}

// The mixer is closed first but its object is destroyed last, after the music and sounds that were
// played on it. musicChannel_ is not owned, so it is only cleared.
SoundBank::~SoundBank() {
    mixer_->close();
    musicChannel_ = nullptr;
    music_.reset();
    for (auto& s : samples_) {
        s.reset();
    }
    endLoop_.reset();
    endSound_.reset();
    mixer_.reset();
}

Sound* SoundBank::sample(int waveId) const {
    for (std::size_t i = 0; i < kSampleIds.size(); ++i) {
        if (kSampleIds[i] == waveId) {
            return samples_[i].get();
        }
    }
    return nullptr;
}

void SoundBank::play(Sound* sound) {
    if (sound) {
        mixer_->play(*sound);
    }
}

void SoundBank::playEffect(SoundEffect effect) {
    // Logging kits show which effect the plays below stand for.
    kit_.note("bank: effect " + std::to_string(static_cast<std::int32_t>(effect)));
    // Music comes before the enabled test on purpose: a muted bank still needs a paused channel,
    // or resumeMusic would have nothing to continue when sound is switched on.
    if (effect == SoundEffect::Music) {
        musicChannel_ = mixer_->channel(mixer_->play(*music_));
        if (enabled == 0 && musicChannel_) {
            musicChannel_->pause();
        }
        return;
    }
    if (enabled == 0) {
        return;
    }
    if (effect == SoundEffect::Explosion) {
        const int r = randomRange(0, static_cast<int>(kExplosions.size()));
        play(sample(kExplosions[static_cast<std::size_t>(r)]));
    } else if (effect == SoundEffect::EndSound) {
        // Plays what the last playEndMusic loaded: 212 for a completed level, 254 for a time-out.
        play(endSound_.get());
    } else {
        play(sample(effectSample(effect)));
    }
}

void SoundBank::playCoinSound() {
    kit_.note("bank: coin sound");
    if (enabled == 0) {
        return;
    }
    // The three draws are independent, so a sample can repeat: draws of 0, 0 and 3 play 244 twice
    // and 247 once.
    for (int i = 0; i < 3; ++i) {
        const int r = randomRange(0, static_cast<int>(kCoins.size()));
        play(sample(kCoins[static_cast<std::size_t>(r)]));
    }
}

void SoundBank::stopMusic() {
    if (musicChannel_) {
        musicChannel_->stop();
    }
}

void SoundBank::pauseMusic() {
    if (musicChannel_) {
        musicChannel_->pause();
    }
}

void SoundBank::resumeMusic() {
    if (musicChannel_) {
        musicChannel_->resume();
    }
}

void SoundBank::setMusicSpeed(int speed) {
    // Only the low byte counts, so 300 becomes 44. A speed the channel already has is not set
    // again.
    const int s = speed & 0xFF;
    if (musicChannel_ && musicChannel_->speed() != s) {
        musicChannel_->setSpeed(s);
    }
}

void SoundBank::playEndMusic(EndMusic kind) {
    kit_.note("bank: end music " + std::to_string(static_cast<std::int32_t>(kind)));
    const bool completed = kind == EndMusic::LevelCompleted;
    // The end module only replaces the level's song; it is never played.
    music_->load(kEndModule);

    endLoop_->load(completed ? kEndLoopCompleted : kEndLoopTimeOut);
    endLoop_->setLoop(true);
    // From here the pointer means the loop's channel, so pausing, resuming and speed changes no
    // longer reach the level song.
    musicChannel_ = mixer_->channel(mixer_->play(*endLoop_));
    if (enabled == 0 && musicChannel_) {
        musicChannel_->pause();
    }

    // A completed level only loads its sound, which then waits for EndSound; a time-out also plays
    // its sound right away if sound is on.
    if (completed) {
        endSound_->load(kEndSoundCompleted);
    } else {
        endSound_->load(kEndSoundTimeOut);
        if (enabled != 0) {
            mixer_->play(*endSound_);
        }
    }
}

void SoundBank::setVolumes(int effectsVolume, int musicVolume) {
    // Values outside a byte wrap instead of being clamped: 256 becomes 0 and -1 becomes 255.
    mixer_->setEffectsVolume(effectsVolume & 0xFF);
    mixer_->setMusicVolume(musicVolume & 0xFF);
}

void SoundBank::fadeVolumes(int step) {
    const int s = step & 0xFF;
    const int v = mixer_->effectsVolume();
    // An effects volume of 0 means the fade is over, so further calls change nothing.
    if (v == 0) {
        return;
    }
    // The last step lands on exactly 0 for both: with 2 left and a step of 2 they go silent
    // together. With 3 left the lines below give effects 1 and music max(0, -1), which is 0.
    if (v <= s) {
        mixer_->setEffectsVolume(0);
        mixer_->setMusicVolume(0);
        return;
    }
    mixer_->setEffectsVolume(v - s);
    // Never below silence, even for an odd step count.
    mixer_->setMusicVolume(std::max(0, v - s - s));
}

}  // namespace zindara
