// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ResourceTable.h"
#include "platform/headless/RecordingSoundKit.h"

namespace zindara {
namespace {

// Drives the recording sound kit with no audio device, using a frame counter the test sets by
// hand, so play-out can be checked to the exact frame. The fixture makes one closed mixer and
// keeps a second, recording view of it for state the plain interface lacks. A typical test opens
// the mixer, loads a sound, plays it for a channel number, then turns that number into a channel
// to steer. Setting the frame is what makes timed sounds end, and each logged call carries the
// frame it happened on.
struct RecordingKitTest : ::testing::Test {
    RecordingSoundKit kit;
    std::unique_ptr<Mixer> mixer = kit.createMixer();
    // Must stay declared after the mixer: members initialise in order, and the kit has no last
    // mixer until createMixer has run.
    RecordingMixer& recorded = *kit.lastMixer();

    std::unique_ptr<Sound> loadedSound(int id, bool loop = false) {
        auto sound = kit.createSound();
        EXPECT_EQ(sound->load(id), 0);
        sound->setLoop(loop);
        return sound;
    }
};

TEST_F(RecordingKitTest, OpenTwiceFailsAndGrantsAtMostThreeModulePlayers) {
    // The fourth argument asks for module players and the fifth for effect channels: 16 players
    // are cut to 3, while the request for 1 further down is granted as is.
    EXPECT_EQ(mixer->open(22050, 16, true, 16, 16), 0);
    EXPECT_EQ(mixer->open(22050, 16, true, 16, 16), kSoundFailed);
    EXPECT_EQ(recorded.modulePlayerCount(), 3);
    EXPECT_EQ(recorded.effectChannelCount(), 16);
    mixer->close();
    mixer->close();
    EXPECT_FALSE(recorded.isOpen());
    EXPECT_EQ(mixer->open(22050, 16, true, 1, 16), 0);
    EXPECT_EQ(recorded.modulePlayerCount(), 1);
}

TEST_F(RecordingKitTest, PlayFailsWhenClosedOrEmpty) {
    auto sound = loadedSound(137);
    auto empty = kit.createSound();
    EXPECT_EQ(mixer->play(*sound), kSoundFailed);
    ASSERT_EQ(mixer->open(22050, 16, true, 16, 16), 0);
    EXPECT_EQ(mixer->play(*empty), kSoundFailed);
    EXPECT_EQ(mixer->channel(kSoundFailed), nullptr);

    kit.setMissingWave(999);
    // A failed load also drops what the sound held before, here 137, so playing it afterwards
    // fails like a never-loaded one.
    EXPECT_EQ(sound->load(999), kSoundFailed);
    EXPECT_TRUE(sound->empty());
    EXPECT_EQ(mixer->play(*sound), kSoundFailed);
}

TEST_F(RecordingKitTest, SeventeenthEffectAndFourthModuleAreRefused) {
    ASSERT_EQ(mixer->open(22050, 16, true, 16, 16), 0);
    auto sound = loadedSound(137);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(mixer->play(*sound), i);
    }
    EXPECT_EQ(mixer->play(*sound), kSoundFailed);
    mixer->channel(5)->stop();
    // With all 16 effect channels busy, the new sound can only land in the one just stopped.
    EXPECT_EQ(mixer->play(*sound), 5);

    auto module = kit.createModule();
    ASSERT_EQ(module->load(296), 0);
    // Module players are numbered after the effect channels, so with 16 of those the three players
    // are 16, 17 and 18.
    EXPECT_EQ(mixer->play(*module), 16);
    EXPECT_EQ(mixer->play(*module), 17);
    EXPECT_EQ(mixer->play(*module), 18);
    EXPECT_EQ(mixer->play(*module), kSoundFailed);
    EXPECT_EQ(recorded.busyModulePlayers(), 3);
}

TEST_F(RecordingKitTest, PauseAndResumeActOnlyOnChannelsNotStopped) {
    ASSERT_EQ(mixer->open(22050, 16, true, 16, 16), 0);
    auto sound = loadedSound(137);
    Channel* c = mixer->channel(mixer->play(*sound));
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isPlaying());
    c->pause();
    EXPECT_FALSE(c->isPlaying());
    c->resume();
    EXPECT_TRUE(c->isPlaying());
    c->stop();
    // Stopping is final for a channel: resume doesn't restart it, and a later pause doesn't turn
    // Stopped into paused.
    c->resume();
    EXPECT_FALSE(c->isPlaying());
    c->pause();
    EXPECT_EQ(recorded.channelState(0)->state, RecordedChannelState::Stopped);
}

TEST_F(RecordingKitTest, SoundsWithALengthRunOutUnlessLooping) {
    ASSERT_EQ(mixer->open(22050, 16, true, 16, 16), 0);
    kit.setWaveLength(288, 10);
    auto once = loadedSound(288);
    auto looped = loadedSound(288, true);
    Channel* a = mixer->channel(mixer->play(*once));
    Channel* b = mixer->channel(mixer->play(*looped));
    // Played at frame 0 with length 10, the sound covers frames 0 to 9 and is over at 10.
    kit.setFrame(9);
    EXPECT_TRUE(a->isPlaying());
    kit.setFrame(10);
    EXPECT_FALSE(a->isPlaying());
    EXPECT_TRUE(b->isPlaying());
    EXPECT_EQ(kit.calls().back().text, "mixer 1: channel 0 ran out");
    EXPECT_EQ(kit.calls().back().frame, 10u);
}

TEST_F(RecordingKitTest, SpeedAndPauseChangeWhenASoundRunsOut) {
    ASSERT_EQ(mixer->open(22050, 16, true, 16, 16), 0);
    kit.setWaveLength(288, 10);
    auto sound = loadedSound(288);
    Channel* fast = mixer->channel(mixer->play(*sound));
    Channel* held = mixer->channel(mixer->play(*sound));
    // Speed 256 is twice the normal 128, so 10 frames of sound are used up by frame 5.
    fast->setSpeed(256);
    held->pause();
    kit.setFrame(5);
    EXPECT_FALSE(fast->isPlaying());
    // Paused time doesn't count: held at frame 0 and resumed at 5, it still has all 10 frames left
    // and ends at 15.
    held->resume();
    kit.setFrame(14);
    EXPECT_TRUE(held->isPlaying());
    kit.setFrame(15);
    EXPECT_FALSE(held->isPlaying());
}

TEST_F(RecordingKitTest, EmbeddedSoundsRunOutAfterTheirDuration) {
    const auto bytes = findResource(ResourceType::Wave, 137);
    if (!bytes) {
        GTEST_SKIP() << "WAVE 137 is missing";
    }
    EXPECT_EQ(kit.waveLength(137), 0u);  // only on request
    kit.useEmbeddedLengths(true);
    const std::uint64_t frames = kit.waveLength(137);
    // Has to be an ASSERT, since with a length of 0 the unsigned frames - 1 below would wrap
    // around.
    ASSERT_GT(frames, 0u);
    ASSERT_EQ(mixer->open(22050, 16, true, 16, 16), 0);
    auto sound = loadedSound(137);
    Channel* c = mixer->channel(mixer->play(*sound));
    kit.setFrame(frames - 1);
    EXPECT_TRUE(c->isPlaying());
    kit.setFrame(frames);
    EXPECT_FALSE(c->isPlaying());
}

TEST_F(RecordingKitTest, VolumesClampAndCloseStopsEverything) {
    ASSERT_EQ(mixer->open(22050, 16, true, 16, 16), 0);
    mixer->setEffectsVolume(200);
    mixer->setMusicVolume(-3);
    EXPECT_EQ(mixer->effectsVolume(), 64);
    EXPECT_EQ(mixer->musicVolume(), 0);
    auto sound = loadedSound(137);
    Channel* c = mixer->channel(mixer->play(*sound));
    mixer->close();
    // A channel pointer taken before the close can still be asked, though the mixer no longer
    // hands out channel 0.
    EXPECT_FALSE(c->isPlaying());
    EXPECT_EQ(mixer->channel(0), nullptr);
}

TEST_F(RecordingKitTest, SinkGetsFramePrefixedLines) {
    std::vector<std::string> lines;
    kit.setLogSink([&](const std::string& line) { lines.push_back(line); });
    kit.setFrame(42);
    ASSERT_EQ(mixer->open(22050, 16, true, 16, 16), 0);
    auto sound = loadedSound(151);
    ASSERT_EQ(mixer->play(*sound), 0);
    mixer->channel(0)->setSpeed(150);
    // The whole list is compared, so an extra or reordered line fails too. "loop off" comes from
    // loadedSound, which calls setLoop even for false.
    const std::vector<std::string> expected = {
        "frame 42: mixer 1: open 22050 16 stereo 16 16 -> 0",
        "frame 42: sound load 151 -> 0",
        "frame 42: sound 151 loop off",
        "frame 42: mixer 1: play sound 151 -> 0",
        "frame 42: mixer 1: channel 0 speed 150",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(mixer->channel(0)->speed(), 150);
    // The sink refers to the local vector, which dies before the fixture's kit and mixer, so it is
    // detached first.
    kit.setLogSink(nullptr);
}

TEST_F(RecordingKitTest, NoDeviceMakesEveryOpenFail) {
    kit.setNoDevice(true);
    EXPECT_EQ(mixer->open(22050, 16, true, 16, 16), kSoundFailed);
    // Loading needs no device; only the play fails, because the mixer never opened.
    auto sound = loadedSound(137);
    EXPECT_EQ(mixer->play(*sound), kSoundFailed);
}

}  // namespace
}  // namespace zindara
