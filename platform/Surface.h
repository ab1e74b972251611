// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/Pixel.h"

namespace zindara {

class Surface;

// Told before a watched surface's pixels or colour key change, and before it goes: the
// rasterizer that keeps frames watches the pictures its waiting draws read.
class SurfaceWatch {
  public:
    virtual void surfaceChanging(const Surface& surface) = 0;
    virtual void surfaceGone(const Surface& surface) = 0;

  protected:
    ~SurfaceWatch() = default;
};

// A 16-bit RGB565 picture or render target. Pixels are stored row by row without padding.
class Surface {
  public:
    Surface(int width, int height);
    // A picture whose pixels `make` writes (onto black) when they are first used: a screen's
    // pictures cost nothing until it draws them.
    Surface(int width, int height, std::function<void(Surface&)> make);
    // A copy is a new picture: nobody watches it yet.
    Surface(const Surface& other);
    Surface& operator=(const Surface& other);
    ~Surface();

    int width() const { return width_; }
    int height() const { return height_; }
    Rect bounds() const { return Rect{0, 0, width_, height_}; }

    Pixel* data() {
        changing();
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
    void setColorKey(Pixel key) {
        changing();
        colorKey_ = key;
    }
    void clearColorKey() {
        changing();
        colorKey_.reset();
    }
    std::optional<Pixel> colorKey() const { return colorKey_; }

    // At most one watcher; nullptr ends the watch.
    void watch(SurfaceWatch* watcher) const { watcher_ = watcher; }
    SurfaceWatch* watcher() const { return watcher_; }

  private:
    void changing() {
        if (watcher_ != nullptr) [[unlikely]] {
            watcher_->surfaceChanging(*this);
        }
    }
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
    mutable SurfaceWatch* watcher_ = nullptr;
};

}  // namespace zindara
