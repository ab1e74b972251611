// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <forward_list>
#include <memory>

#include "platform/Pixel.h"
#include "platform/Rasterizer.h"
#include "platform/Surface.h"
#include "sound/SoundEffect.h"

namespace zindara {

class SoundBank;

// The end-of-level sign: it rains down in small square pieces, assembles in the middle of the
// screen and, after a tap, bursts piece by piece. A won level adds the rising pirate banner, a
// lost one the zooming skull.
class EndPanel {
  public:
    EndPanel(Rasterizer& rasterizer, Pixel colorKey, SoundBank* sounds);

    // A sign that cannot be loaded makes the panel done at once, so the board does not wait
    // for a sign that will never appear.
    void setPanel(int imageId);
    void setPanel(std::unique_ptr<Surface> sign);
    void shatter(int size);
    void setBanner(int imageId, int frames);
    void setBanner(std::unique_ptr<Surface> banner, int frames);
    void setZoom(int imageId);
    void setZoom(std::unique_ptr<Surface> zoom);

    void drawPanel(Rasterizer& rasterizer);
    // The position of the tap does not matter.
    void tapPanel();

    int panelX() const { return panelX_; }
    int panelY() const { return panelY_; }
    int pieceCount() const;
    // Shattered and every piece at its home: a tap now starts the burst.
    bool landed() const;
    int bannerY() const { return bannerY_; }
    int zoom() const { return zoom_; }
    bool shattered() const { return shattered_ != 0; }
    // Every piece has burst (or there never was a sign).
    bool done() const { return done_ != 0; }

  private:
    struct Piece {
        std::uint8_t falling = 1;
        std::uint8_t bursting = 0;
        std::int16_t srcX = 0;
        std::int16_t srcY = 0;
        std::int16_t x = 0;
        std::int16_t y = 0;
        std::int16_t homeX = 0;
        std::int16_t homeY = 0;
        std::int16_t burstDelay = 0;
        std::uint8_t done = 0;
        std::int8_t size = 0;
    };

    void playEffect(SoundEffect effect);

    Pixel colorKey_;
    SoundBank* sounds_;
    int screenWidth_;
    int screenHeight_;
    std::unique_ptr<Surface> panel_;
    std::int16_t panelX_ = 0;
    std::int16_t panelY_ = 0;
    std::uint8_t shattered_ = 0;
    std::forward_list<Piece> pieces_;  // newest first
    std::int16_t landingCounter_ = 0;
    std::unique_ptr<Surface> banner_;
    std::uint8_t bannerFrames_ = 0;
    std::uint8_t bannerFrameWidth_ = 0;
    std::int16_t bannerY_;
    // Below 0 the banner rests on frame 0: 50 steps before every pass through its frames.
    static constexpr std::int16_t kBannerPause = -50;
    std::int16_t bannerFrame_ = kBannerPause;
    std::uint8_t bannerCounter_ = 0;
    std::unique_ptr<Surface> zoomPicture_;
    std::int16_t zoomX_;
    std::int16_t zoomY_;
    std::int16_t zoom_ = 0;
    std::uint8_t done_ = 0;
};

}  // namespace zindara
