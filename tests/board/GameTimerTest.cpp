// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <climits>

#include "board/GameTimer.h"
#include "platform/headless/HeadlessHost.h"

namespace zindara {
namespace {

// Saved games hand the timer whatever the file says; it keeps every value inside its range.
TEST(GameTimer, KeepsDamagedTimesInsideItsRange) {
    MemoryDisplay display;
    Rasterizer& r = display.lock();
    const struct {
        std::int32_t allowance, elapsed, wantMax, wantElapsed;
    } cases[] = {
        {3000, 125, 3000, 125},  // what a snapshot holds comes back exactly
        {3000, 3000, 3000, 3000},
        {3000, -1, 3000, 0},
        {3000, INT_MIN, 3000, 0},
        {3000, INT_MAX, 3000, 3000},
        {INT_MAX, 5, GameTimer::kMaxAllowance, 5},
        {INT_MIN, 5, 0, 0},
    };
    for (const auto& c : cases) {
        GameTimer timer(r, true, -1, 81, 254, 17, c.allowance, kMagenta);
        timer.setElapsed(c.elapsed);
        EXPECT_EQ(timer.timerMax(), c.wantMax) << c.allowance << " " << c.elapsed;
        EXPECT_EQ(timer.rawElapsed(), c.wantElapsed) << c.allowance << " " << c.elapsed;
        timer.running = 1;
        timer.updateTimer(r);
        timer.addTime(INT_MAX);
        EXPECT_LE(timer.timerMax(), GameTimer::kMaxAllowance);
        EXPECT_GE(timer.rawElapsed(), 0);
    }
}

}  // namespace
}  // namespace zindara
