// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zindara {

// 8-bit RGB, three bytes a pixel, rows without padding.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// The platform's PNG codec: SDL_image on the desktop, another decoder where SDL is not there.
// Any PNG (palette, grey, alpha, 16-bit) arrives as 8-bit RGB, its alpha dropped; nothing when the
// bytes are no picture.
std::optional<RgbImage> decodePng(std::span<const std::uint8_t> png);

// False when the file cannot be written (or the platform writes no PNG files).
bool writePng(const RgbImage& image, const char* path);

}  // namespace zindara
