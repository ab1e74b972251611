// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/FrontEnd.h"

#include <utility>

#include "frontend/ScreenDraw.h"
#include "platform/Picture.h"
#include "platform/Random.h"
#include "platform/Trace.h"
#include "settings/SettingsFile.h"

namespace zindara {

namespace {

// WAVE ids by sound slot, in the order of FrontEnd::SoundIndex.
constexpr std::array<int, 14> kWaveIds = {288, 287, 286, 238, 239, 240, 241,
                                          314, 243, 274, 275, 276, 151, 249};

constexpr int kStripPicture = 273;
constexpr int kStripRowHeight = 40;
constexpr int kStripFrameWidth = 230;

struct ButtonPlace {
    int id;
    int row;
    int x;
    int y;
};
// Added at tick 590, after MENU on the title, so they are searched before it.
constexpr std::array<ButtonPlace, 9> kMenuButtons = {{
    {1, 8, 15, 10},    // NORMAL MODE
    {2, 10, 10, 50},   // PRACTICE MODE
    {3, 2, 34, 115},   // HIGHSCORES
    {4, 4, 25, 161},   // HOW TO PLAY
    {5, 0, 60, 235},   // CREDITS
    {6, 12, 75, 275},  // QUIT
    {7, 6, 150, 280},  // MENU on the highscores
    {8, 14, 0, 280},   // MORE
    {9, 6, 75, 280},   // MENU on the help page
}};

constexpr int kTitleLeft = 560;  // MENU on the title moves the timeline here

// Ticks that stand still until a tap moves them on: one past each hold.
bool isHoldBreach(int tick) {
    return tick == 542 || tick == 592 || tick == 701 || tick == 928 || tick == 2028 || tick == 4028;
}

}  // namespace

PictureLoader programPictures() {
    return [](int id, bool keyed) { return keyed ? loadKeyedPicture(id) : loadPicture(id); };
}

const TitleEdges& FrontEnd::titleEdges() const {
    if (!edgesKnown_ && page_) {
        edges_ = computeTitleEdges(*page_, kScreenWidth, kMagenta);
        edgesKnown_ = true;
    }
    return edges_;
}

FrontEnd::FrontEnd(Rasterizer& rasterizer, int returning, SettingsFile& settings,
                   SoundKit& soundKit)
    : FrontEnd(rasterizer, returning, settings, soundKit, programPictures()) {}

FrontEnd::FrontEnd(Rasterizer& rasterizer, int returning, SettingsFile& settings,
                   SoundKit& soundKit, PictureLoader pictures)
    : display_(rasterizer), settings_(settings), pictures_(std::move(pictures)) {
    static_assert(kWaveIds.size() == kSoundCount);
    returningFromGame = returning != 0 ? 1 : 0;

    splash_ = picture(183, false);
    constexpr std::array<int, 8> kSunset = {174, 175, 177, 178, 179, 180, 181, 182};
    for (std::size_t i = 0; i < kSunset.size(); ++i) {
        sunset_[i] = picture(kSunset[i], false);
    }
    if (!returningFromGame) {
        page_ = picture(184, true);
        flames_ = picture(193, true);
    }
    seagullPicture_ = picture(189, true);
    pirate_ = picture(213, true);
    dialog_ = picture(280, true);

    buttons_ = std::make_unique<MenuButtonSet>(
        display_, picture(kStripPicture, true), kStripRowHeight, kStripFrameWidth, kMagenta,
        [this](int id) { onButtonClick(id); }, [this](int id) { onButtonPress(id); });
    buttons_->add(0, 6, 25, 250);  // MENU on the title

    mixer_ = soundKit.createMixer();
    if (mixer_) {
        mixer_->open(22050, 16, true, 1, 16);
        mixer_->setEffectsVolume(kMaxVolume);
    }
    for (std::size_t i = 0; i < sounds_.size(); ++i) {
        sounds_[i] = soundKit.createSound();
        const bool openingOnly = i == kOpeningMusic1 || i == kOpeningMusic2;
        if (sounds_[i] && !(openingOnly && returningFromGame)) {
            sounds_[i]->load(kWaveIds[i]);
        }
    }
    if (sounds_[kMenuMusic]) {
        sounds_[kMenuMusic]->setLoop(true);
    }

    // Started paused; only an opening that counts through tick 243 lets it burn.
    fireChannel_ = play(kBurning);
    if (mixer_ && fireChannel_ >= 0) {
        if (Channel* fire = mixer_->channel(fireChannel_)) {
            fire->pause();
        }
    }
    if (returningFromGame) {
        startMenuMusic();
        launchSeagull();
        seagull_.flying = 1;
        seagull_.frame = 0;
        tick = 574;
    } else {
        tick = 0;
    }
    trace("GAMETITLE SUCCESSFULLY INIT!");
}

// The members go in reverse order of declaration: the sounds before their mixer. Closing it first
// stops every channel, so the output thread never mixes a sound that is being freed.
FrontEnd::~FrontEnd() {
    if (mixer_) {
        mixer_->close();
    }
}

std::unique_ptr<Surface> FrontEnd::picture(int id, bool keyed) const {
    return pictures_ ? pictures_(id, keyed) : nullptr;
}

int FrontEnd::play(int sound) {
    if (!mixer_ || !sounds_[sound]) {
        return kSoundFailed;
    }
    const int channel = mixer_->play(*sounds_[sound]);
    return channel >= 0 ? channel : kSoundFailed;
}

void FrontEnd::playRandomClick() {
    play(kClick1 + randomRange(0, 3));
}

void FrontEnd::playRandomCry() {
    play(kCry1 + randomRange(0, 3));
}

void FrontEnd::startMenuMusic() {
    musicChannel_ = play(kMenuMusic);
}

void FrontEnd::updateAndDraw(Rasterizer& r) {
    ++tick;
    if (isHoldBreach(tick)) {
        --tick;
    }
    controllerActions();
    backgroundStep(r);
    musicWatch();
    buttons_->draw();
    drawFocus(r);
    creditsStep(r);
    highscoresStep(r);
    helpStep(r);
    chestAndSeagullStep(r);
    overlayStep(r);
}

void FrontEnd::controllerActions() {
    switch (tick) {
        case 1:
            musicChannel_ = play(kOpeningMusic1);
            break;
        case 243:
            if (mixer_ && fireChannel_ >= 0) {
                if (Channel* fire = mixer_->channel(fireChannel_)) {
                    fire->resume();
                }
            }
            burnRow_ = 0;
            flameRow_ = 0;
            break;
        case 540:
            launchSeagull();
            seagull_.flying = 1;
            seagull_.frame = 0;
            buttons_->setVisible(0, true);
            break;
        case 575:
            page_ = picture(279, true);
            break;
        case 590:
            addMenuButtons();
            chestButton_ = picture(311, true);
            chestShown = 1;
            break;
        default:
            break;
    }
}

void FrontEnd::addMenuButtons() {
    for (const ButtonPlace& b : kMenuButtons) {
        buttons_->add(b.id, b.row, b.x, b.y);
    }
    for (int id = 1; id <= 9; ++id) {
        buttons_->setVisible(id, id <= 6);
    }
}

void FrontEnd::musicWatch() {
    if (musicChannel_ < 0 || !mixer_) {
        return;
    }
    const Channel* music = mixer_->channel(musicChannel_);
    if (music && music->isPlaying()) {
        return;
    }
    if (tick >= 290) {
        startMenuMusic();
        // The end of the opening music finishes the opening or repeats the title; once MENU has
        // been tapped the menu is on its way and only the music changes.
        if (tick < kTitleLeft) {
            tick = 539;
        }
    } else {
        musicChannel_ = play(kOpeningMusic2);
    }
}

// From the leaving tick on, a sub-screen's list fades out over 26 frames and is destroyed on the
// last of them; true on that frame.
bool FrontEnd::fadeOut(Rasterizer& r, std::unique_ptr<TextScroller>& list, int leaveTick) {
    const int since = tick - leaveTick;
    if (since < 0 || since > 25) {
        return false;
    }
    r.setBlending(255 - 10 * since);
    list->draw(r);
    r.setBlending(255);
    if (since < 25) {
        return false;
    }
    list.reset();
    return true;
}

// Ticks base + 1 .. base + 26: the menu buttons leave from the top down, one every five frames,
// and the screen's content is built on the last of them (by the caller).
void FrontEnd::hideForSubScreen(int base) {
    const int step = tick - base;
    if (step >= 1 && step <= 21 && (step - 1) % 5 == 0) {
        buttons_->setVisible(1 + (step - 1) / 5, false);
        play(kButtonShown);
    } else if (step == 26) {
        buttons_->setVisible(6, false);
        chestShown = 0;
        play(kButtonShown);
    }
}

// Ticks base + 76 .. base + 101: the buttons come back from the bottom up, then the menu holds.
void FrontEnd::returnButtons(int base) {
    const int step = tick - base;
    if (step >= 76 && step <= 96 && (step - 76) % 5 == 0) {
        buttons_->setVisible(6 - (step - 76) / 5, true);
        play(kButtonShown);
    } else if (step == 101) {
        buttons_->setVisible(1, true);
        play(kButtonShown);
        chestShown = 1;
        tick = 591;
    }
}

void FrontEnd::overlayStep(Rasterizer& r) {
    if ((tick >= 600 && tick <= 699) || (tick >= 800 && tick <= 899)) {
        const int since = tick >= 800 ? tick - 800 : tick - 600;
        fillScreenBlack(r, 10 * since);
        if (mixer_ && mixer_->effectsVolume() > 5) {
            mixer_->setEffectsVolume(64 - 3 * since);
        }
        if (tick == 625) {
            practiceModeChosen = 1;
            startGameRequested = 1;
        } else if (tick == 825) {
            startGameRequested = 1;
        }
    }
    if (tick >= 700 && tick <= 799) {
        fillBlack(r, Rect{0, 18, kScreenWidth, 130}, 200);  // the dialog's height plus 20
        blitAt(r, 50, 20, dialog_.get(), 255);
    }
    if (tick >= 899 && tick <= 926) {
        hideForSubScreen(899);
        if (tick == 926) {
            buildCredits();
        }
    } else if (tick >= 1999 && tick <= 2026) {
        hideForSubScreen(1999);
        if (tick == 2026) {
            buildHighscoreList();
            buttons_->setVisible(7, true);
            buttons_->setVisible(8, true);
        }
    } else if (tick >= 3999 && tick <= 4026) {
        hideForSubScreen(3999);
        if (tick == 4026) {
            buildHelp();
            buttons_->setVisible(9, true);
        }
    }
}

}  // namespace zindara
