// SPDX-License-Identifier: GPL-3.0-or-later
// The sub-screens: credits, highscores and help, each a text list built when the screen is
// entered and destroyed after its fade-out; and the chest of unlocked pieces.
#include <cstdio>
#include <string>

#include "frontend/FrontEnd.h"
#include "frontend/TextPages.h"
#include "lang/Lettering.h"
#include "scores/HighscoreTable.h"
#include "settings/SettingsFile.h"

namespace zindara {

namespace {

// Builds and runs the text screens and composes the chest's panel. Each text screen has a build
// method that fills a TextScroller and a step that draws it until `tick` reaches the leave phase;
// from there fadeOut() takes over the list and returnButtons() is called during that phase. The
// input handlers steer the steps through `tick`, the held flags and the scroller's own offset,
// step and delay. The panel is drawn once into a surface of its own, which chestAndSeagullStep()
// then copies to the screen while `chestPanelShown` is set.
constexpr TextScroller::Colour kKeyColour{255, 0, 255};
constexpr TextScroller::Colour kMarkerColour{255, 0, 0};
constexpr int kLineHeight = 13;

constexpr int kHelpFont = 318;
constexpr int kCreditsFont = 300;
constexpr int kHighscoreFont = 301;
constexpr int kHelpArrows = 319;
constexpr int kArrowWidth = 21;
constexpr int kArrowHeight = 42;

// Past this offset the credits begin again at 0.
constexpr int kCreditsWrap = 1015;
constexpr int kHighscoreRest = 340;  // the practice table's offset
// Both the offset the help opens at and the upper limit of its scrolling.
constexpr int kHelpTop = 380;

constexpr int kChestBase = 312;
constexpr int kChestIcons = 310;
constexpr int kChestRanks = 315;
constexpr int kIconSize = 28;

struct Slot {
    int x;
    int y;
};
// Top left corners inside the panel, six in the first row and five in each of the other two. Piece
// n takes entry n - 1, so the order here must follow the piece numbers.
constexpr std::array<Slot, 16> kChestSlots = {{
    {20, 32},
    {48, 32},
    {76, 32},
    {104, 32},
    {132, 32},
    {160, 32},
    {20, 60},
    {48, 60},
    {76, 60},
    {104, 60},
    {132, 60},
    {20, 88},
    {48, 88},
    {76, 88},
    {104, 88},
    {132, 88},
}};

std::string pieceKey(int n) {
    char key[16];
    std::snprintf(key, sizeof key, "P%d", n);
    return key;
}

}  // namespace

// Reads the settings as they stand, so the caller loads them first. A missing flag counts as
// locked, and only the number matters: P9 and P12 alone give rank 2.
int pirateRank(SettingsFile& settings) {
    int count = 0;
    for (int n = 9; n <= 16; ++n) {
        if (settings.GetFlag("UNLOCKED", pieceKey(n).c_str(), 0) == 1) {
            ++count;
        }
    }
    return count;
}

void FrontEnd::buildCredits() {
    // Frees the old list before the new pictures are loaded, so two lists never exist together.
    credits_.reset();
    credits_ =
        std::make_unique<TextScroller>(wordsPicture(kCreditsFont, false), kLineHeight, 0, 0, 240,
                                       320, creditsCharset(), kKeyColour, kMarkerColour);
    // The extra letters go in first, so that glyphs() is asked for the page only after they were
    // added.
    credits_->addLetters(picture(kExtraLettersPicture, false), extraLettersCharset(),
                         kMarkerColour);
    for (const std::string& line : creditsPage(translation_, credits_->glyphs())) {
        credits_->addLine(line);
    }
    credits_->scrollOffset = 0;
    credits_->scrollDelay = 1;
}

void FrontEnd::buildHelp() {
    help_.reset();
    // A non-null `arrows_` is also what makes tapDown() and the keys look for the scroll arrows.
    // If the picture is missing, the help still shows, without them.
    arrows_ = picture(kHelpArrows, true);
    scrollUpHeld = 0;
    scrollDownHeld = 0;
    help_ = std::make_unique<TextScroller>(wordsPicture(kHelpFont, false), kLineHeight, 0, 0, 240,
                                           280, helpCharset(), kKeyColour, kMarkerColour);
    help_->addLetters(picture(kExtraLettersPicture, false), extraLettersCharset(), kMarkerColour);
    for (const std::string& line : helpPage(translation_, help_->glyphs())) {
        help_->addLine(line);
    }
    help_->scrollOffset = kHelpTop;
    // Depends on the line count, so it has to come after the last addLine().
    helpBottom_ = helpScrollLimit(help_->lineCount());
}

void FrontEnd::buildHighscoreList() {
    settings_.Load();
    highscores_.reset();
    highscores_ =
        std::make_unique<TextScroller>(picture(kHighscoreFont, false), kLineHeight, 0, 0, 240, 320,
                                       highscoreCharset(), kKeyColour, kMarkerColour);
    highscores_->addLetters(picture(kExtraLettersPicture, false), extraLettersCharset(),
                            kMarkerColour);
    struct Table {
        std::string title;
        HighscoreSections sections;
    };
    const HighscoreWords words = highscoreWords(translation_, highscores_->glyphs());
    const std::array<Table, 2> tables = {{
        {words.normalTitle, highscoreSections(true)},
        {words.practiceTitle, highscoreSections(false)},
    }};
    static constexpr std::array<const char*, 5> kTrophies = {" a", " b", " c", " d", " e"};
    char text[640];
    for (std::size_t t = 0; t < tables.size(); ++t) {
        const HighscoreSections& table = tables[t].sections;
        highscores_->addLine("");
        highscores_->addLine(tables[t].title);
        // Each place takes four lines, filled or not, which keeps the layout fixed. The first
        // table comes to 2 + 5 * 4 + 4 = 26 lines, or 338 at 13 a line, just short of
        // kHighscoreRest, where the second one rests.
        for (int place = 1; place <= 5; ++place) {
            char key[16];
            std::snprintf(key, sizeof key, "Pos%d", place);
            highscores_->addLine(kTrophies[place - 1]);
            const std::string name = settings_.GetString(table.names, key, "@", 512);
            // The default "@" stands for a place with no entry; two blank lines then replace the
            // name and the points.
            if (name == "@") {
                highscores_->addLine("");
                highscores_->addLine("");
            } else {
                std::snprintf(text, sizeof text, "     %s (%s%ld)", name.c_str(),
                              words.level.c_str(),
                              static_cast<long>(settings_.GetInt(table.level, key, 0)));
                highscores_->addLine(text);
                const long points = settings_.GetInt(table.points, key, 0);
                const long time = settings_.GetInt(table.time, key, 0);
                std::snprintf(text, sizeof text, "     ms%ld ns%ld", points, time);
                highscores_->addLine(text);
            }
            highscores_->addLine("     p");
        }
        highscores_->addLine("");
        highscores_->addLine("");
        if (t == 0) {
            highscores_->addLine("");
            highscores_->addLine("");
        }
    }
    highscores_->scrollOffset = 0;
    settings_.Save();
}

void FrontEnd::creditsStep(Rasterizer& r) {
    if (credits_) {
        if (tick < firstTick(Phase::kCreditsLeave)) {
            credits_->draw(r);
            if (credits_->scrollOffset > kCreditsWrap) {
                credits_->scrollOffset = 0;
            }
        } else {
            fadeOut(r, credits_, Phase::kCreditsLeave);
        }
    }
    // Outside the check for the list, so the buttons go on returning after the list is gone.
    if (within(Phase::kCreditsLeave, tick)) {
        returnButtons(Phase::kCreditsLeave);
    }
}

void FrontEnd::highscoresStep(Rasterizer& r) {
    if (highscores_) {
        if (tick < firstTick(Phase::kHighscoresLeave)) {
            highscores_->draw(r);
            const int offset = highscores_->scrollOffset;
            const int speed = highscores_->scrollStep;
            // Looks one step ahead and snaps to the end instead of passing it. Going down by 35
            // from 0, the offset 315 would become 350, so it is set to 340; going up from 340, 25
            // would become -10, so it is set to 0. At rest the step keeps its sign, so this holds
            // again each frame until MORE reverses it.
            const bool pastEnd = speed > 0 && offset + speed > kHighscoreRest;
            const bool pastStart = speed < 0 && offset + speed < 0;
            if (pastEnd || pastStart) {
                highscores_->scrollDelay = 0;
                highscores_->scrollOffset = pastEnd ? kHighscoreRest : 0;
                buttons_->setVisible(kHighscoresMenuButton, true);
                buttons_->setVisible(kMoreButton, true);
            }
        } else {
            fadeOut(r, highscores_, Phase::kHighscoresLeave);
        }
    }
    if (within(Phase::kHighscoresLeave, tick)) {
        returnButtons(Phase::kHighscoresLeave);
    }
}

void FrontEnd::helpStep(Rasterizer& r) {
    if (help_) {
        if (tick < firstTick(Phase::kHelpLeave)) {
            help_->draw(r);
            if (arrows_) {
                // The picture has the up arrow in its left column and the down arrow in its right,
                // with the released form above the held one. The flags serve as row numbers and
                // must be 0 or 1: held gives rows 42 to 84.
                const Rect up{0, kArrowHeight * scrollUpHeld, kArrowWidth,
                              kArrowHeight * (scrollUpHeld + 1)};
                const Rect down{kArrowWidth, kArrowHeight * scrollDownHeld, 2 * kArrowWidth,
                                kArrowHeight * (scrollDownHeld + 1)};
                r.blit(212, 15, *arrows_, &up);
                r.blit(212, 266, *arrows_, &down);
            }
            // The limit is tested before the move, so the offset may end up to 9 beyond it: with a
            // limit of 405, 400 still goes to 410. With both arrows held between the limits, the
            // two moves cancel out.
            if (scrollDownHeld && help_->scrollOffset < helpBottom_) {
                help_->scrollOffset += 10;
            }
            if (scrollUpHeld && help_->scrollOffset > kHelpTop) {
                help_->scrollOffset -= 10;
            }
        } else if (fadeOut(r, help_, Phase::kHelpLeave)) {
            // Once these are gone, tapDown() no longer tests the scroll arrows.
            arrows_.reset();
        }
    }
    if (within(Phase::kHelpLeave, tick)) {
        returnButtons(Phase::kHelpLeave);
    }
}

void FrontEnd::chestAndSeagullStep(Rasterizer& r) {
    if (tick <= lastTick(Phase::kBurnIn)) {
        return;
    }
    if (chestPanelShown && chestPanel_) {
        r.blit(10, 0, *chestPanel_);
    }
    if (chestShown && chestButton_) {
        if (chestPressed) {
            // Pressed, the button is fitted into 38 by 27 pixels, starting 4 pixels right of and
            // below its resting corner.
            r.blitStretched(Rect{194, 289, 232, 316}, *chestButton_);
        } else {
            r.blit(190, 285, *chestButton_);
        }
    }
    // Drawn last, so the gull flies over the panel and the chest.
    seagullStep(r);
}

void FrontEnd::buildChestPanel() {
    chestPanel_.reset();
    std::unique_ptr<Surface> base = wordsPicture(kChestBase, false);
    // Leaves before the render target is changed; `chestPanel_` stays null and
    // chestAndSeagullStep() then draws no panel.
    if (!base) {
        return;
    }
    auto panel = std::make_unique<Surface>(base->width(), base->height());
    // From here the display draws into the panel. Any way out added below must set the target back
    // to null first, or later frames would be drawn into the panel too.
    display_.setRenderTarget(panel.get());
    display_.setBlending(255);
    display_.blit(0, 0, *base);
    base.reset();

    settings_.Load();
    if (std::unique_ptr<Surface> icons = picture(kChestIcons, true)) {
        for (int n = 1; n <= 16; ++n) {
            // Kinds 0 to 6 are in play from the first level.
            if (settings_.GetFlag("UNLOCKED", pieceKey(n).c_str(), n <= 7 ? 1 : 0) == 1) {
                // The icons stand in one column. Piece 3 is cut from rows 56 to 84 and goes to the
                // third slot, at (76, 32).
                const Rect icon{0, kIconSize * (n - 1), kIconSize, kIconSize * n};
                const Slot& slot = kChestSlots[n - 1];
                display_.blit(slot.x, slot.y, *icons, &icon);
            }
        }
    }
    if (std::unique_ptr<Surface> ranks = wordsPicture(kChestRanks, true)) {
        const int rank = pirateRank(settings_);
        // One row of 28 pixels for each rank from 0 to 8; rank 8 takes rows 224 to 252.
        const Rect label{0, 28 * rank, 197, 28 * rank + 28};
        display_.blit(14, 291, *ranks, &label);
    }
    settings_.Save();
    display_.setRenderTarget(nullptr);
    // Set on the finished panel, so magenta still left in it lets the screen show through.
    panel->setColorKey(kMagenta);
    chestPanel_ = std::move(panel);
}

}  // namespace zindara
