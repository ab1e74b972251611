// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PngCodec.h"
#include "platform/web/StbPng.h"

namespace zindara {

std::optional<RgbImage> decodePng(std::span<const std::uint8_t> png) {
    return decodePngWithStb(png);
}

// The page reads its frames from memory; it writes no picture files.
bool writePng(const RgbImage&, const char*) {
    return false;
}

}  // namespace zindara
