// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/ExplosionEngine.h"

#include "platform/Random.h"
#include "sound/SoundBank.h"

namespace zindara {

namespace {

// Cuts a bursting item into small squares and lets them fly and fade. burstItem works out where
// each square lies in the item strip and on the screen and hands it to addFragment with a random
// diagonal speed; drawFragments then draws, moves and ages the list once per call and removes what
// has faded out.
constexpr int kCellSize = 28;
constexpr int kPieceSize = kCellSize / 4;
constexpr int kGridX = 9;
constexpr int kGridY = 10;
// About 2 / 32767: turns the generator's 0..32767 into 0..2 pixels per frame.
constexpr float kSpeedFactor = 6.1037019e-5f;
constexpr std::int8_t kFragmentFade = 10;

}  // namespace

ExplosionEngine::ExplosionEngine(const Surface* itemStrip) : itemStrip_(itemStrip) {}

void ExplosionEngine::addFragment(int left, int top, int right, int bottom, float x, float y,
                                  float dx, float dy, std::int8_t fade) {
    Fragment fragment;
    fragment.fade = fade;
    fragment.left = static_cast<std::int16_t>(left);
    fragment.right = static_cast<std::int16_t>(right);
    fragment.top = static_cast<std::int16_t>(top);
    fragment.bottom = static_cast<std::int16_t>(bottom);
    fragment.x = x;
    fragment.y = y;
    fragment.dx = dx;
    fragment.dy = dy;
    fragments_.push_front(fragment);
    ++fragmentCount_;
}

void ExplosionEngine::burstItem(std::int8_t item, int col, int row, SoundBank* sounds) {
    if (sounds) {
        sounds->playEffect(SoundEffect::Explosion);
    }
    int homeX = kGridX + kCellSize * col;
    int homeY = kGridY + kCellSize * row;
    for (int i = 0; i < kCellSize; i += kPieceSize) {
        for (int j = 0; j < kCellSize; j += kPieceSize) {
            int signX = randomRange(0, 2);
            int signY = randomRange(0, 2);
            // Each axis gets 2 to 4 pixels per frame before the sign is chosen, so no piece hangs
            // still.
            float dx = 2 + static_cast<float>(gameRand()) * kSpeedFactor;
            float dy = 2 + static_cast<float>(gameRand()) * kSpeedFactor;
            if (signX == 1) {
                dx = -dx;
            }
            if (signY == 1) {
                dy = -dy;
            }
            // Items lie one below the other in the strip: item 3 starts at row 84.
            int top = kCellSize * item + j;
            addFragment(i, top, i + kPieceSize, top + kPieceSize, static_cast<float>(homeX + i),
                        static_cast<float>(homeY + j), dx, dy, kFragmentFade);
        }
    }
}

void ExplosionEngine::drawFragments(Rasterizer& rasterizer) {
    auto previous = fragments_.before_begin();
    for (auto it = fragments_.begin(); it != fragments_.end();) {
        Fragment& f = *it;
        // With a fade of 10, alpha goes from 255 down to 5 at age 25 and is cut to 0 at age 26,
        // which removes the fragment. A fade of 0 would keep it forever.
        int alpha = 255 - f.fade * f.age;
        if (alpha < 0) {
            alpha = 0;
        }
        if (itemStrip_) {
            rasterizer.setBlending(alpha);
            Rect source{f.left, f.top, f.right, f.bottom};
            rasterizer.blit(static_cast<int>(f.x), static_cast<int>(f.y), *itemStrip_, &source);
            rasterizer.setBlending(255);
        }
        f.x += f.dx;
        f.y += f.dy;
        ++f.age;
        if (alpha == 0) {
            // A forward_list can only erase the node after a given one, so previous stays where it
            // is here.
            it = fragments_.erase_after(previous);
            --fragmentCount_;
        } else {
            previous = it++;
        }
    }
}

}  // namespace zindara
