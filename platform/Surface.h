// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/Pixel.h"

namespace zindara {

// A 16-bit RGB565 picture or render target. Pixels are stored row by row without padding.
class Surface {
  public:
    Surface(int width, int height);
    // A picture whose pixels `make` writes (onto black) when they are first used: a screen's
    // pictures cost nothing until it draws them.
    Surface(int width, int height, std::function<void(Surface&)> make);

    int width() const { return width_; }
    int height() const { return height_; }
    Rect bounds() const { return Rect{0, 0, width_, height_}; }

    Pixel* data() {
        made();
        return pixels_.data();
    }
    const Pixel* data() const {
        made();
        return pixels_.data();
    }
    Pixel* row(int y) { return data() + static_cast<std::size_t>(y) * width_; }
    const Pixel* row(int y) const { return data() + static_cast<std::size_t>(y) * width_; }

    // Out-of-range reads give 0; out-of-range writes are ignored.
    Pixel pixel(int x, int y) const;
    void setPixel(int x, int y, Pixel p);
    void fill(Pixel p);

    // Pixels equal to the key are skipped by blits.
    void setColorKey(Pixel key) { colorKey_ = key; }
    void clearColorKey() { colorKey_.reset(); }
    std::optional<Pixel> colorKey() const { return colorKey_; }

  private:
    void made() const {
        if (make_) [[unlikely]] {
            make();
        }
    }
    void make() const;

    int width_;
    int height_;
    mutable std::vector<Pixel> pixels_;
    mutable std::function<void(Surface&)> make_;
    std::optional<Pixel> colorKey_;
};

}  // namespace zindara
