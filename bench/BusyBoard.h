// SPDX-License-Identifier: GPL-3.0-or-later
// A busy board (a cascade falling, items exploding, a selection glowing) on the headless backend,
// shared by the native benchmark and the WebAssembly frame timer, so both draw the same frame.
#pragma once

#include <memory>

#include "board/Cell.h"
#include "board/GameGrid.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "platform/Surface.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/RecordingSoundKit.h"

namespace zindara::bench {

inline std::unique_ptr<Surface> patterned(int w, int h, Pixel seed) {
    auto s = std::make_unique<Surface>(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            s->setPixel(x, y, static_cast<Pixel>(seed + x * 31 + y * 7));
        }
    }
    return s;
}

// The board's own pictures when present; patterned stand-ins where one is missing, so that
// every step of the frame has something to draw.
inline void ensurePictures(GameGrid& g) {
    if (!g.itemStrip) {
        g.itemStrip = patterned(28, 28 * 7, 0x1234);
        g.itemStrip->setColorKey(0xF81F);
    }
    if (!g.bonusPicture) {
        g.bonusPicture = patterned(224, 84, 0x4321);
        g.bonusPicture->setColorKey(0xF81F);
    }
    if (!g.markerPicture) {
        g.markerPicture = patterned(112, 28, 0x0F0F);
        g.markerPicture->setColorKey(0xF81F);
    }
    if (!g.backgroundPicture) {
        g.backgroundPicture = patterned(240, 320, 0x2222);
    }
}

// Columns 0..2 fall in a cascade, column 5 explodes (bursting every 13 frames), cell (6,6) is
// selected; the items form no run, so the frame repeats the same work.
inline void makeBusy(GameGrid& g, int frame) {
    for (int c = 0; c < 8; ++c) {
        for (int r = 0; r < 8; ++r) {
            Cell& cell = *g.cells[c][r];
            cell.item = static_cast<std::int8_t>((c + 3 * r) % 7);
            cell.isBonus = 0;
            cell.x = static_cast<std::int16_t>(9 + 28 * c);
            cell.y = static_cast<std::int16_t>(10 + 28 * r - (c < 3 ? 40 + 20 * c : 0));
            cell.falling = c < 3 ? 1 : 0;
            cell.swapState = 0;
            cell.partner = nullptr;
            cell.selected = c == 6 && r == 6 ? 1 : 0;
            cell.explodeStep = c == 5 && r >= 2 && r <= 4 ? 1 + frame % 13 : 0;
            cell.visible = 1;
            cell.shuffleDelay = 0;
        }
    }
    g.cells[7][0]->isBonus = 1;
    g.cells[7][0]->item = 0;
    g.fadeInAlpha = 0;
    g.startPending = 0;
    g.shuffling = 0;
}

struct BusyBoard {
    BusyBoard() {
        setRandomClock(&clock);
        gameSrand(4711);
        GridParams params;
        params.difficulty = LevelParams{60, 3000, 50, 0, 1};
        grid = GRIDINIT(display.lock(), sounds, params, nullptr);
        ensurePictures(*grid);
    }
    ~BusyBoard() {
        grid.reset();
        setRandomClock(nullptr);
    }
    VirtualClock clock{0};
    RecordingSoundKit sounds;
    MemoryDisplay display;
    std::unique_ptr<GameGrid> grid;
};

}  // namespace zindara::bench
