// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/NameEntry.h"

#include "platform/Keys.h"
#include "platform/Picture.h"
#include "scores/HighscoreTable.h"
#include "sound/SoundBank.h"

namespace zindara {

namespace {

// Runs the sheet on which a player spells a name and puts the result into the highscore table.
// startNameEntry takes the pictures and the score values, drawNameEntry paints the sheet and moves
// its animations on, and taps and keys end in the same five actions. Those actions pass through
// open(), so they have no effect before the pictures are there or after finished_ is set. confirm
// stores the name with the values kept since the start and closes the entry.
constexpr int kLetters = 26;
constexpr int kAnimationFrames = 5;
constexpr int kBigWidth = 57;
constexpr int kBigHeight = 60;
constexpr int kButtonWidth = 22;
constexpr int kButtonHeight = 25;
constexpr int kSmallWidth = 20;
constexpr int kShadowAlpha = 70;

// The values are row numbers in the button picture, and drawNameEntry multiplies them by the
// button height, so they must follow the picture's layout.
enum ButtonRow { kCrossRow = 0, kTickRow = 1, kLeftRow = 2, kRightRow = 3 };

// Edges included.
bool inside(int x, int y, int left, int top, int right, int bottom) {
    return x >= left && x <= right && y >= top && y <= bottom;
}

// Runs 0 to 4 and back to 0, which keeps the frame inside the five that the pictures hold.
void advance(std::uint8_t& frame) {
    if (++frame >= kAnimationFrames) {
        frame = 0;
    }
}

}  // namespace

NameEntry::NameEntry(Rasterizer&, Pixel colorKey, SoundBank* sounds, HighscoreTable* highscores)
    : colorKey_(colorKey), sounds_(sounds), highscores_(highscores) {}

void NameEntry::playEffect(SoundEffect effect) {
    if (sounds_) {
        sounds_->playEffect(effect);
    }
}

bool NameEntry::active() const {
    return pictures_.sheet && pictures_.bigLetters && pictures_.buttons && pictures_.smallLetters;
}

// Does not check the loads itself: the overload it calls finds out through active() whether a
// picture is missing.
void NameEntry::startNameEntry(int sheetId, int bigLettersId, int buttonsId, int smallLettersId,
                               std::uint32_t points, std::int32_t level, std::uint32_t playTime) {
    NameEntryPictures pictures;
    pictures.sheet = loadKeyedPicture(sheetId, colorKey_);
    pictures.bigLetters = loadKeyedPicture(bigLettersId, colorKey_);
    pictures.buttons = loadKeyedPicture(buttonsId, colorKey_);
    pictures.smallLetters = loadKeyedPicture(smallLettersId, colorKey_);
    startNameEntry(std::move(pictures), points, level, playTime);
}

void NameEntry::startNameEntry(NameEntryPictures pictures, std::uint32_t points, std::int32_t level,
                               std::uint32_t playTime) {
    pictures_ = std::move(pictures);
    if (pictures_.sheet) {
        x_ = 0;
        y_ = 94;
    }
    // Kept until confirm, which passes them to the table together with the name.
    points_ = points;
    level_ = level;
    playTime_ = playTime;
    started_ = 1;
    if (!active()) {
        // Nobody could ever confirm it: let the board fade out instead of waiting.
        finished_ = 1;
    }
}

std::string NameEntry::enteredName() const {
    std::string name;
    for (int i = 0; i < count_; ++i) {
        // The entered values are alphabet positions, 0 for A to 25 for Z.
        name += static_cast<char>('A' + entered_[i]);
    }
    return name;
}

void NameEntry::drawNameEntry(Rasterizer& rasterizer) {
    if (!active()) {
        return;
    }
    rasterizer.blit(x_, y_, *pictures_.sheet);

    auto button = [&](ButtonRow row, int bx, int by, std::uint8_t& frame) {
        // Cuts one frame out of the picture: the tick, row 1, at frame 2 covers x 44 to 66 and y
        // 25 to 50. Each button has its own counter, which moves on once per drawing.
        Rect source{kButtonWidth * frame, kButtonHeight * row, kButtonWidth * (frame + 1),
                    kButtonHeight * (row + 1)};
        rasterizer.blit(x_ + bx, y_ + by, *pictures_.buttons, &source);
        advance(frame);
    };
    button(kLeftRow, 15, 62, leftFrame_);
    button(kRightRow, 200, 62, rightFrame_);
    button(kTickRow, 180, 174, tickFrame_);
    button(kCrossRow, 150, 174, crossFrame_);

    auto bigLetter = [](int letter, int row) {
        return Rect{kBigWidth * letter, kBigHeight * row, kBigWidth * (letter + 1),
                    kBigHeight * (row + 1)};
    };
    // The neighbouring letters are drawn smaller and faint from the still first row; at A there is
    // no left one, at Z no right one.
    if (letter_ > 0) {
        Rect source = bigLetter(letter_ - 1, 0);
        rasterizer.setBlending(kShadowAlpha);
        rasterizer.blitStretched(Rect{x_ + 46, y_ + 56, x_ + 84, y_ + 96}, *pictures_.bigLetters,
                                 &source);
        rasterizer.setBlending(255);
    }
    Rect current = bigLetter(letter_, letterFrame_);
    rasterizer.blit(x_ + 90, y_ + 45, *pictures_.bigLetters, &current);
    advance(letterFrame_);
    if (letter_ < kLetters - 1) {
        Rect source = bigLetter(letter_ + 1, 0);
        rasterizer.setBlending(kShadowAlpha);
        rasterizer.blitStretched(Rect{x_ + 155, y_ + 56, x_ + 193, y_ + 96}, *pictures_.bigLetters,
                                 &source);
        rasterizer.setBlending(255);
    }

    int smallHeight = pictures_.smallLetters->height();
    for (int i = 0; i < count_; ++i) {
        Rect source{kSmallWidth * entered_[i], 0, kSmallWidth * (entered_[i] + 1), smallHeight};
        // Starts four letter widths in: the first letter stands at 80 and the seventh at 200,
        // ending at 220 on the 240-pixel sheet.
        rasterizer.blit(x_ + (i + 4) * kSmallWidth, y_ + 150, *pictures_.smallLetters, &source);
    }
}

// The areas repeat the positions and sizes used in drawNameEntry: the left arrow is drawn at 15,
// 62 and measures 22 by 25, hence 37 and 87. Moving a button means changing both places.
void NameEntry::tapNameEntry(int x, int y) {
    if (inside(x, y, x_ + 15, y_ + 62, x_ + 37, y_ + 87)) {
        previousLetter();
    } else if (inside(x, y, x_ + 200, y_ + 62, x_ + 222, y_ + 87)) {
        nextLetter();
    } else if (inside(x, y, x_ + 90, y_ + 45, x_ + 147, y_ + 105)) {
        appendLetter();
    } else if (inside(x, y, x_ + 150, y_ + 174, x_ + 172, y_ + 199)) {
        deleteLetter();
    } else if (inside(x, y, x_ + 180, y_ + 174, x_ + 202, y_ + 199)) {
        confirm();
    }
}

bool NameEntry::open() const {
    return active() && !finished_;
}

// Stops at A instead of wrapping round to Z; nextLetter stops at Z in the same way.
void NameEntry::previousLetter() {
    if (open() && letter_ > 0) {
        --letter_;
        playEffect(SoundEffect::SwapBack);
    }
}

void NameEntry::nextLetter() {
    if (open() && letter_ < kLetters - 1) {
        ++letter_;
        playEffect(SoundEffect::Swap);
    }
}

void NameEntry::appendLetter() {
    // The limit also keeps the index inside entered_, which has room for exactly kMaxLetters.
    if (open() && count_ < kMaxLetters) {
        playEffect(SoundEffect::Chain1);
        entered_[count_] = static_cast<std::uint8_t>(letter_);
        ++count_;
    }
}

void NameEntry::deleteLetter() {
    if (open() && count_ > 0) {
        // Lowering the count is enough: drawing and enteredName read no further than count_, and
        // the next letter overwrites the old value.
        --count_;
        playEffect(SoundEffect::Pop);
    }
}

// An entry without letters is accepted and passes an empty name on. Without a table the entry
// still finishes, and a second call stops at open(), so the score goes in once.
void NameEntry::confirm() {
    if (!open()) {
        return;
    }
    playEffect(SoundEffect::Fanfare);
    if (highscores_) {
        highscores_->insert(enteredName(), points_, level_, static_cast<std::int32_t>(playTime_));
    }
    finished_ = 1;
}

void NameEntry::keyDown(int key) {
    if (isLetterKey(key)) {
        // The typed letter becomes the big letter, and goes in as a tap on it would put it.
        if (open() && count_ < kMaxLetters) {
            // Turns the key into an alphabet position: 'c' gives 2.
            letter_ = static_cast<std::int8_t>(key - 'a');
            appendLetter();
        }
        return;
    }
    switch (key) {
        case kKeyLeft:
            previousLetter();
            break;
        case kKeyRight:
            nextLetter();
            break;
        case kKeyUp:
        case kKeySpace:
            appendLetter();
            break;
        case kKeyDown:
        case kKeyBackspace:
        case kKeyEscape:
            deleteLetter();
            break;
        case kKeyReturn:
            confirm();
            break;
        default:
            break;
    }
}

}  // namespace zindara
