// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/ParticleFire.h"

#include "platform/Random.h"

namespace zindara {

namespace {

// Throws sparks from a point and draws them as small squares that fade while they drift. addSparks
// puts them at the front of a list, and each drawSparks call draws, moves and ages them or removes
// those that have burnt out. The product of fade and age drives it all: it is the index into the
// colour ramp, the loss of opacity and the sign that a spark is finished. count_ follows every
// insertion and removal, so it has to change together with the list.
constexpr std::int8_t kSparkFade = 12;

// 0.0031 to 0.6 pixels per frame, a fresh draw for every use.
double sparkSpeed(bool negated = false) {
    double speed = gameRand() * 1.8216498306222724e-5 + 0.0031;
    return negated ? -speed : speed;
}

}  // namespace

ParticleFire::ParticleFire() {
    // Four segments of 64, each filled from its top index down: white to yellow to red to
    // black, and red to black once more at the top.
    std::array<std::uint8_t, 256> red{};
    std::array<std::uint8_t, 256> green{};
    std::array<std::uint8_t, 256> blue{};
    // Index 0 becomes (255, 255, 252), 63 pure yellow and 127 pure red. 191 is black, and 192
    // starts again at a red of 252.
    for (int i = 0; i < 64; ++i) {
        red[255 - i] = static_cast<std::uint8_t>(4 * i);
        red[191 - i] = static_cast<std::uint8_t>(4 * i);
        red[127 - i] = 255;
        green[127 - i] = static_cast<std::uint8_t>(4 * i);
        red[63 - i] = 255;
        green[63 - i] = 255;
        blue[63 - i] = static_cast<std::uint8_t>(4 * i);
    }
    for (std::size_t i = 0; i < ramp_.size(); ++i) {
        ramp_[i] = rgb565(red[i], green[i], blue[i]);
    }
}

Pixel ParticleFire::rampColor(int index) const {
    // The mask keeps the index within the 256 entries, so 256 would wrap to 0.
    return ramp_[static_cast<std::size_t>(index & 0xFF)];
}

void ParticleFire::addSparks(int x, int y, int count) {
    // The five directions take turns and start over with each call: seven sparks go up, left,
    // diagonal, right, down, up and left.
    int direction = 0;
    for (int n = 0; n < count; ++n) {
        // Both signs are drawn even where a direction uses just one or none of them, so a spark
        // costs four random numbers whatever its direction.
        int a = gameRand() % 2;
        int b = gameRand() % 2;
        Particle p;
        p.fade = kSparkFade;
        p.age = 0;
        double dx = 0;
        double dy = 0;
        switch (direction) {
            case 0:  // up
                p.x = static_cast<float>(x);
                p.y = static_cast<float>(y - 2);
                dx = sparkSpeed(a == 1);
                dy = -sparkSpeed();
                break;
            case 1:  // left
                p.x = static_cast<float>(x - 2);
                p.y = static_cast<float>(y);
                dx = -sparkSpeed();
                dy = sparkSpeed(b == 1);
                break;
            case 2:  // any diagonal
                p.x = static_cast<float>(x);
                p.y = static_cast<float>(y);
                dx = sparkSpeed(a == 1);
                dy = sparkSpeed(b == 1);
                break;
            case 3:  // right
                p.x = static_cast<float>(x + 2);
                p.y = static_cast<float>(y);
                dx = sparkSpeed();
                dy = sparkSpeed(b == 1);
                break;
            default:  // down
                p.x = static_cast<float>(x);
                p.y = static_cast<float>(y + 2);
                dx = sparkSpeed(a == 1);
                dy = sparkSpeed();
                break;
        }
        p.dx = static_cast<float>(dx);
        p.dy = static_cast<float>(dy);
        particles_.push_front(p);
        ++count_;
        direction = direction == 4 ? 0 : direction + 1;
    }
}

void ParticleFire::drawSparks(Rasterizer& rasterizer) {
    auto previous = particles_.before_begin();
    for (auto it = particles_.begin(); it != particles_.end();) {
        Particle& p = *it;
        // With a fade of 12 a spark is drawn at ages 0 to 21, the last time at 252, and removed at
        // 264. From age 16, at 192, it glows red once more. A product of exactly 255 would neither
        // draw, age nor remove it, so the fade must not be a divisor of 255 such as 15.
        int v = p.fade * p.age;
        if (v < 255) {
            rasterizer.setBlending(255 - v);
            Rect square{static_cast<int>(p.x - 1), static_cast<int>(p.y - 1),
                        static_cast<int>(p.x + 1), static_cast<int>(p.y + 1)};
            rasterizer.fillRect(square, rampColor(v));
            p.x += p.dx;
            p.y += p.dy;
            ++p.age;
            rasterizer.setBlending(255);
        }
        if (v > 255) {
            // A singly linked list can erase only behind a known element, so previous trails one
            // step and stays put after a removal.
            it = particles_.erase_after(previous);
            --count_;
        } else {
            previous = it++;
        }
    }
}

}  // namespace zindara
