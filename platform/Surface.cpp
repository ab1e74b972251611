// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Surface.h"

#include <algorithm>

namespace zindara {

Surface::Surface(int width, int height)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      pixels_(static_cast<std::size_t>(width_) * height_, 0) {}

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
    std::fill(pixels_.begin(), pixels_.end(), p);
}

}  // namespace zindara
