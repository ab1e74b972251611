// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/GameLevelBoard.h"

#include <cstdio>
#include <utility>

#include "platform/Picture.h"

namespace zindara {

// Shows the level number beside its plate. The constructors prepare everything once: this one
// loads the plate by its id and hands it to the other, which cuts the digit picture into ten equal
// columns and builds the padded text. drawLevel then only copies pictures, and leaves out
// whichever failed to load.
GameLevelBoard::GameLevelBoard(Rasterizer& rasterizer, std::int32_t level, int plateId,
                               int digitsId, Pixel colorKey, int plateX, int plateY, int digitX,
                               int digitY)
    : GameLevelBoard(rasterizer, level, loadKeyedPicture(plateId, colorKey), digitsId, colorKey,
                     plateX, plateY, digitX, digitY) {}

GameLevelBoard::GameLevelBoard(Rasterizer& /*rasterizer*/, std::int32_t level,
                               std::unique_ptr<Surface> plate, int digitsId, Pixel colorKey,
                               int plateX, int plateY, int digitX, int digitY)
    : plate_(std::move(plate)),
      digits_(loadKeyedPicture(digitsId, colorKey)),
      level_(level),
      plateX_(plateX),
      plateY_(plateY),
      digitX_(digitX),
      digitY_(digitY) {
    // A picture 130 pixels wide gives digits of 13. Without a picture, or with one under ten
    // pixels wide, the default width stays.
    if (digits_ && digits_->width() / 10 > 0) {
        digitWidth_ = digits_->width() / 10;
    }
    char number[16];
    std::snprintf(number, sizeof number, "%ld", static_cast<long>(level_));
    text_ = number;
    // Level 7 becomes "007", while 1234 keeps its four digits.
    while (text_.size() < 3) {
        text_ = "0" + text_;
    }
}

void GameLevelBoard::drawLevel(Rasterizer& rasterizer) {
    if (plate_) {
        rasterizer.blit(plateX_, plateY_, *plate_);
    }
    if (!digits_) {
        return;
    }
    for (std::size_t i = 0; i < text_.size(); ++i) {
        const char c = text_[i];
        // Characters other than 1 to 9 use the first column, the zero's.
        const int d = c >= '1' && c <= '9' ? c - '0' : 0;
        const Rect src{d * digitWidth_, 0, (d + 1) * digitWidth_, digits_->height()};
        rasterizer.blit(digitX_ + digitWidth_ * static_cast<int>(i), digitY_, *digits_, &src);
    }
}

}  // namespace zindara
