// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/headless/HeadlessHost.h"

namespace zindara {

// Keeps the game's picture in memory, copying the finished back buffer aside at each present, and
// passes shutdown on to the game once.
MemoryDisplay::MemoryDisplay()
    : backBuffer_(kScreenWidth, kScreenHeight),
      presented_(kScreenWidth, kScreenHeight),
      rasterizer_(backBuffer_) {
    rasterizer_.keepFrames(true);
}

Rasterizer& MemoryDisplay::lock() {
    // Each lock starts drawing on the back buffer again, whatever target was set before.
    rasterizer_.setRenderTarget(nullptr);
    return rasterizer_;
}

void MemoryDisplay::present() {
    // Waiting drawing must be done before the copy.
    rasterizer_.finishFrame();
    presented_ = backBuffer_;
    ++presentCount_;
}

HeadlessHost::HeadlessHost(SoundKit& soundKit, ScreenMetrics metrics, std::uint32_t clockStart)
    : soundKit_(soundKit), metrics_(metrics), clock_(clockStart) {}

void HeadlessHost::shutdown() {
    if (shutDown_) {
        return;
    }
    // Set before the callback, so a shutdown call from inside it returns at once.
    shutDown_ = true;
    if (game_ != nullptr) {
        game_->onShutdown();
    }
}

}  // namespace zindara
