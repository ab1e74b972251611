// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Pixel.h"
#include "platform/Rasterizer.h"
#include "platform/Surface.h"
#include "sound/SoundEffect.h"

namespace zindara {

class HighscoreTable;
class SoundBank;

// The pictures of the name entry; the entry is active only when all four exist.
struct NameEntryPictures {
    std::unique_ptr<Surface> sheet;         // 240 x 200
    std::unique_ptr<Surface> bigLetters;    // A..Z in 57-pixel columns, five 60-pixel rows
    std::unique_ptr<Surface> buttons;       // five 22-pixel frames; rows cross, tick, left, right
    std::unique_ptr<Surface> smallLetters;  // A..Z, 20 pixels each
};

// The sheet on which a player with a good score writes a name of up to seven letters: arrows
// step through the alphabet, the big letter appends, the cross deletes, the tick confirms and
// puts the entry into the table.
class NameEntry {
  public:
    static constexpr int kMaxLetters = 7;

    // The table and the sounds may be null; both must outlive the entry.
    NameEntry(Rasterizer& rasterizer, Pixel colorKey, SoundBank* sounds,
              HighscoreTable* highscores);

    // An entry whose pictures cannot all be loaded can never become active: it finishes at
    // once and stores nothing.
    void startNameEntry(int sheetId, int bigLettersId, int buttonsId, int smallLettersId,
                        std::uint32_t points, std::int32_t level, std::uint32_t playTime);
    void startNameEntry(NameEntryPictures pictures, std::uint32_t points, std::int32_t level,
                        std::uint32_t playTime);
    void drawNameEntry(Rasterizer& rasterizer);
    void tapNameEntry(int x, int y);
    // Typed letters go in directly; the arrows, Space, Backspace and Return stand for the
    // sheet's buttons (up and Space the big letter, down and Escape the cross).
    void keyDown(int key);

    // What the sheet's buttons do, with the entry's own limits; nothing once it has finished.
    void previousLetter();
    void nextLetter();
    void appendLetter();
    void deleteLetter();
    void confirm();

    bool active() const;
    int x() const { return x_; }
    int y() const { return y_; }
    int letter() const { return letter_; }
    int count() const { return count_; }
    // The letters entered so far, as capitals.
    std::string enteredName() const;

    bool started() const { return started_ != 0; }
    bool finished() const { return finished_ != 0; }
    // The board's way of closing an entry that is not due.
    void markFinished() { finished_ = 1; }

  private:
    void playEffect(SoundEffect effect);
    bool open() const;

    Pixel colorKey_;
    SoundBank* sounds_;
    HighscoreTable* highscores_;
    NameEntryPictures pictures_;
    std::int16_t x_ = 0;
    std::int16_t y_ = 0;
    std::int8_t letter_ = 0;
    std::uint8_t leftFrame_ = 0;
    std::uint8_t rightFrame_ = 0;
    std::uint8_t letterFrame_ = 0;
    std::uint8_t tickFrame_ = 0;
    std::uint8_t crossFrame_ = 0;
    std::array<std::uint8_t, kMaxLetters> entered_{};
    std::int32_t count_ = 0;
    std::uint32_t points_ = 0;
    std::int32_t level_ = 0;
    std::uint32_t playTime_ = 0;
    std::uint8_t started_ = 0;
    std::uint8_t finished_ = 0;
};

}  // namespace zindara
