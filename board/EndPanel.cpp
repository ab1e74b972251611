// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/EndPanel.h"

#include "platform/Picture.h"
#include "platform/Random.h"
#include "sound/SoundBank.h"

namespace zindara {

namespace {

// Runs the end-of-level sign from its fall to its burst. setPanel has to come before shatter,
// which cuts the sign into pieces, and drawPanel does nothing until both have happened. Each
// drawPanel call takes the pieces one step further through falling, resting, bursting and done;
// tapPanel starts the burst once all have landed. The landing order is kept in burstDelay and
// later sets the burst order. Banner and zoom picture advance in the same call.
constexpr int kFallSpeed = 40;
constexpr int kBannerRise = 4;
constexpr int kBannerStart = 400;  // below the screen
constexpr int kBannerX = 10;
constexpr int kZoomStep = 6;
constexpr int kZoomEnd = 240;

}  // namespace

// The banner needs 100 draws at 4 pixels each before its top reaches the lower screen edge. The
// later initializers read screenWidth_ and screenHeight_, so those two must stay declared ahead of
// them.
EndPanel::EndPanel(Rasterizer& rasterizer, Pixel colorKey, SoundBank* sounds)
    : colorKey_(colorKey),
      sounds_(sounds),
      screenWidth_(rasterizer.backBuffer().width()),
      screenHeight_(rasterizer.backBuffer().height()),
      bannerY_(static_cast<std::int16_t>(screenHeight_ + kBannerStart)),
      zoomX_(static_cast<std::int16_t>(screenWidth_ / 2)),
      zoomY_(static_cast<std::int16_t>(screenHeight_ / 2)) {}

void EndPanel::playEffect(SoundEffect effect) {
    if (sounds_) {
        sounds_->playEffect(effect);
    }
}

void EndPanel::setPanel(int imageId) {
    setPanel(loadKeyedPicture(imageId, colorKey_));
}

void EndPanel::setPanel(std::unique_ptr<Surface> sign) {
    panel_ = std::move(sign);
    if (!panel_) {
        // Nothing will ever land or burst: let the board go on at once.
        done_ = 1;
        return;
    }
    panelX_ = static_cast<std::int16_t>(screenWidth_ / 2 - panel_->width() / 2);
    panelY_ = static_cast<std::int16_t>(screenHeight_ / 2 - panel_->height() / 2 - 50);
}

void EndPanel::shatter(int size) {
    if (shattered_ || !panel_ || size <= 0) {
        return;
    }
    landingCounter_ = 0;
    shattered_ = 1;
    int offset = 0;
    for (int px = 0; px < panel_->width(); px += size) {
        for (int py = 0; py < panel_->height(); py += size) {
            // The start height adds up, each piece 0 to 39 pixels above the one before, so the
            // left columns tend to land first. size goes into a signed 8-bit field and has to stay
            // within 127.
            offset -= gameRand() % 40;
            Piece piece;
            piece.srcX = static_cast<std::int16_t>(px);
            piece.srcY = static_cast<std::int16_t>(py);
            piece.homeX = static_cast<std::int16_t>(panelX_ + px);
            piece.homeY = static_cast<std::int16_t>(panelY_ + py);
            piece.x = piece.homeX;
            piece.y = static_cast<std::int16_t>(offset);
            piece.size = static_cast<std::int8_t>(size);
            pieces_.push_front(piece);
        }
    }
}

void EndPanel::setBanner(int imageId, int frames) {
    setBanner(loadKeyedPicture(imageId, colorKey_), frames);
}

void EndPanel::setBanner(std::unique_ptr<Surface> banner, int frames) {
    banner_ = std::move(banner);
    if (!banner_) {
        return;
    }
    bannerFrames_ = static_cast<std::uint8_t>(frames);
    bannerFrameWidth_ = frames > 0 ? static_cast<std::uint8_t>(banner_->width() / frames) : 0;
    // Zero frames, or more frames than pixels of width, leave nothing to cut, so the banner is
    // dropped here and drawPanel skips it.
    if (bannerFrames_ == 0 || bannerFrameWidth_ == 0) {
        banner_.reset();
    }
}

void EndPanel::setZoom(int imageId) {
    setZoom(loadKeyedPicture(imageId, colorKey_));
}

void EndPanel::setZoom(std::unique_ptr<Surface> zoom) {
    zoomPicture_ = std::move(zoom);
}

int EndPanel::pieceCount() const {
    return static_cast<int>(std::distance(pieces_.begin(), pieces_.end()));
}

bool EndPanel::landed() const {
    if (!shattered_) {
        return false;
    }
    for (const Piece& p : pieces_) {
        if (p.falling || p.bursting) {
            return false;
        }
    }
    return true;
}

void EndPanel::drawPanel(Rasterizer& rasterizer) {
    if (!shattered_ || !panel_) {
        return;
    }
    int total = 0;
    int doneCount = 0;
    for (Piece& p : pieces_) {
        ++total;
        Rect square{p.srcX, p.srcY, p.srcX + p.size, p.srcY + p.size};
        if (p.done) {
            ++doneCount;
        } else if (p.bursting) {
            // The piece that landed first has burstDelay -2: it is drawn in place once, grows at
            // 8, 18, 28, 38 and 48, and is done at 58. Later landers start lower and so wait
            // longer.
            int e = p.burstDelay;
            if (e > 0) {
                // Growing and flying upward.
                Rect dest{p.x - e, p.y - 6 * e, p.x + p.size + e, p.y + p.size - 4 * e};
                rasterizer.blitStretched(dest, *panel_, &square);
                if (e < 10) {
                    playEffect(SoundEffect::Pop);
                }
            } else {
                rasterizer.blit(p.x, p.y, *panel_, &square);
            }
            p.burstDelay = static_cast<std::int16_t>(e + 10);
            if (p.burstDelay > 50) {
                p.done = 1;
            }
        } else if (p.falling && p.y + kFallSpeed < p.homeY) {
            static constexpr int kTrailAlpha[] = {60, 90, 120, 150};
            for (int i = 0; i < 4; ++i) {
                rasterizer.setBlending(kTrailAlpha[i]);
                rasterizer.blit(p.x, p.y - kFallSpeed * (3 - i), *panel_, &square);
            }
            rasterizer.setBlending(255);
            p.y = static_cast<std::int16_t>(p.y + kFallSpeed);
            rasterizer.blit(p.x, p.y, *panel_, &square);
        } else {
            // Within 40 pixels of home the piece snaps into place. falling is still set on that
            // first draw only, so the landing is counted and heard once.
            if (p.falling) {
                landingCounter_ = static_cast<std::int16_t>(landingCounter_ - 2);
                p.burstDelay = landingCounter_;
                playEffect(SoundEffect::Land);
            }
            p.y = p.homeY;
            p.falling = 0;
            rasterizer.blit(p.x, p.y, *panel_, &square);
        }
    }
    // Pieces finished during this pass are not counted until the next, so done_ follows one draw
    // after the last burst.
    if (doneCount == total) {
        done_ = 1;
    }

    if (banner_) {
        int bannerHeight = banner_->height();
        if (bannerY_ - kBannerRise > screenHeight_ - bannerHeight) {
            bannerY_ = static_cast<std::int16_t>(bannerY_ - kBannerRise);
        }
        // One step takes four draws, so the pause of 50 steps lasts 200 draws.
        if (bannerCounter_ > 2) {
            bannerCounter_ = 0;
            if (++bannerFrame_ >= bannerFrames_) {
                bannerFrame_ = kBannerPause;
            }
        } else {
            ++bannerCounter_;
        }
        int frame = bannerFrame_ > 0 ? bannerFrame_ : 0;
        if (frame == 1) {
            playEffect(SoundEffect::EndSound);
        }
        Rect source{bannerFrameWidth_ * frame, 0, bannerFrameWidth_ * (frame + 1), bannerHeight};
        rasterizer.blit(kBannerX, bannerY_, *banner_, &source);
    }

    // Forty draws take zoom_ from 6 to 240 while the opacity falls from 249 to 15; after that the
    // picture is no longer drawn.
    if (zoomPicture_ && zoom_ < kZoomEnd) {
        zoom_ = static_cast<std::int16_t>(zoom_ + kZoomStep);
        rasterizer.setBlending(255 - (zoom_ & 255));
        Rect dest{zoomX_ - zoom_, zoomY_ - zoom_, zoomX_ + zoom_, zoomY_ + zoom_};
        rasterizer.blitStretched(dest, *zoomPicture_);
        rasterizer.setBlending(255);
    }
}

void EndPanel::tapPanel() {
    // bursting is never cleared, so landed() turns false after the first tap that counts and later
    // ones do nothing.
    if (!landed()) {
        return;
    }
    for (Piece& p : pieces_) {
        p.bursting = 1;
    }
}

}  // namespace zindara
