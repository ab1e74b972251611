#include "platform/Rasterizer.h"

#include <algorithm>
#include <cstring>

namespace zindara {

namespace {

constexpr std::uint32_t kSpreadMask = 0x07E0F81Fu;

// Green moves 16 bits up so that red, green and blue have room to grow without overlapping.
inline std::uint32_t spread(Pixel p) { return (p | (static_cast<std::uint32_t>(p) << 16)) & kSpreadMask; }
inline Pixel fold(std::uint32_t w) {
    w &= kSpreadMask;
    return static_cast<Pixel>(w | (w >> 16));
}

// Blending weight in 32ths: the spread word has five spare bits per field.
inline std::uint32_t weight32(int level) { return static_cast<std::uint32_t>((level * 32 + 127) / 255); }

inline Pixel blendWeighted(Pixel src, Pixel dst, std::uint32_t a32) {
    const std::uint32_t s = spread(src);
    const std::uint32_t d = spread(dst);
    return fold((s * a32 + d * (32 - a32)) >> 5);
}

}  // namespace

Rasterizer::Rasterizer(Surface& backBuffer)
    : backBuffer_(backBuffer), target_(&backBuffer), clip_(backBuffer.bounds()) {}

void Rasterizer::setRenderTarget(Surface* target) {
    target_ = target != nullptr ? target : &backBuffer_;
    clip_ = target_->bounds();
}

void Rasterizer::setBlending(int level) { blending_ = std::clamp(level, 0, 255); }

void Rasterizer::setClip(const Rect& clip) { clip_ = intersect(clip, target_->bounds()); }

Pixel Rasterizer::blend(Pixel src, Pixel dst, int level) {
    if (level >= kOpaque) {
        return src;
    }
    if (level <= 0) {
        return dst;
    }
    return blendWeighted(src, dst, weight32(level));
}

void Rasterizer::blit(int x, int y, const Surface& src, const Rect* srcRect) {
    Rect from = src.bounds();
    if (srcRect != nullptr) {
        // Cut to the picture, keeping the part that lies inside where it would have been drawn.
        const Rect cut = intersect(*srcRect, from);
        x += cut.left - srcRect->left;
        y += cut.top - srcRect->top;
        from = cut;
    }
    if (from.empty() || blending_ <= 0) {
        return;
    }
    const Rect dest = intersect(Rect{x, y, x + from.width(), y + from.height()}, clip_);
    if (dest.empty()) {
        return;
    }
    const int sx0 = from.left + (dest.left - x);
    const int sy0 = from.top + (dest.top - y);
    const int w = dest.width();
    const bool keyed = src.colorKey().has_value();
    const Pixel key = src.colorKey().value_or(0);
    const bool opaque = blending_ >= kOpaque;
    const std::uint32_t a32 = weight32(blending_);

    for (int row = 0; row < dest.height(); ++row) {
        const Pixel* s = src.row(sy0 + row) + sx0;
        Pixel* d = target_->row(dest.top + row) + dest.left;
        if (shader_ == nullptr && opaque) {
            if (!keyed) {
                std::memcpy(d, s, static_cast<std::size_t>(w) * sizeof(Pixel));
                continue;
            }
            for (int i = 0; i < w; ++i) {
                if (s[i] != key) {
                    d[i] = s[i];
                }
            }
            continue;
        }
        for (int i = 0; i < w; ++i) {
            Pixel p = s[i];
            if (keyed && p == key) {
                continue;
            }
            if (shader_ != nullptr) {
                p = shader_->shade(p);
            }
            d[i] = opaque ? p : blendWeighted(p, d[i], a32);
        }
    }
}

void Rasterizer::blitStretched(const Rect& dest, const Surface& src, const Rect* srcRect) {
    const Rect from = srcRect != nullptr ? *srcRect : src.bounds();
    if (dest.empty() || from.empty() || blending_ <= 0) {
        return;
    }
    const Rect to = intersect(dest, clip_);
    if (to.empty()) {
        return;
    }
    const Rect inside = src.bounds();
    const bool keyed = src.colorKey().has_value();
    const Pixel key = src.colorKey().value_or(0);
    const bool opaque = blending_ >= kOpaque;
    const std::uint32_t a32 = weight32(blending_);
    const long long fw = from.width();
    const long long fh = from.height();
    const long long dw = dest.width();
    const long long dh = dest.height();

    for (int y = to.top; y < to.bottom; ++y) {
        const int sy = from.top + static_cast<int>((y - dest.top) * fh / dh);
        if (sy < inside.top || sy >= inside.bottom) {
            continue;  // the part of the source rectangle past the picture draws nothing
        }
        const Pixel* srow = src.row(sy);
        Pixel* d = target_->row(y);
        for (int x = to.left; x < to.right; ++x) {
            const int sx = from.left + static_cast<int>((x - dest.left) * fw / dw);
            if (sx < inside.left || sx >= inside.right) {
                continue;
            }
            Pixel p = srow[sx];
            if (keyed && p == key) {
                continue;
            }
            if (shader_ != nullptr) {
                p = shader_->shade(p);
            }
            d[x] = opaque ? p : blendWeighted(p, d[x], a32);
        }
    }
}

void Rasterizer::fillRect(const Rect& rect, Pixel color) {
    const Rect to = intersect(rect, clip_);
    if (to.empty() || blending_ <= 0) {
        return;
    }
    if (blending_ >= kOpaque) {
        for (int y = to.top; y < to.bottom; ++y) {
            std::fill_n(target_->row(y) + to.left, to.width(), color);
        }
        return;
    }
    // Premultiply the source once; each destination pixel then costs one multiplication.
    const std::uint32_t a32 = weight32(blending_);
    const std::uint32_t s = spread(color) * a32;
    const std::uint32_t inv = 32 - a32;
    for (int y = to.top; y < to.bottom; ++y) {
        Pixel* d = target_->row(y) + to.left;
        for (int i = 0; i < to.width(); ++i) {
            d[i] = fold((s + spread(d[i]) * inv) >> 5);
        }
    }
}

void Rasterizer::plot(int x, int y, Pixel color) {
    if (x < clip_.left || x >= clip_.right || y < clip_.top || y >= clip_.bottom) {
        return;
    }
    Pixel& d = target_->row(y)[x];
    d = blend(color, d, blending_);
}

void Rasterizer::drawCircle(int cx, int cy, int radius, Pixel color) {
    if (radius < 0 || blending_ <= 0) {
        return;
    }
    if (radius == 0) {
        plot(cx, cy, color);
        return;
    }
    // Midpoint circle; each octant point is plotted once so that blended outlines stay even.
    int x = radius;
    int y = 0;
    int err = 1 - radius;
    while (x >= y) {
        const int pts[8][2] = {{cx + x, cy + y}, {cx - x, cy + y}, {cx + x, cy - y}, {cx - x, cy - y},
                               {cx + y, cy + x}, {cx - y, cy + x}, {cx + y, cy - x}, {cx - y, cy - x}};
        for (int i = 0; i < 8; ++i) {
            bool repeated = false;
            for (int j = 0; j < i; ++j) {
                if (pts[j][0] == pts[i][0] && pts[j][1] == pts[i][1]) {
                    repeated = true;
                    break;
                }
            }
            if (!repeated) {
                plot(pts[i][0], pts[i][1], color);
            }
        }
        ++y;
        if (err < 0) {
            err += 2 * y + 1;
        } else {
            --x;
            err += 2 * (y - x) + 1;
        }
    }
}

Pixel Rasterizer::getPixel(int x, int y) const { return target_->pixel(x, y); }

}  // namespace zindara
