// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Surface.h"

#include <algorithm>

namespace zindara {

Surface::Surface(int width, int height)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      pixels_(static_cast<std::size_t>(width_) * height_, 0) {}

Surface::Surface(int width, int height, std::function<void(Surface&)> make)
    : width_(std::max(0, width)), height_(std::max(0, height)), make_(std::move(make)) {}

void Surface::make() const {
    // Taken first, so the maker's own pixel accesses find the pixels there.
    const std::function<void(Surface&)> maker = std::move(make_);
    make_ = nullptr;
    pixels_.assign(static_cast<std::size_t>(width_) * height_, 0);
    maker(const_cast<Surface&>(*this));
}

Pixel Surface::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return 0;
    }
    return row(y)[x];
}

void Surface::setPixel(int x, int y, Pixel p) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    row(y)[x] = p;
}

void Surface::fill(Pixel p) {
    make_ = nullptr;  // every pixel is overwritten anyway
    pixels_.assign(static_cast<std::size_t>(width_) * height_, p);
}

}  // namespace zindara
