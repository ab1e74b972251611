// SPDX-License-Identifier: GPL-3.0-or-later
// Our rasterizer against the libraries one would use instead, on the same pixels: SDL2's
// SDL_BlitSurface and SDL_BlitScaled on RGB565 surfaces wrapping our own buffers, and pixman's
// OVER composite of a solid colour onto r5g6b5. Each case is a pair "CASE/ours", "CASE/PEER";
// the program prints the ratios after the run.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <memory>
#include <random>
#include <vector>

#include "platform/Pixel.h"
#include "platform/Rasterizer.h"
#include "platform/Surface.h"

namespace zindara {
namespace {

constexpr Pixel kKey = kMagenta;

// A picture like the game's: shapes on a magenta ground, a little texture inside them.
std::unique_ptr<Surface> keyedPicture(int w, int h, unsigned seed) {
    auto s = std::make_unique<Surface>(w, h);
    std::mt19937 rng(seed);
    const int cell = 28;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // A round item in every 28 x 28 cell; the corners stay transparent.
            const int cx = x % cell - cell / 2;
            const int cy = y % cell - cell / 2;
            const bool inside = cx * cx + cy * cy < (cell / 2 - 1) * (cell / 2 - 1);
            s->setPixel(x, y,
                        inside ? static_cast<Pixel>(rgb565(120 + x % 100, 60 + y % 150,
                                                           static_cast<int>(rng() % 256)) |
                                                    0x0001)
                               : kKey);
        }
    }
    s->setColorKey(kKey);
    return s;
}

std::unique_ptr<Surface> plainPicture(int w, int h) {
    auto s = std::make_unique<Surface>(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            s->setPixel(x, y, rgb565(x * 255 / w, y * 255 / h, (x ^ y) & 0xFF));
        }
    }
    return s;
}

// An SDL surface over our own pixels, so both sides draw on the very same memory.
SDL_Surface* wrap(Surface& s) {
    return SDL_CreateRGBSurfaceWithFormatFrom(s.data(), s.width(), s.height(), 16,
                                              s.width() * static_cast<int>(sizeof(Pixel)),
                                              SDL_PIXELFORMAT_RGB565);
}

struct Screen {
    Surface back{240, 320};
    Rasterizer raster{back};
    SDL_Surface* sdl = wrap(back);
    Screen() { back.fill(rgb565(20, 40, 80)); }
    ~Screen() { SDL_FreeSurface(sdl); }
};

// The board's 8 x 8 cells of 28 pixels at (9, 10).
template <typename Draw>
void forEachCell(Draw draw) {
    for (int col = 0; col < 8; ++col) {
        for (int row = 0; row < 8; ++row) {
            draw(9 + col * 28, 10 + row * 28, col * 8 + row);
        }
    }
}

// --- Colour-keyed blit, full screen ---

void keyedFullOurs(benchmark::State& state) {
    Screen screen;
    auto picture = keyedPicture(240, 320, 1);
    for (auto _ : state) {
        screen.raster.blit(0, 0, *picture);
        benchmark::DoNotOptimize(screen.back.data());
    }
}

// keyFlags SDL_TRUE for the plain key; with SDL_RLEACCEL SDL's run-length encoded key: faster
// blits, paid for by a re-encoding whenever the picture's pixels change (the game composes some
// of its pictures at run time).
void keyedFullSdl(benchmark::State& state, Uint32 keyFlags) {
    Screen screen;
    auto picture = keyedPicture(240, 320, 1);
    SDL_Surface* src = wrap(*picture);
    SDL_SetColorKey(src, keyFlags, kKey);
    for (auto _ : state) {
        SDL_Rect to{0, 0, 0, 0};
        SDL_BlitSurface(src, nullptr, screen.sdl, &to);
        benchmark::DoNotOptimize(screen.back.data());
    }
    SDL_FreeSurface(src);
}

// --- Colour-keyed 28 x 28 sprites: a board of 64 items from a strip of 7 ---

void keyedSpritesOurs(benchmark::State& state) {
    Screen screen;
    auto strip = keyedPicture(28, 28 * 7, 2);
    for (auto _ : state) {
        forEachCell([&](int x, int y, int i) {
            const int kind = i % 7;
            const Rect src{0, kind * 28, 28, kind * 28 + 28};
            screen.raster.blit(x, y, *strip, &src);
        });
        benchmark::DoNotOptimize(screen.back.data());
    }
}

void keyedSpritesSdl(benchmark::State& state) {
    Screen screen;
    auto strip = keyedPicture(28, 28 * 7, 2);
    SDL_Surface* src = wrap(*strip);
    SDL_SetColorKey(src, SDL_TRUE, kKey);
    for (auto _ : state) {
        forEachCell([&](int x, int y, int i) {
            const int kind = i % 7;
            SDL_Rect from{0, kind * 28, 28, 28};
            SDL_Rect to{x, y, 0, 0};
            SDL_BlitSurface(src, &from, screen.sdl, &to);
        });
        benchmark::DoNotOptimize(screen.back.data());
    }
    SDL_FreeSurface(src);
}

// --- Stretched blits ---

// A 120 x 160 picture doubled onto the whole screen.
void stretchFullOurs(benchmark::State& state) {
    Screen screen;
    auto picture = plainPicture(120, 160);
    for (auto _ : state) {
        screen.raster.blitStretched(Rect{0, 0, 240, 320}, *picture);
        benchmark::DoNotOptimize(screen.back.data());
    }
}

void stretchFullSdl(benchmark::State& state) {
    Screen screen;
    auto picture = plainPicture(120, 160);
    SDL_Surface* src = wrap(*picture);
    for (auto _ : state) {
        SDL_Rect to{0, 0, 240, 320};
        SDL_BlitScaled(src, nullptr, screen.sdl, &to);
        benchmark::DoNotOptimize(screen.back.data());
    }
    SDL_FreeSurface(src);
}

// Keyed items grown from 28 to 38 pixels, as exploding and swapped items are drawn.
void stretchSpritesOurs(benchmark::State& state) {
    Screen screen;
    auto strip = keyedPicture(28, 28 * 7, 3);
    for (auto _ : state) {
        forEachCell([&](int x, int y, int i) {
            const int kind = i % 7;
            const Rect src{0, kind * 28, 28, kind * 28 + 28};
            screen.raster.blitStretched(Rect{x - 5, y - 5, x + 33, y + 33}, *strip, &src);
        });
        benchmark::DoNotOptimize(screen.back.data());
    }
}

void stretchSpritesSdl(benchmark::State& state) {
    Screen screen;
    auto strip = keyedPicture(28, 28 * 7, 3);
    SDL_Surface* src = wrap(*strip);
    SDL_SetColorKey(src, SDL_TRUE, kKey);
    for (auto _ : state) {
        forEachCell([&](int x, int y, int i) {
            const int kind = i % 7;
            SDL_Rect from{0, kind * 28, 28, 28};
            SDL_Rect to{x - 5, y - 5, 38, 38};
            SDL_BlitScaled(src, &from, screen.sdl, &to);
        });
        benchmark::DoNotOptimize(screen.back.data());
    }
    SDL_FreeSurface(src);
}

// --- Fill at blending level 128 ---

constexpr int kLevel = 128;
constexpr int kFillRed = 200;
constexpr int kFillGreen = 150;
constexpr int kFillBlue = 40;

void fillOurs(benchmark::State& state, Rect area) {
    Screen screen;
    screen.raster.setBlending(kLevel);
    const Pixel colour = rgb565(kFillRed, kFillGreen, kFillBlue);
    for (auto _ : state) {
        screen.raster.fillRect(area, colour);
        benchmark::DoNotOptimize(screen.back.data());
    }
}

void fillPixman(benchmark::State& state, Rect area) {
    Screen screen;
    pixman_image_t* dest = pixman_image_create_bits(PIXMAN_r5g6b5, 240, 320,
                                                    reinterpret_cast<uint32_t*>(screen.back.data()),
                                                    240 * static_cast<int>(sizeof(Pixel)));
    // pixman's colours are premultiplied, 16 bits a channel.
    auto channel = [](int c) { return static_cast<uint16_t>(c * kLevel / 255 * 257); };
    const pixman_color_t colour{channel(kFillRed), channel(kFillGreen), channel(kFillBlue),
                                static_cast<uint16_t>(kLevel * 257)};
    pixman_image_t* solid = pixman_image_create_solid_fill(&colour);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, solid, nullptr, dest, 0, 0, 0, 0, area.left,
                                 area.top, area.width(), area.height());
        benchmark::DoNotOptimize(screen.back.data());
    }
    pixman_image_unref(solid);
    pixman_image_unref(dest);
}

void fillFullOurs(benchmark::State& state) {
    fillOurs(state, Rect{0, 0, 240, 320});
}
void fillFullPixman(benchmark::State& state) {
    fillPixman(state, Rect{0, 0, 240, 320});
}
// The dimmed band behind a dialog.
void fillPanelOurs(benchmark::State& state) {
    fillOurs(state, Rect{20, 120, 220, 200});
}
void fillPanelPixman(benchmark::State& state) {
    fillPixman(state, Rect{20, 120, 220, 200});
}

[[maybe_unused]] const int registered = [] {
    const auto us = benchmark::kMicrosecond;
    benchmark::RegisterBenchmark("keyed blit 240x320/ours", keyedFullOurs)->Unit(us);
    benchmark::RegisterBenchmark("keyed blit 240x320/SDL_BlitSurface", keyedFullSdl, SDL_TRUE)
        ->Unit(us);
    benchmark::RegisterBenchmark("keyed blit 240x320/SDL_BlitSurface RLE", keyedFullSdl,
                                 SDL_TRUE | SDL_RLEACCEL)
        ->Unit(us);
    benchmark::RegisterBenchmark("keyed blit 28x28 sprites x64/ours", keyedSpritesOurs)->Unit(us);
    benchmark::RegisterBenchmark("keyed blit 28x28 sprites x64/SDL_BlitSurface", keyedSpritesSdl)
        ->Unit(us);
    benchmark::RegisterBenchmark("stretched blit 120x160 to 240x320/ours", stretchFullOurs)
        ->Unit(us);
    benchmark::RegisterBenchmark("stretched blit 120x160 to 240x320/SDL_BlitScaled", stretchFullSdl)
        ->Unit(us);
    benchmark::RegisterBenchmark("stretched keyed 28 to 38 sprites x64/ours", stretchSpritesOurs)
        ->Unit(us);
    benchmark::RegisterBenchmark("stretched keyed 28 to 38 sprites x64/SDL_BlitScaled",
                                 stretchSpritesSdl)
        ->Unit(us);
    benchmark::RegisterBenchmark("fill level 128 240x320/ours", fillFullOurs)->Unit(us);
    benchmark::RegisterBenchmark("fill level 128 240x320/pixman OVER", fillFullPixman)->Unit(us);
    benchmark::RegisterBenchmark("fill level 128 200x80/ours", fillPanelOurs)->Unit(us);
    benchmark::RegisterBenchmark("fill level 128 200x80/pixman OVER", fillPanelPixman)->Unit(us);
    return 0;
}();

}  // namespace
}  // namespace zindara
