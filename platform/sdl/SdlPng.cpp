// SPDX-License-Identifier: GPL-3.0-or-later
#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "platform/PngCodec.h"

namespace zindara {

// Converts between PNG data and tightly packed 24-bit RGB images, going through SDL surfaces in
// both directions. Rows are copied one at a time because a surface may pad its rows and the image
// does not. Failures come back as an empty optional or false, with the surfaces freed.
std::optional<RgbImage> decodePng(std::span<const std::uint8_t> png) {
    if (png.empty()) {
        return std::nullopt;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
    if (rw == nullptr) {
        return std::nullopt;
    }
    // The 1 hands rw over: SDL_image closes it even when decoding fails.
    SDL_Surface* decoded = IMG_LoadTyped_RW(rw, 1, "PNG");
    if (decoded == nullptr) {
        return std::nullopt;
    }
    // Through 24-bit RGB, so the picture code packs 565 itself and the key colours land exactly
    // on 0xF81F and 0xF800 whatever the decoder's own 565 conversion would round to.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(decoded);
    if (rgb == nullptr) {
        return std::nullopt;
    }
    // Stays empty when the lock fails, so the caller sees a failure and not a blank picture.
    std::optional<RgbImage> image;
    if (SDL_LockSurface(rgb) == 0) {
        image.emplace();
        image->width = rgb->w;
        image->height = rgb->h;
        const auto rowBytes = static_cast<std::size_t>(rgb->w) * 3;
        image->rgb.resize(rowBytes * static_cast<std::size_t>(rgb->h));
        // A 5 pixel row takes 15 bytes here but 16 in a surface padded to four.
        for (int y = 0; y < rgb->h; ++y) {
            std::memcpy(image->rgb.data() + rowBytes * static_cast<std::size_t>(y),
                        static_cast<const std::uint8_t*>(rgb->pixels) + y * rgb->pitch, rowBytes);
        }
        SDL_UnlockSurface(rgb);
    }
    SDL_FreeSurface(rgb);
    return image;
}

// The image must hold width * height * 3 bytes; the copy does not check it.
bool writePng(const RgbImage& image, const char* path) {
    SDL_Surface* out =
        SDL_CreateRGBSurfaceWithFormat(0, image.width, image.height, 24, SDL_PIXELFORMAT_RGB24);
    if (out == nullptr) {
        return false;
    }
    const auto rowBytes = static_cast<std::size_t>(image.width) * 3;
    for (int y = 0; y < image.height; ++y) {
        std::memcpy(static_cast<std::uint8_t*>(out->pixels) + y * out->pitch,
                    image.rgb.data() + rowBytes * static_cast<std::size_t>(y), rowBytes);
    }
    const bool ok = IMG_SavePNG(out, path) == 0;
    SDL_FreeSurface(out);
    return ok;
}

}  // namespace zindara
