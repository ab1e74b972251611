// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/FrontEnd.h"

#include <algorithm>
#include <utility>

#include "frontend/ScreenDraw.h"
#include "frontend/Timeline.h"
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
constexpr ButtonPlace kTitleButton{kTitleMenuButton, 6, 25, 250};
// Added as the menu arrives, after MENU on the title, so they are searched before it.
constexpr std::array<ButtonPlace, 9> kMenuButtons = {{
    {kNormalModeButton, 8, 15, 10},
    {kPracticeModeButton, 10, 10, 50},
    {kHighscoresButton, 2, 34, 115},
    {kHowToPlayButton, 4, 25, 161},
    {kCreditsButton, 0, 60, 235},
    {kQuitButton, 12, 75, 275},
    {kHighscoresMenuButton, 6, 150, 280},
    {kMoreButton, 14, 0, 280},
    {kHelpMenuButton, 6, 75, 280},
}};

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
                   SoundKit& soundKit, const Translation* translation)
    : FrontEnd(rasterizer, returning, settings, soundKit, programPictures(), translation,
               [](int id, bool keyed, std::string_view language) {
                   return loadLanguagePicture(id, language, keyed);
               }) {}

FrontEnd::FrontEnd(Rasterizer& rasterizer, int returning, SettingsFile& settings,
                   SoundKit& soundKit, PictureLoader pictures, const Translation* translation,
                   LanguagePictureLoader languagePictures)
    : display_(rasterizer),
      settings_(settings),
      pictures_(std::move(pictures)),
      languagePictures_(std::move(languagePictures)),
      translation_(translation) {
    static_assert(kWaveIds.size() == kSoundCount);
    returningFromGame = returning != 0 ? 1 : 0;

    splash_ = wordsPicture(183, false);
    constexpr std::array<int, 8> kSunset = {174, 175, 177, 178, 179, 180, 181, 182};
    for (std::size_t i = 0; i < kSunset.size(); ++i) {
        sunset_[i] = picture(kSunset[i], false);
    }
    if (!returningFromGame) {
        page_ = wordsPicture(184, true);
        flames_ = picture(193, true);
    }
    seagullPicture_ = picture(189, true);
    pirate_ = picture(213, true);
    dialog_ = wordsPicture(280, true);

    buttons_ = std::make_unique<MenuButtonSet>(
        display_, wordsPicture(kStripPicture, true), kStripRowHeight, kStripFrameWidth, kMagenta,
        [this](int id) { onButtonClick(id); }, [this](int id) { onButtonPress(id); });
    buttons_->add(kTitleButton.id, kTitleButton.row, kTitleButton.x, kTitleButton.y);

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

    // Started paused; only an opening that counts into the burn-in lets it burn.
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
        tick = lastTick(Phase::kTitleOut);  // the next frame swaps in the menu page
    } else {
        tick = firstTick(Phase::kOpeningMusic) - 1;  // the first frame starts the opening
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

std::unique_ptr<Surface> FrontEnd::wordsPicture(int id, bool keyed) const {
    if (languagePictures_ && translation_ && !translation_->isEnglish()) {
        return languagePictures_(id, keyed, translation_->language);
    }
    return picture(id, keyed);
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

Stage FrontEnd::resourceStage() const {
    const int next = isHoldBreach(tick + 1) ? tick : tick + 1;
    Stage stage = phaseStageAt(next);
    // That frame's musicWatch starts the next piece when the music has ended.
    if (musicChannel_ >= 0 && mixer_) {
        const Channel* music = mixer_->channel(musicChannel_);
        if (music == nullptr || !music->isPlaying()) {
            const int wave = kWaveIds[next >= kOpeningMusicTurn ? kMenuMusic : kOpeningMusic2];
            stage = std::max(stage, stageOf(ResourceType::Wave, wave));
        }
    }
    return stage;
}

// A tap in the opening starts the menu's music at once, and one on the menu may open the chest.
Stage FrontEnd::inputResourceStage() const {
    return std::max(resourceStage(), Stage::kMenu);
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
    drawFocus(r, false);
    creditsStep(r);
    highscoresStep(r);
    helpStep(r);
    chestAndSeagullStep(r);
    overlayStep(r);
    refreshFocus();  // so focus() tells where a key would act next
}

void FrontEnd::controllerActions() {
    switch (entryAt(tick)) {
        case PhaseEntry::kStartOpeningMusic:
            musicChannel_ = play(kOpeningMusic1);
            break;
        case PhaseEntry::kLightTitle:
            if (mixer_ && fireChannel_ >= 0) {
                if (Channel* fire = mixer_->channel(fireChannel_)) {
                    fire->resume();
                }
            }
            burnRow_ = 0;
            flameRow_ = 0;
            break;
        case PhaseEntry::kShowTitleMenu:
            launchSeagull();
            seagull_.flying = 1;
            seagull_.frame = 0;
            buttons_->setVisible(kTitleMenuButton, true);
            break;
        case PhaseEntry::kLoadMenuPage:
            page_ = picture(279, true);
            break;
        case PhaseEntry::kAddMenuButtons:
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
    for (const ButtonPlace& b : kMenuButtons) {
        buttons_->setVisible(b.id, b.id <= kQuitButton);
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
    if (tick >= kOpeningMusicTurn) {
        startMenuMusic();
        // The end of the opening music finishes the opening or repeats the title; once MENU has
        // been tapped the menu is on its way and only the music changes.
        if (tick < firstTick(Phase::kTitleOut)) {
            tick = firstTick(Phase::kOpeningEnd);
        }
    } else {
        musicChannel_ = play(kOpeningMusic2);
    }
}

// From the leaving phase's start, a sub-screen's list fades out and is destroyed on the fade's
// last frame; true on that frame.
bool FrontEnd::fadeOut(Rasterizer& r, std::unique_ptr<TextScroller>& list, Phase leave) {
    const int frame = since(leave, tick);
    if (frame < 0 || frame >= kListFadeFrames) {
        return false;
    }
    r.setBlending(255 - 10 * frame);
    list->draw(r);
    r.setBlending(255);
    if (frame < kListFadeFrames - 1) {
        return false;
    }
    list.reset();
    return true;
}

// From the frame after the entering phase's start, the menu buttons leave from the top down, one
// every kButtonSpacing frames, QUIT last together with the chest.
void FrontEnd::hideForSubScreen(Phase enter) {
    const int step = since(enter, tick) - 1;
    if (step < 0 || step % kButtonSpacing != 0) {
        return;
    }
    const int button = kNormalModeButton + step / kButtonSpacing;
    if (button < kQuitButton) {
        buttons_->setVisible(button, false);
        play(kButtonShown);
    } else if (button == kQuitButton) {
        buttons_->setVisible(kQuitButton, false);
        chestShown = 0;
        play(kButtonShown);
    }
}

// After the list's fade, the buttons come back from the bottom up, then the menu holds.
void FrontEnd::returnButtons(Phase leave) {
    const int step = since(leave, tick) - kListFadeFrames;
    if (step < 0 || step % kButtonSpacing != 0) {
        return;
    }
    const int button = kQuitButton - step / kButtonSpacing;
    if (button > kNormalModeButton) {
        buttons_->setVisible(button, true);
        play(kButtonShown);
    } else if (button == kNormalModeButton) {
        buttons_->setVisible(kNormalModeButton, true);
        play(kButtonShown);
        chestShown = 1;
        tick = firstTick(Phase::kMenu);
    }
}

void FrontEnd::overlayStep(Rasterizer& r) {
    const bool practice = within(Phase::kPracticeStart, tick);
    if (practice || within(Phase::kTimedStart, tick)) {
        const int frame = since(practice ? Phase::kPracticeStart : Phase::kTimedStart, tick);
        fillScreenBlack(r, 10 * frame);
        if (mixer_ && mixer_->effectsVolume() > 5) {
            mixer_->setEffectsVolume(64 - 3 * frame);
        }
        if (tick == lastTick(Phase::kPracticeStart)) {
            practiceModeChosen = 1;
            startGameRequested = 1;
        } else if (tick == lastTick(Phase::kTimedStart)) {
            startGameRequested = 1;
        }
    }
    if (within(Phase::kDialog, tick)) {
        fillBlack(r, Rect{0, 18, kScreenWidth, 130}, 200);  // the dialog's height plus 20
        blitAt(r, 50, 20, dialog_.get(), 255);
        drawFocus(r, true);
    }
    if (within(Phase::kCreditsEnter, tick) || within(Phase::kCreditsBuilt, tick)) {
        hideForSubScreen(Phase::kCreditsEnter);
    } else if (within(Phase::kHighscoresEnter, tick) || within(Phase::kHighscoresBuilt, tick)) {
        hideForSubScreen(Phase::kHighscoresEnter);
    } else if (within(Phase::kHelpEnter, tick) || within(Phase::kHelpBuilt, tick)) {
        hideForSubScreen(Phase::kHelpEnter);
    }
    switch (entryAt(tick)) {
        case PhaseEntry::kBuildCredits:
            buildCredits();
            break;
        case PhaseEntry::kBuildHighscores:
            buildHighscoreList();
            buttons_->setVisible(kHighscoresMenuButton, true);
            buttons_->setVisible(kMoreButton, true);
            break;
        case PhaseEntry::kBuildHelp:
            buildHelp();
            buttons_->setVisible(kHelpMenuButton, true);
            break;
        default:
            break;
    }
}

}  // namespace zindara
