// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/PngCodec.h"

namespace zindara {

// PNG decoding by stb_image (shipped with emscripten), for platforms without SDL_image. The
// same contract as decodePng; a native test holds it against SDL_image for every picture.
std::optional<RgbImage> decodePngWithStb(std::span<const std::uint8_t> png);

}  // namespace zindara
