// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web/StbPng.h"

#include <climits>
#include <cstring>

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace zindara {

// Turns PNG bytes in memory into tightly packed RGB through stb_image, answering nullopt for input
// that fails the length or signature check or that the decoder rejects.
std::optional<RgbImage> decodePngWithStb(std::span<const std::uint8_t> png) {
    // stb_image takes the length as an int, so a larger span would not survive the cast below.
    if (png.empty() || png.size() > static_cast<std::size_t>(INT_MAX)) {
        return std::nullopt;
    }
    // SDL_image would take any format by its bytes; only PNG is a picture here.
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png.size() < sizeof kSignature || std::memcmp(png.data(), kSignature, sizeof kSignature)) {
        return std::nullopt;
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    // The final 3 forces three channels: grey is expanded and alpha dropped, whatever count
    // `channels` reports.
    stbi_uc* pixels = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &width,
                                            &height, &channels, 3);
    if (pixels == nullptr) {
        return std::nullopt;
    }
    RgbImage image;
    image.width = width;
    image.height = height;
    // The width is widened first so the product is not computed in int; a 2 x 2 picture copies 12
    // bytes.
    image.rgb.assign(pixels, pixels + static_cast<std::size_t>(width) * height * 3);
    stbi_image_free(pixels);
    return image;
}

}  // namespace zindara
