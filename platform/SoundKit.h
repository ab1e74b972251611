// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>

namespace zindara {

// The sound kit: mixers with effect channels and module players, sounds from WAVE resources and
// music modules from PTMOD resources. A failed operation returns a negative code; 0 is success.
constexpr int kSoundFailed = -1;
constexpr int kMaxVolume = 64;
constexpr int kNormalSpeed = 128;  // channel speed in 128ths of the recorded rate

// A sample loaded from a WAVE resource. A new sound is empty: full volume, centred, normal speed,
// no loop.
class Sound {
  public:
    virtual ~Sound() = default;
    // Releases the previous sample first; on failure the sound stays empty.
    virtual int load(int waveId) = 0;
    virtual void setLoop(bool loop) = 0;
    virtual bool empty() const = 0;
};

// A music module loaded from a PTMOD resource.
class Module {
  public:
    virtual ~Module() = default;
    virtual int load(int ptmodId) = 0;
    virtual void setLoop(bool loop) = 0;
    virtual bool empty() const = 0;
};

// One playing sound or module. Stop frees it; pause and resume act only while not stopped.
class Channel {
  public:
    virtual ~Channel() = default;
    virtual void stop() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    // False once paused, stopped or run out.
    virtual bool isPlaying() const = 0;
    virtual int speed() const = 0;
    virtual void setSpeed(int speed128ths) = 0;
};

class Mixer {
  public:
    virtual ~Mixer() = default;
    // 0 on success; a second open of an open mixer fails. At most 3 module players are granted.
    virtual int open(int rate, int bits, bool stereo, int modulePlayers, int effectChannels) = 0;
    // Stops every channel; safe to call twice.
    virtual void close() = 0;
    // A channel number, or kSoundFailed (mixer not open, sound empty, no free channel).
    virtual int play(Sound& sound) = 0;
    virtual int play(Module& module) = 0;
    // The channel of a number that a play returned; null for a failure code.
    virtual Channel* channel(int number) = 0;
    // 0..64; larger values count as 64. Applies at once to every effect channel / module player.
    virtual void setEffectsVolume(int volume) = 0;
    virtual void setMusicVolume(int volume) = 0;
    virtual int effectsVolume() const = 0;
    virtual int musicVolume() const = 0;
};

// Makes the kit's objects: the SDL kit for the game, a recording kit for tests and replays.
class SoundKit {
  public:
    virtual ~SoundKit() = default;
    virtual std::unique_ptr<Mixer> createMixer() = 0;
    virtual std::unique_ptr<Sound> createSound() = 0;
    virtual std::unique_ptr<Module> createModule() = 0;
    // Silences every output (a minimised game is quiet) and lets it play again; channels keep
    // their places. Mixers opened while paused start paused. Kits without output ignore it.
    virtual void setOutputPaused(bool paused) { (void)paused; }
    // A remark for kits that keep a log of their calls, such as which numbered effect a play
    // stands for; kits that play sound ignore it.
    virtual void note(const std::string& text) { (void)text; }
};

}  // namespace zindara
