// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The smallest lossless PNG of a picture that a few cheap tries find: a palette of 1, 2, 4 or
// 8 bits where the picture has at most 256 colours, grey where every pixel is, else truecolour
// (with alpha only where a pixel is not opaque); each with the best of the row filters and of a
// few zlib settings. Any decoder gets exactly the given pixels back. The bytes depend only on
// the pixels (and zlib), so a redraw gives the same file.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pictures {

// `pixels` holds `channels` bytes a pixel (3: RGB, 4: RGBA, not premultiplied), rows without
// padding.
std::vector<std::uint8_t> smallestPng(int width, int height, int channels,
                                      std::span<const std::uint8_t> pixels);

// Writes smallestPng to `path`; false (and a message) when the file cannot be written.
bool writeSmallestPng(const std::string& path, int width, int height, int channels,
                      std::span<const std::uint8_t> pixels);

// From then on writeSmallestPng also writes the given RGB pixels as a binary PPM beside each
// file (ID.png, ID.ppm), so a test can hold the game's decoder to them.
void writePixelCopies();

}  // namespace pictures
