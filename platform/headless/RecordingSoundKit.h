// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/SoundKit.h"

namespace zindara {

class RecordingSoundKit;

// One recorded call, with the frame that was current when it was made.
struct SoundCall {
    std::uint64_t frame = 0;
    std::string text;
};

// The state of one channel slot of a recording mixer.
enum class RecordedChannelState { Free, Playing, Paused, Stopped, RanOut };

struct RecordedChannel {
    RecordedChannelState state = RecordedChannelState::Free;
    bool module = false;  // a module player, not an effect channel
    int resourceId = 0;   // WAVE or PTMOD id of what was last played here
    bool loop = false;
    int speed = kNormalSpeed;
    std::uint64_t played128ths = 0;  // frames spent playing (not paused) x speed, since the play
};

// A mixer that plays nothing but keeps the kit's bookkeeping: channel numbers, free channels,
// pause and stop, speeds and volumes. Effect channels are numbered 0..effects-1, the module
// players follow them.
class RecordingMixer : public Mixer {
  public:
    RecordingMixer(RecordingSoundKit& kit, int number);
    ~RecordingMixer() override;

    int open(int rate, int bits, bool stereo, int modulePlayers, int effectChannels) override;
    void close() override;
    int play(Sound& sound) override;
    int play(Module& module) override;
    Channel* channel(int number) override;
    void setEffectsVolume(int volume) override;
    void setMusicVolume(int volume) override;
    int effectsVolume() const override { return effectsVolume_; }
    int musicVolume() const override { return musicVolume_; }

    // Queries for tests.
    int number() const { return number_; }
    bool isOpen() const { return open_; }
    int effectChannelCount() const { return effectChannels_; }
    int modulePlayerCount() const { return modulePlayers_; }
    int channelCount() const { return static_cast<int>(channels_.size()); }
    // Null for a number that is not a channel of the open mixer.
    const RecordedChannel* channelState(int number) const;
    // Channels playing or paused.
    int busyEffectChannels() const;
    int busyModulePlayers() const;

    // Makes a non-looping sound on the channel run out, as if its sample had ended.
    void runOut(int number);
    // Advances every playing channel by this many frames; sounds with a known length run out.
    void advance(std::uint64_t frames);

  private:
    class RecordedChannelHandle;
    friend class RecordedChannelHandle;

    int claim(bool module, int first, int last, int resourceId, bool loop);
    void log(const std::string& text);
    void channelCall(int number, const char* what);

    RecordingSoundKit& kit_;
    int number_;
    bool open_ = false;
    int effectChannels_ = 0;
    int modulePlayers_ = 0;
    int effectsVolume_ = kMaxVolume;
    int musicVolume_ = kMaxVolume;
    std::vector<RecordedChannel> channels_;
    std::vector<std::unique_ptr<Channel>> handles_;
};

// The headless sound kit: every call is recorded as a line of text, optionally passed on to a
// sink with a "frame N: " prefix (the replay tool's sound log). Loads succeed for every id unless
// the id was marked missing or the kit was told to look at the embedded resources. As setFrame
// moves on, one-shot sounds run out after their length: what setWaveLength says or, when asked
// for (useEmbeddedLengths), the embedded WAVE's duration in 30 Hz frames; sounds without a
// length play until stopped. The kit must outlive every object it makes.
class RecordingSoundKit : public SoundKit {
  public:
    RecordingSoundKit();
    ~RecordingSoundKit() override;

    std::unique_ptr<Mixer> createMixer() override;
    std::unique_ptr<Sound> createSound() override;
    std::unique_ptr<Module> createModule() override;
    // Recorded as it is.
    void note(const std::string& text) override { record(text); }

    // The frame that prefixes the following calls; advancing it advances every live mixer.
    void setFrame(std::uint64_t frame);
    std::uint64_t frame() const { return frame_; }
    void setLogSink(std::function<void(const std::string&)> sink) { sink_ = std::move(sink); }

    const std::vector<SoundCall>& calls() const { return calls_; }
    // The recorded texts, without frame prefixes.
    std::vector<std::string> texts() const;
    void clearCalls() { calls_.clear(); }

    // Load behaviour.
    void setMissingWave(int id) { missingWaves_.insert(id); }
    void setMissingModule(int id) { missingModules_.insert(id); }
    void useEmbeddedResources(bool use) { useEmbedded_ = use; }
    // The length of a WAVE sample in 30 Hz frames at normal speed; 0 plays until stopped.
    void setWaveLength(int id, std::uint64_t frames);
    // Sounds without a set length take the duration of their embedded WAVE (for replays).
    void useEmbeddedLengths(bool use) { useEmbeddedLengths_ = use; }
    std::uint64_t waveLength(int id);
    // Every device fails to open, as on a machine without audio.
    void setNoDevice(bool none) { noDevice_ = none; }
    bool noDevice() const { return noDevice_; }

    // Live mixers, in the order of creation.
    const std::vector<RecordingMixer*>& mixers() const { return mixers_; }
    RecordingMixer* lastMixer() const { return mixers_.empty() ? nullptr : mixers_.back(); }

    // Used by the kit's objects.
    void record(const std::string& text);
    bool waveExists(int id) const;
    bool moduleExists(int id) const;
    void forget(RecordingMixer* mixer);

  private:
    std::uint64_t frame_ = 0;
    std::function<void(const std::string&)> sink_;
    std::vector<SoundCall> calls_;
    std::set<int> missingWaves_;
    std::set<int> missingModules_;
    std::vector<std::pair<int, std::uint64_t>> waveLengths_;
    bool useEmbedded_ = false;
    bool useEmbeddedLengths_ = false;
    bool noDevice_ = false;
    int nextMixer_ = 1;
    std::vector<RecordingMixer*> mixers_;
};

// The recorded id of a sound or module made by a recording kit: 0 when empty or not such an object.
int recordedId(const Sound& sound);
int recordedId(const Module& module);

}  // namespace zindara
