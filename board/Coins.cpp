// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/Coins.h"

#include <cmath>

#include "platform/Picture.h"
#include "platform/Random.h"
#include "sound/SoundBank.h"

namespace zindara {

namespace {

// Animates coins on parabolic paths between a point on the board and a treasure chest. addCoin
// solves the curve once and stores it in the coin; drawCoins, called once per frame, then
// advances, draws and retires each coin, so game speed here is frame speed. The number of live
// coins also drives the chest: it opens while coins fly and closes after the last one. A shower,
// once started, makes drawCoins itself add outgoing coins at random intervals, and nothing here
// ends it.
constexpr int kChestFrameWidth = 50;
// Frame 12 is no step of the animation but the front of the chest, laid over the coins.
constexpr int kChestFrontFrame = 12;
// The chest picture's top-left, from the chest point.
constexpr int kChestLeft = -22;
constexpr int kChestTop = -46;
// An incoming coin drawn right of and below this corner, from the chest point, has dropped in.
constexpr int kMouthLeft = -30;
constexpr int kMouthTop = -50;
constexpr int kFlightFrames = 30;
constexpr int kMaxCoinAge = 5000;

}  // namespace

Coins::Coins(Rasterizer&, int coinPictureId, int cellSize, Pixel colorKey, int chestX, int chestY,
             SoundBank* sounds)
    : Coins(loadKeyedPicture(coinPictureId, colorKey), loadKeyedPicture(kChestPictureId, colorKey),
            cellSize, chestX, chestY, sounds) {}

Coins::Coins(std::unique_ptr<Surface> coinPicture, std::unique_ptr<Surface> chestPicture,
             int cellSize, int chestX, int chestY, SoundBank* sounds)
    : coinPicture_(std::move(coinPicture)),
      chestPicture_(std::move(chestPicture)),
      sounds_(sounds),
      coinSize_(static_cast<std::uint8_t>(cellSize)),
      chestX_(static_cast<std::int16_t>(chestX)),
      chestY_(static_cast<std::int16_t>(chestY)) {
    // The size check keeps a cell size of 0 from dividing by zero; the frame count then stays 0
    // and the picture is dropped below.
    if (coinPicture_ && coinSize_ > 0) {
        coinFrames_ = static_cast<std::uint8_t>(coinPicture_->width() / coinSize_);
    }
    if (coinFrames_ == 0) {
        coinPicture_.reset();  // narrower than one coin: no coins at all
    }
}

void Coins::addCoin(int x, int y, int row, bool outgoing) {
    if (!coinPicture_) {
        return;
    }
    int dInt = chestX_ - x;
    int eInt = chestY_ - y;
    int hInt = dInt / 2;
    // A start within a pixel of the chest's column has no curve (it would divide by zero).
    if (hInt == 0) {
        return;
    }
    double d = dInt;
    double e = eInt;
    double h = hInt;
    Coin coin;
    // Both directions share one curve. An outgoing coin starts at the chest end (t = d) and runs
    // backward through t = 0 and beyond, where the curve drops off the screen.
    coin.t = outgoing ? d : 0;
    coin.yoff = 0;
    coin.x0 = x;
    coin.y0 = y;
    coin.step = d * (1.0 / kFlightFrames);
    // The curve yoff = a t + b t^2 runs through the start (t = 0), 30 pixels above the start
    // half way across (t = h) and the chest (t = d).
    coin.a =
        -(e * std::pow(h, 2) + 30 * std::pow(d, 2)) / (h * std::pow(d, 2) - std::pow(h, 2) * d);
    // For a start at (100, 200) and a chest at (200, 300), d = 100, e = 100 and h = 50, so a =
    // -2.2 and b = 0.032. That gives yoff = -30 at t = 50 and 100 at t = 100.
    coin.b = (-30 - coin.a * h) / std::pow(h, 2);
    coin.outgoing = outgoing ? 1 : 0;
    coin.row = static_cast<std::uint8_t>(row);
    coins_.push_front(coin);
    ++coinCount_;
}

void Coins::drawCoins(Rasterizer& rasterizer) {
    if (showerCounter_ > 0) {
        if (nextShowerTime_ < showerCounter_) {
            nextShowerTime_ = showerCounter_ + randomRange(1, 10);
            int row = randomRange(0, 5);
            int y = randomRange(60, 120);
            int x = randomRange(10, 100);
            addCoin(x, y, row, true);
        }
        ++showerCounter_;
    }

    int chestLeft = chestX_ + kChestLeft;
    int chestTop = chestY_ + kChestTop;
    // The chest is drawn before the coins so that they pass in front of its back.
    if (chestPicture_) {
        Rect source{kChestFrameWidth * chestFrame_, 0, kChestFrameWidth * (chestFrame_ + 1),
                    chestPicture_->height()};
        rasterizer.blit(chestLeft, chestTop, *chestPicture_, &source);
        if (coinCount_ > 0) {
            // Open, glittering while coins fly; a chest caught closing (10, 11) opens again.
            if (++chestFrame_ >= 10) {
                chestFrame_ = 3;
            }
        } else if (chestFrame_ > 0) {
            // Closing, then shut.
            if (++chestFrame_ == 12) {
                chestFrame_ = 0;
            }
        }
    }

    int height = rasterizer.renderTarget().height();
    // A singly linked list can only erase after a node, so previous trails the iterator and stays
    // put when a coin goes.
    auto previous = coins_.before_begin();
    for (auto it = coins_.begin(); it != coins_.end();) {
        Coin& c = *it;
        if (c.outgoing) {
            c.t -= c.step;
        } else {
            c.t += c.step;
        }
        c.yoff = c.a * c.t + c.b * std::pow(c.t, 2);
        int drawX = static_cast<int>(c.x0 + c.t);
        int drawY = static_cast<int>(c.y0 + c.yoff);
        if (coinPicture_) {
            Rect source{coinSize_ * c.frame, coinSize_ * c.row, coinSize_ * (c.frame + 1),
                        coinSize_ * (c.row + 1)};
            rasterizer.blit(drawX, drawY, *coinPicture_, &source);
        }
        ++c.age;
        if (c.outgoing && c.age == 1 && sounds_) {
            sounds_->playCoinSound();
        }
        // Each coin frame is shown for three draws.
        if (c.frameCounter >= 2) {
            c.frameCounter = 0;
            if (++c.frame >= coinFrames_) {
                c.frame = 0;
            }
        } else {
            ++c.frameCounter;
        }

        bool gone = false;
        if (c.outgoing) {
            gone = c.yoff > height;
        } else if (drawX > chestX_ + kMouthLeft && drawY > chestY_ + kMouthTop) {
            gone = true;
            if (sounds_) {
                sounds_->playCoinSound();
            }
        }
        // Some curves never meet their end test: an outgoing coin aimed far below the chest gets a
        // negative b and climbs forever. The age limit removes it, which also lets the chest
        // close.
        if (c.age > kMaxCoinAge) {
            gone = true;
        }
        if (gone) {
            it = coins_.erase_after(previous);
            --coinCount_;
        } else {
            previous = it++;
        }
    }

    // Drawn last, so coins dropping in vanish behind the chest's front edge.
    if (chestPicture_ && coinCount_ > 0) {
        Rect front{kChestFrameWidth * kChestFrontFrame, 0,
                   kChestFrameWidth * (kChestFrontFrame + 1), chestPicture_->height()};
        rasterizer.blit(chestLeft, chestTop, *chestPicture_, &front);
    }
}

}  // namespace zindara
