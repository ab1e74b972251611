// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "frontend/MenuButtonSet.h"
#include "frontend/ResourceStages.h"
#include "frontend/TapTargets.h"
#include "frontend/TextScroller.h"
#include "frontend/Timeline.h"
#include "lang/Catalogue.h"
#include "platform/Rasterizer.h"
#include "platform/SoundKit.h"
#include "platform/Surface.h"

namespace zindara {

class SettingsFile;

// Loads picture `id`, with the magenta colour key set when `keyed`; null when it is missing.
using PictureLoader = std::function<std::unique_ptr<Surface>(int id, bool keyed)>;
// The program's own pictures.
PictureLoader programPictures();
// Loads picture `id` as drawn for a language; the English picture when it has none of its own.
using LanguagePictureLoader =
    std::function<std::unique_ptr<Surface>(int id, bool keyed, std::string_view language)>;

// Per sample row r of the title (picture row 5 r): the first and the last opaque column, column 0
// never counted; a row with one opaque pixel keeps 0 as its last.
struct TitleEdges {
    std::array<std::uint8_t, 64> left{};
    std::array<std::uint8_t, 64> right{};
};
TitleEdges computeTitleEdges(const Surface& title, int screenWidth, Pixel colorKey);

// Pirate rank label from the unlocked late pieces: how many of "P9".."P16" are set (0 to 8).
int pirateRank(SettingsFile& settings);

// The screen shown whenever no game runs: opening, title, menu, continue dialog, highscores, help,
// credits and the chest of unlocked pieces. One frame counter, `tick`, drives all of it; it stands
// still at the hold points until a tap moves it on.
class FrontEnd {
  public:
    // `translation` is the language of the text screens and of the pictures with words, kept by
    // the caller; null (or English) is English. It is known from the start, since the captions
    // and the dialog are loaded here.
    FrontEnd(Rasterizer& rasterizer, int returningFromGame, SettingsFile& settings,
             SoundKit& soundKit, const Translation* translation = nullptr);
    // The same with the pictures taken from `pictures` (tests use synthetic ones), and those with
    // words in another language from `languagePictures` (none: the ones of `pictures`).
    FrontEnd(Rasterizer& rasterizer, int returningFromGame, SettingsFile& settings,
             SoundKit& soundKit, PictureLoader pictures, const Translation* translation = nullptr,
             LanguagePictureLoader languagePictures = nullptr);
    virtual ~FrontEnd();
    FrontEnd(const FrontEnd&) = delete;
    FrontEnd& operator=(const FrontEnd&) = delete;

    void updateAndDraw(Rasterizer& rasterizer);
    // A tap hides the keyboard's highlight.
    void onStylusDown(int x, int y);
    void onStylusUp(int x, int y);
    // Keys tap what they stand for: the highlighted target, the dialog's answers, the way back.
    void keyDown(int key);
    void keyUp(int key);
    // The highlighted target (a ButtonId or a TargetId), shown once a key was used.
    int focus() const { return focus_; }
    bool focusShown() const { return focusShown_; }

    // A place on the screen that a tap or a key acts on now.
    struct TapTarget {
        int id;
        TapArea area;
        bool walked;  // in the arrow keys' order
    };
    // The targets on show, in the screen's order: by rows from the top, each row from the left.
    std::vector<TapTarget> tapTargets() const;

    // The stages of the program's resources that the next frame needs (the music it would start
    // included), and that a tap or key may need now.
    Stage resourceStage() const;
    Stage inputResourceStage() const;

    // The button set's handlers.
    void onButtonPress(int id);
    void onButtonClick(int id);

    // Set by the front end, never cleared; read by the shell.
    std::uint8_t startGameRequested = 0;
    std::uint8_t practiceModeChosen = 0;
    std::uint8_t quitRequested = 0;

    // The timeline position and the input state, open to tests and the replay tool.
    int tick = 0;
    std::uint8_t returningFromGame = 0;
    std::uint8_t inputLocked = 0;
    std::uint8_t ignoreNextRelease = 0;
    std::uint8_t chestShown = 0;
    std::uint8_t chestPressed = 0;
    std::uint8_t chestPanelShown = 0;
    std::uint8_t scrollUpHeld = 0;
    std::uint8_t scrollDownHeld = 0;

    struct Seagull {
        static constexpr int kSize = 70;  // one frame, and the area a tap hits
        std::uint8_t flying = 0;
        std::uint8_t frame = 0;
        int tick = 0;
        int x = 0;
        int y = 0;
        int dx = 0;
        int dy = 0;
    };

    // Read-only views for tests and the replay tool.
    const MenuButtonSet& buttonSet() const { return *buttons_; }
    const TextScroller* creditsList() const { return credits_.get(); }
    const TextScroller* highscoreList() const { return highscores_.get(); }
    const TextScroller* helpList() const { return help_.get(); }
    const Surface* chestPanel() const { return chestPanel_.get(); }
    const Seagull& seagull() const { return seagull_; }
    // Worked out when the title first burns in, so the title page is not decoded at start.
    const TitleEdges& titleEdges() const;
    int burnRow() const { return burnRow_; }
    int pirateFrame() const { return pirateFrame_; }
    int pirateIdle() const { return pirateIdle_; }
    bool helpArrowsLoaded() const { return arrows_ != nullptr; }
    int effectsVolume() const { return mixer_ ? mixer_->effectsVolume() : 0; }

  private:
    enum SoundIndex {
        kOpeningMusic1,
        kOpeningMusic2,
        kMenuMusic,
        kCry1,
        kCry2,
        kCry3,
        kBurning,
        kPirateFrame1,
        kPirateFrame4,
        kClick1,
        kClick2,
        kClick3,
        kButtonShown,
        kGameStart,
        kSoundCount
    };

    std::unique_ptr<Surface> picture(int id, bool keyed) const;
    // A picture with words, in the language of the text screens.
    std::unique_ptr<Surface> wordsPicture(int id, bool keyed) const;
    int play(int sound);
    void playRandomClick();
    void playRandomCry();
    void startMenuMusic();

    // Timeline steps, in the order of a frame.
    void backgroundStep(Rasterizer& r);
    void controllerActions();
    void musicWatch();
    void creditsStep(Rasterizer& r);
    void highscoresStep(Rasterizer& r);
    void helpStep(Rasterizer& r);
    void chestAndSeagullStep(Rasterizer& r);
    void overlayStep(Rasterizer& r);

    void tapDown(int x, int y);
    void tapUp(int x, int y);
    void perform(TapAction action);
    // A press and a release at the centre of a target on show: a tap on it.
    void tapTarget(int id);
    int targetAt(const std::vector<TapTarget>& targets, int x, int y) const;
    void tapNowhere();
    // The targets the arrow keys walk over now.
    std::vector<TapTarget> walkedTargets() const;
    void refreshFocus();
    void moveFocus(int step);
    void pressFocus();
    void escape();
    void drawFocus(Rasterizer& r, bool dialogLayer);

    void addMenuButtons();
    void setChestCovered(bool covered);
    void hideForSubScreen(Phase enter);
    void returnButtons(Phase leave);
    bool fadeOut(Rasterizer& r, std::unique_ptr<TextScroller>& list, Phase leave);

    void titleBurnIn(Rasterizer& r);
    void pirateStep(Rasterizer& r);
    void launchSeagull();
    void seagullStep(Rasterizer& r);

    void buildCredits();
    void buildHighscoreList();
    void buildHelp();
    void buildChestPanel();

    Rasterizer& display_;
    SettingsFile& settings_;
    PictureLoader pictures_;
    LanguagePictureLoader languagePictures_;

    std::unique_ptr<Surface> splash_;
    std::array<std::unique_ptr<Surface>, 8> sunset_;
    std::unique_ptr<Surface> page_;  // the title, later the menu page
    std::unique_ptr<Surface> flames_;
    std::unique_ptr<Surface> seagullPicture_;
    std::unique_ptr<Surface> pirate_;
    std::unique_ptr<Surface> dialog_;
    std::unique_ptr<Surface> chestButton_;
    std::unique_ptr<Surface> arrows_;
    std::unique_ptr<Surface> chestPanel_;

    std::unique_ptr<MenuButtonSet> buttons_;
    std::unique_ptr<TextScroller> credits_;
    std::unique_ptr<TextScroller> highscores_;
    std::unique_ptr<TextScroller> help_;
    const Translation* translation_ = nullptr;
    int helpBottom_ = 0;  // the help offset that shows its last line at the bottom

    std::unique_ptr<Mixer> mixer_;
    std::array<std::unique_ptr<Sound>, kSoundCount> sounds_;
    int musicChannel_ = -1;
    int fireChannel_ = -1;

    std::size_t sunsetFrame_ = 0;
    int burnRow_ = 0;
    int flameRow_ = 0;
    mutable TitleEdges edges_;
    mutable bool edgesKnown_ = false;
    int pirateFrame_ = 0;
    int pirateIdle_ = 255;
    int pirateSubTick_ = 0;
    Seagull seagull_;

    int focus_ = -1;
    // Where the highlight goes when its targets change and this one is among them.
    int focusWanted_ = -1;
    // The button that led to the sub-screen shown: the highlight comes back to it.
    int focusBack_ = -1;
    std::uint32_t focusSignature_ = 0;
    bool focusShown_ = false;
    // Hidden by a tap on this screen: the next arrow only shows where it stands. On a screen just
    // reached the highlight stands where it is wanted, seen or not, and every arrow moves it.
    bool focusHiddenByTap_ = false;
    // A scroll arrow of the help page held by a key: where its release goes.
    bool scrollKeyHeld_ = false;
    int scrollKeyX_ = 0;
    int scrollKeyY_ = 0;
};

}  // namespace zindara
