// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Random.h"
#include "platform/headless/RecordingSoundKit.h"
#include "sound/SoundBank.h"

namespace zindara {
namespace {

// The wave id of a "mixer N: play sound ID -> C" line, or 0.
int playedWave(const std::string& text) {
    const auto at = text.find("play sound ");
    if (at == std::string::npos) {
        return 0;
    }
    // 11 is the length of "play sound ". atoi stops at the first character that is no digit, so
    // "281 -> 0" gives 281 and "289 loop -> 0" gives 289, while "empty -> -1" gives 0.
    return std::atoi(text.c_str() + at + 11);
}

// Ties the game's random function to a clock that moves only when a test advances it, and seeds it
// the same way for each test, so the random picks below are repeatable.
struct SoundBankTest : ::testing::Test {
    VirtualClock clock{1234};
    RecordingSoundKit kit;

    SoundBankTest() {
        setRandomClock(&clock);
        gameSrand(7);
    }
    // The random function holds a pointer to this fixture's clock, which would dangle once the
    // fixture is gone.
    ~SoundBankTest() override { setRandomClock(nullptr); }

    // Needs a living bank: the bank's constructor creates the mixer, and the kit drops it from its
    // list when the bank is destroyed.
    RecordingMixer& mixer() { return *kit.lastMixer(); }

    // The kit calls recorded since the last call, without the bank's own notes.
    std::vector<std::string> takeCalls() {
        // Reading also empties the log, so tests call this and ignore the result to forget what
        // set-up recorded. rfind with position 0 matches only at the start of the text, which
        // makes it a prefix test.
        std::vector<std::string> out;
        for (const std::string& t : kit.texts()) {
            if (t.rfind("bank: ", 0) != 0) {
                out.push_back(t);
            }
        }
        kit.clearCalls();
        return out;
    }
    // The waves played (successfully or not) since the last call.
    std::vector<int> takePlayedWaves() {
        // Goes through takeCalls, so calls that are not sound plays are thrown away too. Dropped
        // plays count as well, since the result after the arrow is not looked at.
        std::vector<int> out;
        for (const std::string& t : takeCalls()) {
            if (t.find("play sound") != std::string::npos) {
                out.push_back(playedWave(t));
            }
        }
        return out;
    }
};

TEST_F(SoundBankTest, ConstructionOpensTheMixerAndLoadsInOrder) {
    SoundBank bank(kit);
    std::vector<std::string> calls = takeCalls();
    // 29 is the mixer's 2 calls, 14 samples, the module's load and loop calls, and 11 more
    // samples.
    ASSERT_EQ(calls.size(), 29u);
    EXPECT_EQ(calls[0], "mixer 1: create");
    EXPECT_EQ(calls[1], "mixer 1: open 22050 16 stereo 16 16 -> 0");
    std::vector<std::string> loads(calls.begin() + 2, calls.end());
    const std::vector<int> first = {291, 137, 135, 147, 252, 151, 281,
                                    283, 284, 285, 282, 249, 169, 170};
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(loads[i], "sound load " + std::to_string(first[i]) + " -> 0");
    }
    const std::string& module = loads[first.size()];
    // Which of the three is loaded is a random pick made during construction, so any of them is
    // accepted here and the loop call is checked against the one found.
    EXPECT_TRUE(module == "module load 296 -> 0" || module == "module load 297 -> 0" ||
                module == "module load 298 -> 0")
        << module;
    // "module load " is 12 characters long, so substr(12, 3) cuts out the module's id, such as
    // 296.
    EXPECT_EQ(loads[first.size() + 1], "module " + module.substr(12, 3) + " loop on");
    const std::vector<int> rest = {244, 245, 246, 247, 248, 268, 269, 270, 271, 267, 272};
    ASSERT_EQ(loads.size(), first.size() + 2 + rest.size());
    for (std::size_t i = 0; i < rest.size(); ++i) {
        EXPECT_EQ(loads[first.size() + 2 + i], "sound load " + std::to_string(rest[i]) + " -> 0");
    }
    EXPECT_EQ(bank.enabled, 1);
    EXPECT_EQ(bank.musicChannel(), nullptr);
    EXPECT_EQ(mixer().modulePlayerCount(), 3);
}

TEST_F(SoundBankTest, EveryLevelMusicIsChosenSometimes) {
    std::set<std::string> modules;
    for (int i = 0; i < 40; ++i) {
        // The clock feeds the random function, so moving it on varies the pick from one bank to
        // the next.
        clock.advance(17);
        SoundBank bank(kit);
        for (const std::string& t : takeCalls()) {
            if (t.rfind("module load", 0) == 0) {
                modules.insert(t);
            }
        }
    }
    // Comparing whole sets checks both ways: all three modules turn up in the 40 banks, and no
    // other module is loaded.
    EXPECT_EQ(modules, (std::set<std::string>{"module load 296 -> 0", "module load 297 -> 0",
                                              "module load 298 -> 0"}));
}

TEST_F(SoundBankTest, DestructionClosesTheMixerFirstAndDestroysItLast) {
    {
        SoundBank bank(kit);
        // Forgets the loads, so what is left in the log afterwards comes from the destructor
        // alone.
        takeCalls();
    }
    const std::vector<std::string> calls = takeCalls();
    EXPECT_EQ(calls, (std::vector<std::string>{"mixer 1: close", "mixer 1: destroy"}));
    EXPECT_TRUE(kit.mixers().empty());
}

struct EffectCase {
    int effect;
    int wave;
};

// One bank serves the whole table: its 15 effects fit in the mixer's 16 effect channels, so none
// has to be run out in between. Comparing with a one-element vector also catches an effect that
// plays a second sample.
TEST_F(SoundBankTest, EachNumberedEffectPlaysItsSample) {
    const std::vector<EffectCase> table = {
        {1, 137},  {2, 135},  {3, 151},  {4, 147},  {6, 252},  {8, 291},  {10, 281}, {11, 283},
        {12, 284}, {13, 285}, {14, 282}, {15, 169}, {16, 170}, {17, 249}, {24, 272},
    };
    SoundBank bank(kit);
    for (const EffectCase& c : table) {
        takeCalls();
        bank.playEffect(static_cast<SoundEffect>(c.effect));
        EXPECT_EQ(takePlayedWaves(), std::vector<int>{c.wave}) << "effect " << c.effect;
        // A one-shot effect: the channel is not kept and does not loop.
        EXPECT_EQ(bank.musicChannel(), nullptr);
    }
    // Numbers without a sample must be ignored before they reach the kit, including a negative
    // one.
    for (int unused : {0, 9, 18, 22, 25, -1}) {
        takeCalls();
        bank.playEffect(static_cast<SoundEffect>(unused));
        EXPECT_TRUE(takeCalls().empty()) << "effect " << unused;
    }
}

TEST_F(SoundBankTest, LogsNameTheEffectBeforeItsPlays) {
    SoundBank bank(kit);
    kit.clearCalls();
    bank.playEffect(SoundEffect::Chain1);
    bank.playCoinSound();
    bank.playEndMusic(EndMusic::TimeRanOut);
    // Reads the raw log, because takeCalls would drop the "bank: " notes this test is about.
    const std::vector<std::string> texts = kit.texts();
    ASSERT_GE(texts.size(), 6u);
    EXPECT_EQ(texts[0], "bank: effect 10");
    EXPECT_EQ(texts[1], "mixer 1: play sound 281 -> 0");
    EXPECT_EQ(texts[2], "bank: coin sound");
    // Index 6 because the coin note at 2 is followed by its three plays at 3, 4 and 5.
    EXPECT_EQ(texts[6], "bank: end music 2");
}

TEST_F(SoundBankTest, ExplosionsVaryOverAllFiveSamples) {
    SoundBank bank(kit);
    takeCalls();
    std::set<int> seen;
    for (int i = 0; i < 60; ++i) {
        clock.advance(33);
        bank.playEffect(SoundEffect::Explosion);
        for (int wave : takePlayedWaves()) {
            seen.insert(wave);
        }
        // Recorded sounds do not end by themselves; without this the 16 effect channels would fill
        // up and later explosions would be dropped.
        for (int c = 0; c < 16; ++c) {
            mixer().runOut(c);
        }
        takeCalls();
    }
    EXPECT_EQ(seen, (std::set<int>{267, 268, 269, 270, 271}));
}

TEST_F(SoundBankTest, SoundOffAtSetUpStartsTheMusicPausedAndResumesItLater) {
    SoundBank bank(kit);
    bank.enabled = 0;
    takeCalls();
    bank.playEffect(SoundEffect::Swap);
    bank.playCoinSound();
    // With the sound off, effects and coins are not even started, unlike the music below.
    EXPECT_TRUE(takeCalls().empty());

    bank.playEffect(SoundEffect::Music);
    const std::vector<std::string> calls = takeCalls();
    // The module is started and then paused at once, which leaves a channel that resumeMusic can
    // pick up later. It is channel 16 because 0 to 15 belong to the effects.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NE(calls[0].find("play module"), std::string::npos);
    EXPECT_EQ(calls[1], "mixer 1: channel 16 pause");
    ASSERT_NE(bank.musicChannel(), nullptr);
    EXPECT_FALSE(bank.musicChannel()->isPlaying());
    EXPECT_EQ(mixer().channelState(16)->state, RecordedChannelState::Paused);

    bank.enabled = 1;
    bank.resumeMusic();
    EXPECT_TRUE(bank.musicChannel()->isPlaying());
    bank.pauseMusic();
    EXPECT_FALSE(bank.musicChannel()->isPlaying());
}

// A new bank has no music channel yet, so each of these controls has to cope with a null one and
// leave the kit alone.
TEST_F(SoundBankTest, MusicControlWithoutAChannelDoesNothing) {
    SoundBank bank(kit);
    takeCalls();
    bank.pauseMusic();
    bank.resumeMusic();
    bank.setMusicSpeed(150);
    bank.stopMusic();
    EXPECT_TRUE(takeCalls().empty());
}

TEST_F(SoundBankTest, MusicSpeedIsSetOnlyWhenItDiffers) {
    SoundBank bank(kit);
    bank.playEffect(SoundEffect::Music);
    takeCalls();
    // Makes no call, as a freshly started module already runs at 128. Of the five settings only
    // the first 150 and the return to 128 reach the mixer; 150 + 256 is 406, whose low 8 bits are
    // 150 again.
    bank.setMusicSpeed(128);
    bank.setMusicSpeed(150);
    bank.setMusicSpeed(150);
    bank.setMusicSpeed(150 + 256);  // only the low 8 bits count
    EXPECT_EQ(bank.musicChannel()->speed(), 150);
    bank.setMusicSpeed(128);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"mixer 1: channel 16 speed 150",
                                                     "mixer 1: channel 16 speed 128"}));
}

TEST_F(SoundBankTest, EndSoundPlaysNothingBeforeTheEndMusic) {
    SoundBank bank(kit);
    takeCalls();
    bank.playEffect(SoundEffect::EndSound);
    // Which end sound to play is settled by playEndMusic. Until then the bank hands the mixer an
    // empty sound, which is refused with -1 and takes no channel.
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"mixer 1: play sound empty -> -1"}));
    EXPECT_EQ(mixer().busyEffectChannels(), 0);
}

// loopWave is the sample that repeats as music, endWave the one EndSound plays afterwards, and
// endSoundAtOnce tells whether playEndMusic itself already plays endWave.
struct EndMusicCase {
    int kind;
    bool enabled;
    int loopWave;
    int endWave;
    bool endSoundAtOnce;
};

TEST_F(SoundBankTest, EndMusicReplacesTheLevelMusic) {
    // Kind 1 leaves its end sound for later; kind 2 plays it together with the loop, but not while
    // the sound is off. Kind 0 is expected to act as kind 2 does.
    const std::vector<EndMusicCase> table = {
        {1, true, 289, 212, false},  {2, true, 290, 254, true},   {0, true, 290, 254, true},
        {1, false, 289, 212, false}, {2, false, 290, 254, false},
    };
    for (const EndMusicCase& c : table) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + (c.enabled ? " on" : " off"));
        SoundBank bank(kit);
        bank.playEffect(SoundEffect::Music);
        bank.enabled = c.enabled ? 1 : 0;
        bank.stopMusic();
        takeCalls();

        bank.playEndMusic(static_cast<EndMusic>(c.kind));
        const std::vector<std::string> calls = takeCalls();
        EXPECT_EQ(calls[0], "module load 299 -> 0");
        // Module 299 is loaded but not played; the music heard is the looping wave.
        EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                                [](const std::string& t) {
                                    return t.find("play module") != std::string::npos;
                                }),
                  0);
        // The end loop is an effect sound, kept as the music channel.
        EXPECT_NE(std::find(calls.begin(), calls.end(),
                            "mixer " + std::to_string(mixer().number()) + ": play sound " +
                                std::to_string(c.loopWave) + " loop -> 0"),
                  calls.end());
        ASSERT_NE(bank.musicChannel(), nullptr);
        // With the sound off the loop is started and left paused, so that it can be resumed
        // further down.
        EXPECT_EQ(bank.musicChannel()->isPlaying(), c.enabled);
        EXPECT_TRUE(mixer().channelState(0)->loop);
        // The loop took effect channel 0, so an end sound played along with it lands on channel 1.
        const bool playedAtOnce =
            std::find(calls.begin(), calls.end(),
                      "mixer " + std::to_string(mixer().number()) + ": play sound " +
                          std::to_string(c.endWave) + " -> 1") != calls.end();
        EXPECT_EQ(playedAtOnce, c.endSoundAtOnce);

        bank.enabled = 1;
        bank.resumeMusic();
        EXPECT_TRUE(bank.musicChannel()->isPlaying());
        bank.playEffect(SoundEffect::EndSound);
        // The log was emptied after playEndMusic, so the last wave in it is the one EndSound just
        // played, even where the same sample was already heard at once.
        EXPECT_EQ(takePlayedWaves().back(), c.endWave);
    }
}

TEST_F(SoundBankTest, CoinSoundsAreThreeOfTheFiveCoinSamples) {
    SoundBank bank(kit);
    takeCalls();
    std::set<int> seen;
    for (int i = 0; i < 20; ++i) {
        clock.advance(40);
        bank.playCoinSound();
        const std::vector<int> waves = takePlayedWaves();
        ASSERT_EQ(waves.size(), 3u);
        seen.insert(waves.begin(), waves.end());
        // Frees the channels again: at three per call, five calls would hold 15 of the 16 and the
        // sixth would not fit.
        for (int c = 0; c < 16; ++c) {
            mixer().runOut(c);
        }
        takeCalls();
    }
    EXPECT_EQ(seen, (std::set<int>{244, 245, 246, 247, 248}));
}

// firstSteps holds the effects and music volumes expected after each of the first fades;
// callsToSilence counts those fades too.
struct FadeCase {
    int effects;
    int music;
    std::vector<std::pair<int, int>> firstSteps;
    int callsToSilence;
};

TEST_F(SoundBankTest, FadeLowersBothVolumesByTheStep) {
    const std::vector<FadeCase> table = {
        {64, 25, {{62, 60}, {60, 58}, {58, 56}}, 32},
        {20, 10, {{18, 16}, {16, 14}, {14, 12}}, 10},
    };
    for (const FadeCase& c : table) {
        SoundBank bank(kit);
        bank.setVolumes(c.effects, c.music);
        EXPECT_EQ(mixer().effectsVolume(), c.effects);
        EXPECT_EQ(mixer().musicVolume(), c.music);
        int calls = 0;
        for (const auto& [e, m] : c.firstSteps) {
            bank.fadeVolumes(2);
            ++calls;
            EXPECT_EQ(mixer().effectsVolume(), e);
            EXPECT_EQ(mixer().musicVolume(), m);
        }
        // The limit of 100 ends the loop if the volume ever stops falling.
        while (mixer().effectsVolume() > 0 && calls < 100) {
            const int before = mixer().effectsVolume();
            bank.fadeVolumes(2);
            ++calls;
            // The music is silent one call before the effects: 4 becomes 2, and one step below
            // that is 0. The last call must then hold the music at 0 and not take it to -2.
            if (before == 4) {
                EXPECT_EQ(mixer().musicVolume(), 0);
                EXPECT_EQ(mixer().effectsVolume(), 2);
            }
        }
        EXPECT_EQ(calls, c.callsToSilence);
        EXPECT_EQ(mixer().musicVolume(), 0);
        takeCalls();
        bank.fadeVolumes(2);
        // Once the effects are at 0 a further fade makes no kit calls.
        EXPECT_TRUE(takeCalls().empty());
    }
}

TEST_F(SoundBankTest, VolumesUseTheLowEightBits) {
    SoundBank bank(kit);
    // 276 and 522 keep 20 and 10 in their low 8 bits.
    bank.setVolumes(256 + 20, 512 + 10);
    EXPECT_EQ(mixer().effectsVolume(), 20);
    EXPECT_EQ(mixer().musicVolume(), 10);
}

TEST_F(SoundBankTest, SeventeenthEffectIsDropped) {
    SoundBank bank(kit);
    // Fills all 16 effect channels. The next play still reaches the mixer, which answers -1, and
    // the bank neither retries nor cuts off another sound.
    for (int i = 0; i < 16; ++i) {
        bank.playEffect(SoundEffect::Swap);
    }
    takeCalls();
    bank.playEffect(SoundEffect::Swap);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"mixer 1: play sound 137 -> -1"}));
}

TEST_F(SoundBankTest, WithoutADeviceEverythingIsSilent) {
    // Has to come before the bank, whose constructor opens the mixer. The mixer object exists even
    // so, which is why mixer() can be asked at the end.
    kit.setNoDevice(true);
    SoundBank bank(kit);
    bank.setVolumes(64, 25);
    bank.playEffect(SoundEffect::Music);
    EXPECT_EQ(bank.musicChannel(), nullptr);
    bank.playEffect(SoundEffect::Explosion);
    bank.playCoinSound();
    bank.setMusicSpeed(150);
    bank.fadeVolumes(2);
    bank.stopMusic();
    bank.playEndMusic(EndMusic::TimeRanOut);
    EXPECT_EQ(bank.musicChannel(), nullptr);
    bank.playEffect(SoundEffect::EndSound);
    EXPECT_EQ(mixer().busyEffectChannels(), 0);
}

TEST_F(SoundBankTest, MissingSamplesStayEmptyAndPlayNothing) {
    // Set before the bank is built, because it loads its samples in the constructor. All three
    // level modules are made missing, as the random pick could otherwise land on one that is
    // there.
    kit.setMissingWave(137);
    kit.setMissingModule(296);
    kit.setMissingModule(297);
    kit.setMissingModule(298);
    SoundBank bank(kit);
    takeCalls();
    bank.playEffect(SoundEffect::Swap);
    bank.playEffect(SoundEffect::Music);
    EXPECT_EQ(bank.musicChannel(), nullptr);
    // Neither count can be negative, so a sum of 0 means both are 0.
    EXPECT_EQ(mixer().busyEffectChannels() + mixer().busyModulePlayers(), 0);
}

}  // namespace
}  // namespace zindara
