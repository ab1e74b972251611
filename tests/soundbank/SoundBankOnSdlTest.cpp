// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "platform/ResourceTable.h"
#include "platform/sdl/SdlSoundKit.h"
#include "sound/SoundBank.h"

namespace zindara {
namespace {

// The bank on the real kit and the game's own sounds, on SDL's dummy audio driver.
struct SoundBankOnSdlTest : ::testing::Test {
    // GTEST_SKIP returns from SetUp and googletest then leaves the test body out, so a build
    // without one of these resources reports a skip instead of a failure. 296 to 298 are the level
    // modules a bank picks from; 299 is the one playEndMusic loads.
    void SetUp() override {
        for (int id : {296, 297, 298, 299}) {
            if (!findResource(ResourceType::PtMod, id)) {
                GTEST_SKIP() << "PTMOD " << id << " is missing";
            }
        }
        // The end music's waves: 289 and 290 are the loops, 212 and 254 the end sounds that go
        // with them.
        for (int id : {212, 254, 289, 290}) {
            if (!findResource(ResourceType::Wave, id)) {
                GTEST_SKIP() << "WAVE " << id << " is missing";
            }
        }
    }
    SdlSoundKit kit;
};

TEST_F(SoundBankOnSdlTest, LevelMusicPlaysAndFollowsTheSoundSwitch) {
    SoundBank bank(kit);
    bank.setVolumes(64, 25);
    bank.playEffect(SoundEffect::Music);
    Channel* music = bank.musicChannel();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->isPlaying());
    bank.setMusicSpeed(150);
    EXPECT_EQ(music->speed(), 150);
    bank.enabled = 0;
    bank.pauseMusic();
    EXPECT_FALSE(music->isPlaying());
    bank.enabled = 1;
    bank.resumeMusic();
    EXPECT_TRUE(music->isPlaying());
    bank.stopMusic();
    // The pointer fetched before the stop is read again here, so the channel object has to survive
    // stopMusic.
    EXPECT_FALSE(music->isPlaying());
}

TEST_F(SoundBankOnSdlTest, SoundOffAtSetUpStartsTheMusicPaused) {
    SoundBank bank(kit);
    bank.enabled = 0;
    bank.playEffect(SoundEffect::Music);
    // The channel must exist even with the sound off, or resumeMusic would have nothing to start.
    ASSERT_NE(bank.musicChannel(), nullptr);
    EXPECT_FALSE(bank.musicChannel()->isPlaying());
    bank.enabled = 1;
    bank.resumeMusic();
    EXPECT_TRUE(bank.musicChannel()->isPlaying());
}

TEST_F(SoundBankOnSdlTest, EndLoopReplacesTheMusicOnAnEffectChannel) {
    for (EndMusic kind : {EndMusic::LevelCompleted, EndMusic::TimeRanOut}) {
        SoundBank bank(kit);
        bank.playEffect(SoundEffect::Music);
        bank.stopMusic();
        bank.playEndMusic(kind);
        ASSERT_NE(bank.musicChannel(), nullptr) << static_cast<int>(kind);
        EXPECT_TRUE(bank.musicChannel()->isPlaying()) << static_cast<int>(kind);
        // Nothing is expected of these two calls beyond getting through them on the real kit.
        bank.playEffect(SoundEffect::EndSound);
        bank.fadeVolumes(2);
    }
}

}  // namespace
}  // namespace zindara
