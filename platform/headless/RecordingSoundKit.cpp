// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/headless/RecordingSoundKit.h"

#include <algorithm>

#include "platform/FrameRate.h"
#include "platform/ResourceTable.h"
#include "platform/audio/SampleData.h"

namespace zindara {

namespace {

// Stands in for real sound output by writing down each call as text with its frame number, while
// keeping just enough channel state to answer the caller plausibly. Loaded sounds and modules
// carry only a resource number; playing one claims a free slot in a mixer, and channel handles
// then change that slot. Time moves through setFrame, which advances the registered mixers so that
// playing waves of known length run out. Sounds, modules and mixers all refer back to the kit, so
// it must outlive them.
constexpr int kMaxModulePlayers = 3;
constexpr int kMaxEffectChannels = 16;

int clampVolume(int volume) {
    return std::clamp(volume, 0, kMaxVolume);
}

// A sound or a module that remembers which resource it holds; nothing is ever decoded.
template <class Base>
class Recorded : public Base {
  public:
    using Exists = bool (RecordingSoundKit::*)(int) const;
    // The member function pointer lets one template check either waves or modules. The kind text
    // is kept as a pointer, so it must outlive the object; the factories pass literals.
    Recorded(RecordingSoundKit& kit, const char* kind, Exists exists)
        : kit_(kit), kind_(kind), exists_(exists) {}

    // The old id is cleared first, so a failed load leaves the object empty instead of holding its
    // previous resource. The loop setting survives a load. Since the exists checks refuse ids of 0
    // and below, 0 is free to mean empty.
    int load(int resourceId) override {
        id_ = 0;
        const int result = (kit_.*exists_)(resourceId) ? 0 : kSoundFailed;
        if (result == 0) {
            id_ = resourceId;
        }
        kit_.record(std::string(kind_) + " load " + std::to_string(resourceId) + " -> " +
                    std::to_string(result));
        return result;
    }
    // The flag is copied into the slot when play is called, so changing it later does not affect a
    // channel already playing.
    void setLoop(bool loop) override {
        loop_ = loop;
        kit_.record(std::string(kind_) + " " + name() + " loop " + (loop ? "on" : "off"));
    }
    bool empty() const override { return id_ == 0; }

    int id() const { return id_; }
    bool loop() const { return loop_; }
    std::string name() const { return id_ == 0 ? "empty" : std::to_string(id_); }

  private:
    RecordingSoundKit& kit_;
    const char* kind_;
    Exists exists_;
    int id_ = 0;
    bool loop_ = false;
};

using RecordedSound = Recorded<Sound>;
using RecordedModule = Recorded<Module>;

// A paused slot still holds its sound and must not be reused, so it counts as busy. Slots that
// were stopped or ran out are free to claim.
bool busy(RecordedChannelState state) {
    return state == RecordedChannelState::Playing || state == RecordedChannelState::Paused;
}

}  // namespace

// Gives 0 both for an empty sound and for one that some other kit made.
int recordedId(const Sound& sound) {
    const auto* recorded = dynamic_cast<const RecordedSound*>(&sound);
    return recorded ? recorded->id() : 0;
}

int recordedId(const Module& module) {
    const auto* recorded = dynamic_cast<const RecordedModule*>(&module);
    return recorded ? recorded->id() : 0;
}

// The channel object handed out for one slot; it stays valid for the mixer's lifetime and always
// refers to whatever the slot plays now.
class RecordingMixer::RecordedChannelHandle : public Channel {
  public:
    // Keeps the slot's number, not its address, because open() rebuilds channels_ and can move the
    // slots.
    RecordedChannelHandle(RecordingMixer& mixer, int number) : mixer_(mixer), number_(number) {}

    // The call is logged even on an idle slot, but the state changes only when busy, so a slot
    // that ran out keeps saying so.
    void stop() override {
        mixer_.channelCall(number_, "stop");
        RecordedChannel& c = slot();
        if (busy(c.state)) {
            c.state = RecordedChannelState::Stopped;
        }
    }
    void pause() override {
        mixer_.channelCall(number_, "pause");
        RecordedChannel& c = slot();
        if (c.state == RecordedChannelState::Playing) {
            c.state = RecordedChannelState::Paused;
        }
    }
    // Only a paused slot goes on; a stopped or finished one does not start again.
    void resume() override {
        mixer_.channelCall(number_, "resume");
        RecordedChannel& c = slot();
        if (c.state == RecordedChannelState::Paused) {
            c.state = RecordedChannelState::Playing;
        }
    }
    bool isPlaying() const override {
        return mixer_.open_ && mixer_.channels_[number_].state == RecordedChannelState::Playing;
    }
    int speed() const override { return mixer_.channels_[number_].speed; }
    // A negative speed becomes 0, at which the position stands still and the sound never reaches
    // its end. The log shows the clamped value. An idle slot ignores the change, and the next play
    // starts at normal speed anyway.
    void setSpeed(int speed128ths) override {
        const int speed = std::max(0, speed128ths);
        mixer_.log("channel " + std::to_string(number_) + " speed " + std::to_string(speed));
        RecordedChannel& c = slot();
        if (busy(c.state)) {
            c.speed = speed;
        }
    }

  private:
    RecordedChannel& slot() { return mixer_.channels_[number_]; }

    RecordingMixer& mixer_;
    int number_;
};

RecordingMixer::RecordingMixer(RecordingSoundKit& kit, int number) : kit_(kit), number_(number) {
    log("create");
}

// An open mixer logs its close before its destruction. Leaving the kit's list is essential:
// setFrame would otherwise call advance on a destroyed object.
RecordingMixer::~RecordingMixer() {
    if (open_) {
        close();
    }
    log("destroy");
    kit_.forget(this);
}

void RecordingMixer::log(const std::string& text) {
    kit_.record("mixer " + std::to_string(number_) + ": " + text);
}

void RecordingMixer::channelCall(int number, const char* what) {
    log("channel " + std::to_string(number) + " " + what);
}

// Fails when already open, without a device, or for a bad rate or bit depth, leaving the current
// slots untouched. Effect slots come first and module players after them: 8 effects and 1 player
// give effects 0 to 7 and the module at 8. The log keeps the requested counts, so asking for 20
// effect channels logs 20 but creates 16.
int RecordingMixer::open(int rate, int bits, bool stereo, int modulePlayers, int effectChannels) {
    int result = kSoundFailed;
    if (!open_ && !kit_.noDevice() && rate > 0 && (bits == 8 || bits == 16)) {
        open_ = true;
        effectChannels_ = std::clamp(effectChannels, 0, kMaxEffectChannels);
        modulePlayers_ = std::clamp(modulePlayers, 0, kMaxModulePlayers);
        // Replaces every slot, so nothing from an earlier opening shows through.
        channels_.assign(static_cast<std::size_t>(effectChannels_ + modulePlayers_),
                         RecordedChannel{});
        for (int i = 0; i < modulePlayers_; ++i) {
            channels_[static_cast<std::size_t>(effectChannels_ + i)].module = true;
        }
        // Handles are only ever added, so a Channel pointer obtained before a close and reopen
        // still points to a live object.
        while (handles_.size() < channels_.size()) {
            handles_.push_back(
                std::make_unique<RecordedChannelHandle>(*this, static_cast<int>(handles_.size())));
        }
        effectsVolume_ = kMaxVolume;
        musicVolume_ = kMaxVolume;
        result = 0;
    }
    log("open " + std::to_string(rate) + " " + std::to_string(bits) + " " +
        (stereo ? "stereo" : "mono") + " " + std::to_string(modulePlayers) + " " +
        std::to_string(effectChannels) + " -> " + std::to_string(result));
    return result;
}

// Logged even when nothing is open. The slots stay in place, with busy ones marked stopped, until
// the next open replaces them.
void RecordingMixer::close() {
    log("close");
    if (!open_) {
        return;
    }
    open_ = false;
    for (RecordedChannel& c : channels_) {
        if (busy(c.state)) {
            c.state = RecordedChannelState::Stopped;
        }
    }
}

// Takes the lowest free slot from first up to, but not including, last. When all are busy the call
// fails; no playing sound is pushed out. An id of 0, from an empty or foreign object, also fails.
int RecordingMixer::claim(bool module, int first, int last, int resourceId, bool loop) {
    if (!open_ || resourceId == 0) {
        return kSoundFailed;
    }
    for (int i = first; i < last; ++i) {
        RecordedChannel& c = channels_[static_cast<std::size_t>(i)];
        if (!busy(c.state)) {
            // Overwriting the whole slot resets speed and position, so nothing carries over from
            // the sound that used it before.
            c = RecordedChannel{
                RecordedChannelState::Playing, module, resourceId, loop, kNormalSpeed, 0};
            return i;
        }
    }
    return kSoundFailed;
}

// A sound from another kit cannot be cast, so it is logged as foreign and fails in claim through
// its id of 0.
int RecordingMixer::play(Sound& sound) {
    const auto* recorded = dynamic_cast<const RecordedSound*>(&sound);
    const int id = recorded ? recorded->id() : 0;
    const int result = claim(false, 0, effectChannels_, id, recorded && recorded->loop());
    log("play sound " + (recorded ? recorded->name() : std::string("foreign")) +
        (recorded && recorded->loop() ? " loop" : "") + " -> " + std::to_string(result));
    return result;
}

// The result is the slot number within the whole mixer, not the player's index: with 8 effect
// channels, the first module player is 8. It can be passed to channel() as it is.
int RecordingMixer::play(Module& module) {
    const auto* recorded = dynamic_cast<const RecordedModule*>(&module);
    const int id = recorded ? recorded->id() : 0;
    const int result = claim(true, effectChannels_, effectChannels_ + modulePlayers_, id,
                             recorded && recorded->loop());
    log("play module " + (recorded ? recorded->name() : std::string("foreign")) +
        (recorded && recorded->loop() ? " loop" : "") + " -> " + std::to_string(result));
    return result;
}

Channel* RecordingMixer::channel(int number) {
    if (!open_ || number < 0 || number >= static_cast<int>(channels_.size())) {
        return nullptr;
    }
    return handles_[static_cast<std::size_t>(number)].get();
}

void RecordingMixer::setEffectsVolume(int volume) {
    // The stored volume is clamped, while the log shows the value asked for.
    effectsVolume_ = clampVolume(volume);
    log("effects volume " + std::to_string(volume));
}

void RecordingMixer::setMusicVolume(int volume) {
    musicVolume_ = clampVolume(volume);
    log("music volume " + std::to_string(volume));
}

// The pointer leads into channels_, so it must not be kept across another open().
const RecordedChannel* RecordingMixer::channelState(int number) const {
    if (!open_ || number < 0 || number >= static_cast<int>(channels_.size())) {
        return nullptr;
    }
    return &channels_[static_cast<std::size_t>(number)];
}

int RecordingMixer::busyEffectChannels() const {
    if (!open_) {
        return 0;
    }
    return static_cast<int>(std::count_if(channels_.begin(), channels_.begin() + effectChannels_,
                                          [](const RecordedChannel& c) { return busy(c.state); }));
}

int RecordingMixer::busyModulePlayers() const {
    if (!open_) {
        return 0;
    }
    return static_cast<int>(std::count_if(channels_.begin() + effectChannels_, channels_.end(),
                                          [](const RecordedChannel& c) { return busy(c.state); }));
}

// Unlike stop, this leaves RanOut as the state, which tells a natural end from a stopped one.
// Looping slots are left alone; a paused one can be ended this way.
void RecordingMixer::runOut(int number) {
    if (!open_ || number < 0 || number >= static_cast<int>(channels_.size())) {
        return;
    }
    RecordedChannel& c = channels_[static_cast<std::size_t>(number)];
    if (busy(c.state) && !c.loop) {
        c.state = RecordedChannelState::RanOut;
        log("channel " + std::to_string(number) + " ran out");
    }
}

// Position is counted in frames times speed, so a speed change affects only the time after it. A
// 10-frame wave ends after 10 frames at normal speed and after 20 at half speed. Paused slots do
// not move.
void RecordingMixer::advance(std::uint64_t frames) {
    if (!open_) {
        return;
    }
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        RecordedChannel& c = channels_[i];
        if (c.state != RecordedChannelState::Playing) {
            continue;
        }
        c.played128ths += frames * static_cast<std::uint64_t>(c.speed);
        // A length of 0 means no known end. Modules and loops get it without a lookup, so they
        // play until stopped.
        const std::uint64_t length = c.module || c.loop ? 0 : kit_.waveLength(c.resourceId);
        if (length > 0 && c.played128ths >= length * kNormalSpeed) {
            runOut(static_cast<int>(i));
        }
    }
}

RecordingSoundKit::RecordingSoundKit() = default;

RecordingSoundKit::~RecordingSoundKit() = default;

// The caller owns the mixer; the kit keeps a plain pointer that the mixer's destructor removes
// through forget(). Numbers are not reused, so log lines of different mixers stay distinct.
std::unique_ptr<Mixer> RecordingSoundKit::createMixer() {
    auto mixer = std::make_unique<RecordingMixer>(*this, nextMixer_++);
    mixers_.push_back(mixer.get());
    return mixer;
}

std::unique_ptr<Sound> RecordingSoundKit::createSound() {
    return std::make_unique<RecordedSound>(*this, "sound", &RecordingSoundKit::waveExists);
}

std::unique_ptr<Module> RecordingSoundKit::createModule() {
    return std::make_unique<RecordedModule>(*this, "module", &RecordingSoundKit::moduleExists);
}

// The new frame is stored before the mixers advance, so a sound running out is logged under it. An
// equal or earlier frame only resets the stamp; no playing time is taken back.
void RecordingSoundKit::setFrame(std::uint64_t frame) {
    const std::uint64_t previous = frame_;
    frame_ = frame;
    if (frame > previous) {
        // Walks a copy of the list, so a mixer created meanwhile, say from the sink that runOut's
        // log line reaches, cannot invalidate the loop.
        for (RecordingMixer* mixer : std::vector<RecordingMixer*>(mixers_)) {
            mixer->advance(frame - previous);
        }
    }
}

std::vector<std::string> RecordingSoundKit::texts() const {
    std::vector<std::string> out;
    out.reserve(calls_.size());
    for (const SoundCall& call : calls_) {
        out.push_back(call.text);
    }
    return out;
}

// Replaces any length already held for the id, including one learnt from the embedded sound.
// Setting 0 makes the wave play without end.
void RecordingSoundKit::setWaveLength(int id, std::uint64_t frames) {
    for (auto& entry : waveLengths_) {
        if (entry.first == id) {
            entry.second = frames;
            return;
        }
    }
    waveLengths_.emplace_back(id, frames);
}

// A length that was set wins over the embedded sound, since the table is searched first.
std::uint64_t RecordingSoundKit::waveLength(int id) {
    for (const auto& entry : waveLengths_) {
        if (entry.first == id) {
            return entry.second;
        }
    }
    if (!useEmbeddedLengths_) {
        return 0;
    }
    // Learnt once from the embedded sound, rounded up to whole frames.
    std::uint64_t frames = 0;
    if (const auto bytes = findResource(ResourceType::Wave, id)) {
        if (const auto sample = decodeWave(*bytes)) {
            // The division rounds up, so even a sound of a single sample frame lasts one game
            // frame rather than 0, which would mean no end.
            frames = (sample->frames() * std::uint64_t{kFramesPerSecond} + kSampleRate - 1) /
                     kSampleRate;
        }
    }
    // A missing or undecodable wave is stored as 0 too, so the search and decoding are not
    // repeated for it.
    waveLengths_.emplace_back(id, frames);
    return frames;
}

// The call is stored before the sink runs, so a sink that reads the list finds it there. The frame
// prefix goes only to the sink; the stored text has none.
void RecordingSoundKit::record(const std::string& text) {
    calls_.push_back(SoundCall{frame_, text});
    if (sink_) {
        sink_("frame " + std::to_string(frame_) + ": " + text);
    }
}

// An id listed as missing fails even if it is embedded. With embedded resources off, every other
// positive id counts as present.
bool RecordingSoundKit::waveExists(int id) const {
    if (missingWaves_.count(id) != 0 || id <= 0) {
        return false;
    }
    return !useEmbedded_ || findResource(ResourceType::Wave, id).has_value();
}

bool RecordingSoundKit::moduleExists(int id) const {
    if (missingModules_.count(id) != 0 || id <= 0) {
        return false;
    }
    return !useEmbedded_ || findResource(ResourceType::PtMod, id).has_value();
}

void RecordingSoundKit::forget(RecordingMixer* mixer) {
    mixers_.erase(std::remove(mixers_.begin(), mixers_.end(), mixer), mixers_.end());
}

}  // namespace zindara
