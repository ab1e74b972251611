// SPDX-License-Identifier: GPL-3.0-or-later
// The speaker and back buttons of the bottom panel.
#include "board/BoardButtons.h"

#include "board/GameGrid.h"
#include "settings/SettingsFile.h"
#include "sound/SoundBank.h"

namespace zindara {

// Draws the speaker and back buttons, tests taps against them and switches the sound. A speaker
// tap and the sound keys meet in toggleSound, which refuses while the back menu is up, stores the
// new state in the settings and then passes it through setSoundEnabled to the sound bank. hit and
// draw treat a button without a picture as absent.
bool BoardButton::hit(int tapX, int tapY) const {
    return picture && tapX > x && tapX < x + frameWidth && tapY > y && tapY < y + picture->height();
}

void BoardButton::draw(Rasterizer& r, int frameIndex) const {
    if (!picture) {
        return;
    }
    const Rect src{frameWidth * frameIndex, 0, frameWidth * (frameIndex + 1), picture->height()};
    const Rect dest{x + inset, y + inset, x - inset + frameWidth, y - inset + picture->height()};
    r.blitStretched(dest, *picture, &src);
}

void GameGrid::setSoundEnabled(bool on) {
    soundOn = on ? 1 : 0;
    if (sounds) {
        sounds->enabled = soundOn;
        if (on) {
            sounds->resumeMusic();
        } else {
            sounds->pauseMusic();
        }
    }
}

bool GameGrid::tapSpeakerButton(int x, int y) {
    return speakerButton.hit(x, y) && toggleSound();
}

bool GameGrid::toggleSound() {
    if (!speakerButton.picture || BackMenuState != 0) {
        return false;
    }
    // Asked for before soundOn changes, so switching the sound off still requests the knock while
    // sound is on.
    playEffect(SoundEffect::Knock);
    const bool on = soundOn == 0;
    if (settings != nullptr) {
        settings->Load();
        settings->SetFlag("options", "soundenabled", on ? 1 : 0);
        settings->Save();
    }
    setSoundEnabled(on);
    speakerButton.inset = 2;
    return true;
}

bool GameGrid::tapBackButton(int x, int y) {
    return backButton.hit(x, y) && openBackMenu(false);
}

void GameGrid::drawSpeakerButton(Rasterizer& r) {
    BoardButton& b = speakerButton;
    if (soundOn != 0) {
        if (++b.delayCounter >= b.frameDelay) {
            b.delayCounter = 0;
            // With lastFrame 4 the picture cycles through frames 0, 1 and 2 and leaves 3 out;
            // frame 4 is kept for the muted speaker.
            if (++b.frame >= b.lastFrame - 1) {
                b.frame = 0;
            }
        }
        b.draw(r, b.frame);
    } else {
        b.draw(r, b.lastFrame);
    }
}

void GameGrid::drawBackButton(Rasterizer& r) {
    backButton.draw(r, 0);
}

}  // namespace zindara
