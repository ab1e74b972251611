// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Surface.h"

#include <algorithm>

namespace zindara {

// Negative sizes become 0, giving an empty picture. The cast makes the product a size_t, so large
// sizes do not overflow an int.
Surface::Surface(int width, int height)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      pixels_(static_cast<std::size_t>(width_) * height_, 0) {}

Surface::Surface(int width, int height, std::function<void(Surface&)> make)
    : width_(std::max(0, width)), height_(std::max(0, height)), make_(std::move(make)) {}

Surface::Surface(const Surface& other)
    : width_(other.width_),
      height_(other.height_),
      pixels_(other.pixels_),
      make_(other.make_),
      colorKey_(other.colorKey_) {}

Surface& Surface::operator=(const Surface& other) {
    if (this != &other) {
        // Comes first, so the watcher can still read the old pixels. The watcher itself is not
        // copied: this surface keeps its own.
        changing();
        width_ = other.width_;
        height_ = other.height_;
        pixels_ = other.pixels_;
        make_ = other.make_;
        colorKey_ = other.colorKey_;
    }
    return *this;
}

Surface::~Surface() {
    if (watcher_ != nullptr) {
        watcher_->surfaceGone(*this);
    }
}

void Surface::make() const {
    // Taken first, so the maker's own pixel accesses find the pixels there.
    const std::function<void(Surface&)> maker = std::move(make_);
    // A moved-from function need not be empty, and a leftover one would make made() run make
    // again.
    make_ = nullptr;
    pixels_.assign(static_cast<std::size_t>(width_) * height_, 0);
    // Making is not changing: the picture has always shown these pixels.
    SurfaceWatch* const watcher = watcher_;
    // The maker writes through data(), which would otherwise report a change to the watcher.
    watcher_ = nullptr;
    maker(const_cast<Surface&>(*this));
    watcher_ = watcher;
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
    // row() reports the change and makes pending pixels first, so a single write keeps the rest of
    // the picture.
    row(y)[x] = p;
}

void Surface::fill(Pixel p) {
    changing();
    make_ = nullptr;  // every pixel is overwritten anyway
    pixels_.assign(static_cast<std::size_t>(width_) * height_, p);
}

}  // namespace zindara
