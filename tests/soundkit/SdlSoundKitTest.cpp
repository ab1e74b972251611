// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "TestAudio.h"
#include "platform/sdl/SdlSoundKit.h"

namespace zindara {
namespace {

// These run on SDL's dummy audio driver (set by the test registration), which mixes on a real
// audio thread without a sound card.
struct SdlSoundKitTest : ::testing::Test {
    SdlSoundKit kit;
    std::unique_ptr<Mixer> mixer = kit.createMixer();

    // Builds a mono tone in memory, so no embedded resource is needed. Length is frames / 22050
    // seconds: the default 2205 lasts 100 ms, 22050 lasts one second.
    std::unique_ptr<Sound> toneSound(int frames = 2205, bool loop = false) {
        auto sound = kit.createSound();
        EXPECT_EQ(
            loadSoundFromBytes(
                *sound, testaudio::pcmWave(testaudio::sine(frames, 440, 22050, 6000), 1, 22050)),
            0);
        sound->setLoop(loop);
        return sound;
    }
    // Asks for 16 module players and 16 effect channels, the setup the channel numbers in these
    // tests rely on.
    int openBoardMixer() { return mixer->open(22050, 16, true, 16, 16); }
};

TEST_F(SdlSoundKitTest, SecondOpenFailsAndCloseIsSafeTwice) {
    ASSERT_EQ(openBoardMixer(), 0);
    EXPECT_EQ(openBoardMixer(), kSoundFailed);
    mixer->close();
    mixer->close();
    // Closing gives the output back: the next board's mixer (or the front end's) opens.
    auto next = kit.createMixer();
    EXPECT_EQ(next->open(22050, 16, true, 1, 16), 0);
    next->close();
    // The first mixer can be opened again after its close, but only once next has closed is this a
    // plain reopen with no other mixer active.
    EXPECT_EQ(openBoardMixer(), 0);
}

TEST_F(SdlSoundKitTest, TwoMixersPlayAtOnceAndOutliveEachOther) {
    // The dummy driver has a single device, so the second mixer shares the first one's.
    ASSERT_EQ(openBoardMixer(), 0);
    auto frontEnd = kit.createMixer();
    ASSERT_EQ(frontEnd->open(22050, 16, true, 1, 16), 0);
    // Looped, so it can't run out by itself and only the close can explain why it stops.
    auto looped = toneSound(22050, true);
    Channel* a = mixer->channel(mixer->play(*looped));
    ASSERT_NE(a, nullptr);
    mixer->close();
    EXPECT_FALSE(a->isPlaying());

    // The remaining mixer still mixes: a short sound runs out.
    auto shortSound = toneSound(441);
    Channel* b = frontEnd->channel(frontEnd->play(*shortSound));
    ASSERT_NE(b, nullptr);
    // Playback runs in real time on another thread, so this polls every 10 ms and gives up after
    // about 5 seconds. On a timeout the sound is still playing and the check below fails.
    for (int waited = 0; b->isPlaying() && waited < 5000; waited += 10) {
        SDL_Delay(10);
    }
    EXPECT_FALSE(b->isPlaying());
    frontEnd->close();
    EXPECT_EQ(openBoardMixer(), 0);
}

TEST_F(SdlSoundKitTest, PlayGivesChannelNumbersUntilTheEffectChannelsAreBusy) {
    // Looping keeps all 16 channels busy. A one-shot tone might end on the audio thread midway and
    // free a channel, making the expected numbers unreliable.
    auto sound = toneSound(22050, true);
    auto empty = kit.createSound();
    EXPECT_TRUE(empty->empty());
    EXPECT_EQ(mixer->play(*sound), kSoundFailed);  // not open
    ASSERT_EQ(openBoardMixer(), 0);
    EXPECT_EQ(mixer->play(*empty), kSoundFailed);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(mixer->play(*sound), i);
    }
    EXPECT_EQ(mixer->play(*sound), kSoundFailed);
    mixer->channel(3)->stop();
    // Channel 3 is the only free one, so the next play must take it.
    EXPECT_EQ(mixer->play(*sound), 3);
    EXPECT_EQ(mixer->channel(kSoundFailed), nullptr);
    EXPECT_EQ(mixer->channel(1000), nullptr);
}

TEST_F(SdlSoundKitTest, ModulesPlayOnAtMostThreePlayers) {
    auto module = kit.createModule();
    ASSERT_EQ(loadModuleFromBytes(*module, testaudio::oneNoteModule()), 0);
    // Keeps each player occupied, so the fourth play is refused for lack of a player however
    // slowly the test runs.
    module->setLoop(true);
    ASSERT_EQ(openBoardMixer(), 0);
    // Numbering continues after the 16 effect channels, so the first module gets 16.
    EXPECT_EQ(mixer->play(*module), 16);
    EXPECT_EQ(mixer->play(*module), 17);
    EXPECT_EQ(mixer->play(*module), 18);
    EXPECT_EQ(mixer->play(*module), kSoundFailed);
    EXPECT_TRUE(mixer->channel(16)->isPlaying());
}

TEST_F(SdlSoundKitTest, PauseResumeStopAndSpeed) {
    ASSERT_EQ(openBoardMixer(), 0);
    auto sound = toneSound(22050, true);
    Channel* c = mixer->channel(mixer->play(*sound));
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isPlaying());
    // 128 is the speed a channel starts with; 150 is therefore faster than normal.
    EXPECT_EQ(c->speed(), 128);
    c->setSpeed(150);
    EXPECT_EQ(c->speed(), 150);
    c->pause();
    EXPECT_FALSE(c->isPlaying());
    c->resume();
    EXPECT_TRUE(c->isPlaying());
    c->stop();
    EXPECT_FALSE(c->isPlaying());
    // Resume only undoes a pause. A stopped channel stays silent, even with a looping sound.
    c->resume();
    EXPECT_FALSE(c->isPlaying());

    // Close stops everything; the channel objects stay safe to ask.
    Channel* d = mixer->channel(mixer->play(*sound));
    ASSERT_NE(d, nullptr);
    mixer->close();
    EXPECT_FALSE(d->isPlaying());
    // Neither call may bring the channel back once its mixer is closed.
    d->resume();
    d->setSpeed(100);
    EXPECT_FALSE(d->isPlaying());
}

TEST_F(SdlSoundKitTest, OneShotSoundRunsOutOnTheAudioThread) {
    ASSERT_EQ(openBoardMixer(), 0);
    auto sound = toneSound(441);  // 20 ms
    Channel* c = mixer->channel(mixer->play(*sound));
    ASSERT_NE(c, nullptr);
    for (int waited = 0; c->isPlaying() && waited < 5000; waited += 10) {
        SDL_Delay(10);
    }
    EXPECT_FALSE(c->isPlaying());
}

TEST_F(SdlSoundKitTest, VolumesClampAndStartFull) {
    ASSERT_EQ(openBoardMixer(), 0);
    EXPECT_EQ(mixer->effectsVolume(), 64);
    EXPECT_EQ(mixer->musicVolume(), 64);
    // Volumes run from 0 to 64: 65 is cut to 64 and -1 is raised to 0. The two volumes are kept
    // apart, so music at 25 leaves effects at 64.
    mixer->setEffectsVolume(65);
    mixer->setMusicVolume(25);
    EXPECT_EQ(mixer->effectsVolume(), 64);
    EXPECT_EQ(mixer->musicVolume(), 25);
    mixer->setEffectsVolume(-1);
    EXPECT_EQ(mixer->effectsVolume(), 0);
}

TEST_F(SdlSoundKitTest, MissingResourceFailsAndLeavesTheSoundEmpty) {
    auto sound = toneSound();
    ASSERT_FALSE(sound->empty());
    // The failed load throws away the tone loaded before it instead of keeping it.
    EXPECT_EQ(sound->load(999999), kSoundFailed);
    EXPECT_TRUE(sound->empty());
    auto module = kit.createModule();
    EXPECT_TRUE(module->empty());
    EXPECT_EQ(module->load(999999), kSoundFailed);
    EXPECT_TRUE(module->empty());
    // 64 bytes of value 1 form neither a wave nor a module, so both loaders must reject them.
    const std::vector<std::uint8_t> junk(64, 1);
    EXPECT_EQ(loadSoundFromBytes(*sound, junk), kSoundFailed);
    EXPECT_EQ(loadModuleFromBytes(*module, junk), kSoundFailed);
    EXPECT_TRUE(sound->empty());
}

TEST_F(SdlSoundKitTest, WithoutAnAudioDeviceEveryOpenFails) {
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    // Copied because the setenv below may invalidate the string that getenv returned.
    const std::string saved = previous ? previous : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // Checks from here to the restore use EXPECT, not ASSERT: an early return would leave the
    // bogus driver set for later tests in this process.
    EXPECT_EQ(openBoardMixer(), kSoundFailed);
    EXPECT_EQ(openBoardMixer(), kSoundFailed);
    auto sound = toneSound();
    EXPECT_EQ(mixer->play(*sound), kSoundFailed);
    mixer->close();
    // An unset variable and an empty one both give an empty saved string, so the pointer decides
    // whether to restore or unset.
    if (previous) {
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    } else {
        unsetenv("SDL_AUDIODRIVER");
    }
    // Earlier failures leave no trace: the same mixer opens once the driver setting is back.
    EXPECT_EQ(openBoardMixer(), 0);
}

}  // namespace
}  // namespace zindara
