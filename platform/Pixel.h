// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace zindara {

// One RGB565 pixel: rrrrrggg gggbbbbb.
using Pixel = std::uint16_t;

constexpr Pixel kMagenta = 0xF81F;  // the colour key of every keyed picture
constexpr Pixel kBlack = 0x0000;
constexpr Pixel kWhite = 0xFFFF;

constexpr Pixel rgb565(int r, int g, int b) {
    return static_cast<Pixel>(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | ((b & 0xFF) >> 3));
}

// A pixel's channels at 8 bits, the high bits replicated into the low ones so white stays 255.
constexpr std::uint8_t red8(Pixel p) {
    const int r = (p >> 11) & 0x1F;
    return static_cast<std::uint8_t>((r << 3) | (r >> 2));
}
constexpr std::uint8_t green8(Pixel p) {
    const int g = (p >> 5) & 0x3F;
    return static_cast<std::uint8_t>((g << 2) | (g >> 4));
}
constexpr std::uint8_t blue8(Pixel p) {
    const int b = p & 0x1F;
    return static_cast<std::uint8_t>((b << 3) | (b >> 2));
}

// Left, top, right, bottom; right and bottom are exclusive.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr int width() const { return right - left; }
    constexpr int height() const { return bottom - top; }
    constexpr bool empty() const { return right <= left || bottom <= top; }
    constexpr bool operator==(const Rect&) const = default;
};

// The smallest rectangle holding both; an empty one adds nothing.
constexpr Rect unite(const Rect& a, const Rect& b) {
    if (a.empty()) {
        return b;
    }
    if (b.empty()) {
        return a;
    }
    return Rect{a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
                a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom};
}

constexpr Rect intersect(const Rect& a, const Rect& b) {
    Rect r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
           a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
    if (r.empty()) {
        return Rect{};
    }
    return r;
}

}  // namespace zindara
