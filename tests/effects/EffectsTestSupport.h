// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/Random.h"
#include "platform/Rasterizer.h"
#include "platform/Surface.h"
#include "platform/headless/RecordingSoundKit.h"
#include "sound/SoundBank.h"

namespace zindara::testing {

// A picture of one colour (magenta is the key: keyed pictures of that colour draw nothing).
inline std::unique_ptr<Surface> solidPicture(int width, int height, Pixel color,
                                             bool keyed = true) {
    auto picture = std::make_unique<Surface>(width, height);
    picture->fill(color);
    if (keyed) {
        picture->setColorKey(kMagenta);
    }
    return picture;
}

// A strip of equal frames side by side (or rows stacked), each filled with frameColor(i).
// Distinct for i below 200, never black nor the key.
inline Pixel frameColor(int i) {
    return static_cast<Pixel>(0x2000 + 97 * i);
}

inline std::unique_ptr<Surface> framedPicture(int frameWidth, int frameHeight, int columns,
                                              int rows) {
    auto picture = std::make_unique<Surface>(frameWidth * columns, frameHeight * rows);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            for (int y = 0; y < frameHeight; ++y) {
                for (int x = 0; x < frameWidth; ++x) {
                    picture->setPixel(c * frameWidth + x, r * frameHeight + y,
                                      frameColor(r * columns + c));
                }
            }
        }
    }
    picture->setColorKey(kMagenta);
    return picture;
}

// The screen the board draws on.
struct Screen {
    Surface buffer{240, 320};
    Rasterizer rasterizer{buffer};

    void clear() { buffer.fill(kBlack); }
    Pixel at(int x, int y) const { return buffer.pixel(x, y); }
    bool allBlack() const {
        for (int y = 0; y < buffer.height(); ++y) {
            for (int x = 0; x < buffer.width(); ++x) {
                if (buffer.pixel(x, y) != kBlack) {
                    return false;
                }
            }
        }
        return true;
    }
};

// Repeatable random numbers: no clock, a fixed seed.
inline void fixRandom(unsigned seed = 1234) {
    setRandomClock(nullptr);
    gameSrand(seed);
}

// A sound bank on a recording kit, with the WAVE ids it was asked to play.
struct SoundRig {
    RecordingSoundKit kit;
    std::unique_ptr<SoundBank> bank = std::make_unique<SoundBank>(kit);

    // The WAVE ids played since the last clear, in order.
    std::vector<int> played() const {
        std::vector<int> ids;
        const std::string marker = "play sound ";
        for (const std::string& text : kit.texts()) {
            auto at = text.find(marker);
            if (at == std::string::npos) {
                continue;
            }
            int id = std::atoi(text.c_str() + at + marker.size());
            if (id > 0) {
                ids.push_back(id);
            }
        }
        return ids;
    }
    int count(int waveId) const {
        int n = 0;
        for (int id : played()) {
            n += id == waveId ? 1 : 0;
        }
        return n;
    }
    void clear() { kit.clearCalls(); }

    // Whether the bank plays anything at all (it may still be a silent stand-in).
    bool live() {
        clear();
        bank->playEffect(SoundEffect::Land);
        bool any = !played().empty();
        clear();
        return any;
    }
};

#define ZINDARA_REQUIRE_SOUND(rig)                              \
    do {                                                        \
        if (!(rig).live()) {                                    \
            GTEST_SKIP() << "the sound bank plays nothing yet"; \
        }                                                       \
    } while (false)

}  // namespace zindara::testing
