// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "frontend/FrontEnd.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/RecordingSoundKit.h"
#include "settings/SettingsFile.h"

namespace zindara::test {

// Opaque area of every frame of the synthetic button strip, inside its 230 x 40 frame.
constexpr int kStripOpaqueLeft = 10;
constexpr int kStripOpaqueRight = 219;
constexpr int kStripOpaqueTop = 5;
constexpr int kStripOpaqueBottom = 39;

// The colour that fills every row of the synthetic strip: distinct per row, never magenta.
inline Pixel stripRowColour(int row) {
    return rgb565(8 * row, 100, 50);
}

// A 1150 x 640 strip of 16 rows of 40 pixels and 5 frames of 230, each frame opaque only in the
// rectangle above.
std::unique_ptr<Surface> syntheticStrip();

// Plain pictures of the sizes the front end expects, made on demand for the ids asked for;
// every other id is missing, as it is before the artwork lands.
class SyntheticPictures {
  public:
    explicit SyntheticPictures(std::set<int> ids = {}) : ids_(std::move(ids)) {}
    PictureLoader loader() const;
    // The one colour that fills picture `id` (never magenta).
    static Pixel colourOf(int id) {
        return rgb565((id * 37) & 0xF0, (id * 91) & 0xFC, ((id * 53) & 0xF8) | 0x08);
    }

  private:
    std::set<int> ids_;
};

// One front end on a memory display, a recording sound kit and a settings file of its own.
class FrontEndTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The strip (273) is always provided, so that the menu can be operated.
    void build(int returningFromGame, std::set<int> pictureIds = {});
    void frame();
    // Frames until `tick` reads `target` after a frame; fails after `limit` frames.
    void runUntilTick(int target, int limit = 5000);
    void tap(int x, int y);
    void tapButton(int id);
    // A point inside the button's hit rectangle.
    std::pair<int, int> buttonPoint(int id) const;
    bool visible(int id) const;
    // How often the WAVE id was played (successfully or not) since the last clearSounds().
    int plays(int waveId) const;
    void clearSounds() { sound_.clearCalls(); }
    // The channel the last successful play of waveId got, or -1.
    int channelOf(int waveId) const;
    // Reaches the main menu from program start, by the MENU button on the title.
    void reachMenu();

    std::filesystem::path dir_;
    MemoryDisplay display_;
    RecordingSoundKit sound_;
    std::unique_ptr<SettingsFile> settings_;
    std::unique_ptr<FrontEnd> fe_;
    std::uint64_t frame_ = 0;
};

}  // namespace zindara::test
