// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/ResourceTable.h"

namespace zindara {

std::unique_ptr<Surface> decodePicture(std::span<const std::uint8_t> png) {
    if (png.empty()) {
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
    if (rw == nullptr) {
        return nullptr;
    }
    SDL_Surface* decoded = IMG_LoadTyped_RW(rw, 1, "PNG");
    if (decoded == nullptr) {
        return nullptr;
    }
    // Convert through 24-bit RGB and pack ourselves, so that the key colours land exactly on
    // 0xF81F and 0xF800 whatever the decoder's own 565 conversion would round to.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(decoded);
    if (rgb == nullptr) {
        return nullptr;
    }
    auto surface = std::make_unique<Surface>(rgb->w, rgb->h);
    if (SDL_LockSurface(rgb) == 0) {
        for (int y = 0; y < rgb->h; ++y) {
            const auto* src = static_cast<const std::uint8_t*>(rgb->pixels) + y * rgb->pitch;
            Pixel* dst = surface->row(y);
            for (int x = 0; x < rgb->w; ++x) {
                dst[x] = rgb565(src[3 * x], src[3 * x + 1], src[3 * x + 2]);
            }
        }
        SDL_UnlockSurface(rgb);
    } else {
        surface.reset();
    }
    SDL_FreeSurface(rgb);
    return surface;
}

std::unique_ptr<Surface> loadPicture(int id) {
    const auto bytes = findResource(ResourceType::Bitmap, id);
    if (!bytes) {
        return nullptr;
    }
    return decodePicture(*bytes);
}

std::unique_ptr<Surface> loadKeyedPicture(int id, Pixel key) {
    auto picture = loadPicture(id);
    if (picture) {
        picture->setColorKey(key);
    }
    return picture;
}

bool savePng(const Surface& surface, const char* path) {
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, surface.width(), surface.height(), 24,
                                                      SDL_PIXELFORMAT_RGB24);
    if (out == nullptr) {
        return false;
    }
    for (int y = 0; y < surface.height(); ++y) {
        auto* dst = static_cast<std::uint8_t*>(out->pixels) + y * out->pitch;
        const Pixel* src = surface.row(y);
        for (int x = 0; x < surface.width(); ++x) {
            const Pixel p = src[x];
            // Replicate the high bits into the low ones so white stays 255.
            const int r = (p >> 11) & 0x1F;
            const int g = (p >> 5) & 0x3F;
            const int b = p & 0x1F;
            dst[3 * x] = static_cast<std::uint8_t>((r << 3) | (r >> 2));
            dst[3 * x + 1] = static_cast<std::uint8_t>((g << 2) | (g >> 4));
            dst[3 * x + 2] = static_cast<std::uint8_t>((b << 3) | (b >> 2));
        }
    }
    const bool ok = IMG_SavePNG(out, path) == 0;
    SDL_FreeSurface(out);
    return ok;
}

}  // namespace zindara
