// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/GameComboBar.h"

#include "platform/Picture.h"

namespace zindara {

// Shows a value as a gauge that fills from the bottom. Frame 0 of the picture is the empty gauge
// and the frames below it are the animated full one; setValue turns the value into the top row of
// the filled part, and draw lays the full frame over the empty one, clipped to that part.
GameComboBar::GameComboBar(Rasterizer& /*rasterizer*/, int pictureId, int x, int y, int frameHeight,
                           int max, Pixel colorKey)
    : picture_(loadKeyedPicture(pictureId, colorKey)),
      x_(static_cast<std::int16_t>(x)),
      y_(static_cast<std::int16_t>(y)),
      frameHeight_(static_cast<std::int16_t>(frameHeight)),
      max_(static_cast<std::int16_t>(max)),
      fillTop_(static_cast<std::int16_t>(frameHeight)) {
    if (picture_ && frameHeight_ > 0 && picture_->height() / frameHeight_ > 0) {
        frameCount_ = static_cast<std::int16_t>(picture_->height() / frameHeight_);
    }
}

void GameComboBar::setValue(int v) {
    if (max_ <= 0) {
        // A capacity of 0 (a damaged saved game) reads as a gauge that is always full.
        value_ = 0;
        fillTop_ = 0;
        return;
    }
    if (v > max_) {
        v = max_;
    }
    if (v < 0) {
        v = 0;
    }
    value_ = static_cast<std::int16_t>(v);
    // Multiplying before dividing keeps the integer result exact: value 10 of 40 at height 100
    // gives 100 - 25 = 75, so the lowest 25 rows are filled.
    fillTop_ = static_cast<std::int16_t>(frameHeight_ - value_ * frameHeight_ / max_);
}

void GameComboBar::draw(Rasterizer& rasterizer) {
    ++animCounter_;
    if (animCounter_ > animDelay_) {
        animCounter_ = 0;
        ++fullFrame_;
        if (fullFrame_ >= frameCount_) {
            // Wraps to 1, since frame 0 is the empty gauge.
            fullFrame_ = 1;
        }
    }
    if (!picture_) {
        return;
    }
    const int w = picture_->width();
    const Rect empty{0, 0, w, frameHeight_};
    rasterizer.blit(x_, y_, *picture_, &empty);
    if (fillTop_ < frameHeight_) {
        // The caller's clip is put back afterwards, or later drawing would be cut to the gauge.
        const Rect previous = rasterizer.clip();
        rasterizer.setClip(Rect{x_, y_ + fillTop_, x_ + w, y_ + frameHeight_});
        const Rect full{0, frameHeight_ * fullFrame_, w, frameHeight_ * (fullFrame_ + 1)};
        rasterizer.blit(x_, y_, *picture_, &full);
        rasterizer.setClip(previous);
    }
}

}  // namespace zindara
