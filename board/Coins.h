// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <forward_list>
#include <memory>

#include "platform/Pixel.h"
#include "platform/Rasterizer.h"
#include "platform/Surface.h"

namespace zindara {

class SoundBank;

// The treasure chest at the bottom right, the coins that fly into it after every run and the
// coin shower of a won level.
class Coins {
  public:
    static constexpr int kChestPictureId = 198;

    Coins(Rasterizer& rasterizer, int coinPictureId, int cellSize, Pixel colorKey, int chestX,
          int chestY, SoundBank* sounds);
    // With pictures already made (tests, tools); either may be null.
    Coins(std::unique_ptr<Surface> coinPicture, std::unique_ptr<Surface> chestPicture, int cellSize,
          int chestX, int chestY, SoundBank* sounds);

    // row: coin kind; outgoing coins fly out of the chest to (x, y) and on down off the screen.
    void addCoin(int x, int y, int row, bool outgoing);
    void startShower() { showerCounter_ = 1; }
    void drawCoins(Rasterizer& rasterizer);

    std::uint16_t coinCount() const { return coinCount_; }
    int chestFrame() const { return chestFrame_; }

  private:
    struct Coin {
        double t = 0;     // horizontal offset from the start point
        double yoff = 0;  // vertical offset from the start point
        double b = 0;     // yoff = a t + b t^2
        double a = 0;
        double x0 = 0;
        double y0 = 0;
        double step = 0;  // change of t per frame
        std::uint8_t outgoing = 0;
        std::uint8_t row = 0;
        std::uint8_t frame = 0;
        std::uint8_t frameCounter = 0;
        std::uint16_t age = 0;
    };

    std::unique_ptr<Surface> coinPicture_;
    std::unique_ptr<Surface> chestPicture_;
    SoundBank* sounds_;
    std::uint8_t chestFrame_ = 0;
    std::uint8_t coinSize_;
    std::uint8_t coinFrames_ = 0;
    std::int16_t chestX_;
    std::int16_t chestY_;
    std::forward_list<Coin> coins_;  // newest first
    std::uint16_t coinCount_ = 0;
    std::int32_t showerCounter_ = 0;
    std::int32_t nextShowerTime_ = 0;
};

}  // namespace zindara
