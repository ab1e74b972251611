// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/Sea.h"

#include "board/GameFloor.h"
#include "platform/Picture.h"

namespace zindara {

// Plays a strip of equally wide frames at a fixed place. The first constructor loads the picture
// and hands it to the second, which works out the frame count; drawSea draws the current frame and
// then advances the animation, so a hidden sea also stands still.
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

void Sea::drawSea(Rasterizer& rasterizer, const GameFloor* over) {
    if (!picture_ || !visible) {
        return;
    }
    const int left = frameWidth_ * frame_;
    // Parts may be left out only while drawing is opaque and unshaded; otherwise the whole frame
    // is drawn.
    if (over != nullptr && rasterizer.blending() >= Rasterizer::kOpaque &&
        rasterizer.pixelShader() == nullptr) {
        // Under intact tiles the sea is never seen; on a fresh board that is all of it.
        parts_.clear();
        over->exposed(Rect{x_, y_, x_ + frameWidth_, y_ + picture_->height()}, parts_);
        for (const Rect& p : parts_) {
            // Screen to picture coordinates: for frame 2 of width 240 with x_ = 10, a part at 50
            // reads from 520.
            const Rect source{left + p.left - x_, p.top - y_, left + p.right - x_, p.bottom - y_};
            rasterizer.blit(p.left, p.top, *picture_, &source);
        }
    } else {
        const Rect source{left, 0, left + frameWidth_, picture_->height()};
        rasterizer.blit(x_, y_, *picture_, &source);
    }
    // A delay of 2 changes the frame on every third draw.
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
