#include "board/ParticleFire.h"

#include "platform/Random.h"

namespace zindara {

namespace {

constexpr std::int8_t kSparkFade = 12;

// 0.0031 to 0.6 pixels per frame.
double sparkSpeed() {
    return gameRand() * 1.8216498306222724e-5 + 0.0031;
}

}  // namespace

ParticleFire::ParticleFire() {
    // Four segments of 64, each filled from its top index down: white to yellow to red to
    // black, and red to black once more at the top.
    for (int i = 0; i < 64; ++i) {
        red_[255 - i] = static_cast<std::uint8_t>(4 * i);
        green_[255 - i] = 0;
        blue_[255 - i] = 0;
        red_[191 - i] = static_cast<std::uint8_t>(4 * i);
        green_[191 - i] = 0;
        blue_[191 - i] = 0;
        red_[127 - i] = 255;
        green_[127 - i] = static_cast<std::uint8_t>(4 * i);
        blue_[127 - i] = 0;
        red_[63 - i] = 255;
        green_[63 - i] = 255;
        blue_[63 - i] = static_cast<std::uint8_t>(4 * i);
    }
}

Pixel ParticleFire::rampColor(int index) const {
    return rgb565(red_[index & 0xFF], green_[index & 0xFF], blue_[index & 0xFF]);
}

void ParticleFire::addSparks(int x, int y, int count) {
    int direction = 0;
    for (int n = 0; n < count; ++n) {
        int a = gameRand() % 2;
        int b = gameRand() % 2;
        Particle p;
        p.fade = kSparkFade;
        p.age = 0;
        double dx = 0;
        double dy = 0;
        switch (direction) {
            case 0:
                p.x = static_cast<float>(x);
                p.y = static_cast<float>(y - 2);
                dx = a == 1 ? -sparkSpeed() : sparkSpeed();
                dy = -sparkSpeed();
                break;
            case 1:
                p.x = static_cast<float>(x - 2);
                p.y = static_cast<float>(y);
                dx = -sparkSpeed();
                dy = b == 1 ? -sparkSpeed() : sparkSpeed();
                break;
            case 2:
                p.x = static_cast<float>(x);
                p.y = static_cast<float>(y);
                dx = a == 1 ? -sparkSpeed() : sparkSpeed();
                dy = b == 1 ? -sparkSpeed() : sparkSpeed();
                break;
            case 3:
                p.x = static_cast<float>(x + 2);
                p.y = static_cast<float>(y);
                dx = sparkSpeed();
                dy = b == 1 ? -sparkSpeed() : sparkSpeed();
                break;
            default:
                p.x = static_cast<float>(x);
                p.y = static_cast<float>(y + 2);
                dx = a == 1 ? -sparkSpeed() : sparkSpeed();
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
            it = particles_.erase_after(previous);
            --count_;
        } else {
            previous = it++;
        }
    }
}

}  // namespace zindara
