// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/Sea.h"

#include "platform/Picture.h"

namespace zindara {

Sea::Sea(Rasterizer&, int pictureId, int frameWidth, int x, int y, int delay, Pixel colorKey)
    : Sea(loadKeyedPicture(pictureId, colorKey), frameWidth, x, y, delay) {}

Sea::Sea(std::unique_ptr<Surface> picture, int frameWidth, int x, int y, int delay)
    : picture_(std::move(picture)), frameWidth_(frameWidth), x_(x), y_(y), delay_(delay) {
    if (picture_ && frameWidth_ > 0) {
        frameCount_ = picture_->width() / frameWidth_;
    }
    if (frameCount_ == 0) {
        picture_.reset();  // narrower than one frame: nothing to show
    }
}

void Sea::drawSea(Rasterizer& rasterizer) {
    if (!picture_ || !visible) {
        return;
    }
    Rect source{frameWidth_ * frame_, 0, frameWidth_ * (frame_ + 1), picture_->height()};
    rasterizer.blit(x_, y_, *picture_, &source);
    if (delayCounter_ >= delay_) {
        delayCounter_ = 0;
        if (++frame_ >= frameCount_) {
            frame_ = 0;
        }
    } else {
        ++delayCounter_;
    }
}

}  // namespace zindara
