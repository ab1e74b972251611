// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/GameTimer.h"

#include <algorithm>

#include "platform/Picture.h"

namespace zindara {

// Counts a level's time upwards to a limit and draws what remains as a strip that shrinks from the
// top. Each updateTimer call adds one unit, derives the colour stage from step_, the time one
// stage lasts, and then draws. addTime moves the count back or raises the limit, so it has to
// recompute step_ whenever max_ changes. The stage count comes from the picture's width and stays
// at its default of four without a usable picture.
GameTimer::GameTimer(Rasterizer& /*rasterizer*/, bool countdown, int pictureId, int x, int y,
                     int frameWidth, std::int32_t max, Pixel colorKey)
    : picture_(loadKeyedPicture(pictureId, colorKey)),
      x_(static_cast<std::int16_t>(x)),
      y_(static_cast<std::int16_t>(y)),
      frameWidth_(static_cast<std::uint8_t>(frameWidth)),
      max_(std::clamp(max, 0, kMaxAllowance)),
      timed_(countdown ? 1 : 0) {
    if (picture_ && frameWidth_ > 0 && picture_->width() / frameWidth_ > 0) {
        frameCount_ = static_cast<std::uint8_t>(picture_->width() / frameWidth_);
    }
    step_ = max_ / frameCount_;
}

void GameTimer::updateTimer(Rasterizer& rasterizer) {
    if (running == 0 || timed_ == 0) {
        return;
    }
    if (elapsed_ < max_) {
        ++elapsed_;
    }
    const std::int32_t remaining = max_ - elapsed_;
    // The stage is kept up to date without the picture too: the end check listens to it.
    int frame = step_ > 0 ? frameCount_ - 1 - remaining / step_ : frameCount_ - 1;
    // With a limit of 1003 and four frames step_ is 250, so 1002 units left give 3 - 4 = -1, which
    // is raised to 0. At 249 left the result is 3, the last stage.
    frame = frame < 0 ? 0 : frame;
    frame_ = static_cast<std::int8_t>(frame < frameCount_ ? frame : frameCount_ - 1);
    if (!picture_ || remaining <= 0 || max_ <= 0) {
        return;
    }
    const int height = picture_->height();
    // Elapsed 250 of 1000 with an 80-pixel picture hides the top 20 rows. The product is taken in
    // 64 bits because the limit may reach 1 << 30.
    const auto top = static_cast<std::uint8_t>(static_cast<std::int64_t>(elapsed_) * height / max_);
    const Rect previous = rasterizer.clip();
    rasterizer.setClip(Rect{x_, y_ + top, x_ + frameWidth_, y_ + height});
    const Rect src{frameWidth_ * frame_, 0, frameWidth_ * (frame_ + 1), height};
    rasterizer.blit(x_, y_, *picture_, &src);
    rasterizer.setClip(previous);
}

void GameTimer::addTime(std::int32_t n) {
    const std::int64_t elapsed = static_cast<std::int64_t>(elapsed_) - n;
    // With 100 elapsed and a limit of 1000, giving back 60 leaves 40 elapsed. Giving back 150
    // overshoots by 50, so the limit becomes 1050 and the count restarts at 1.
    if (elapsed >= 0) {
        elapsed_ = static_cast<std::int32_t>(elapsed);
        return;
    }
    // A full timer stretches instead of overflowing.
    max_ = static_cast<std::int32_t>(std::min<std::int64_t>(max_ - elapsed, kMaxAllowance));
    step_ = max_ / frameCount_;
    elapsed_ = 1;
}

}  // namespace zindara
