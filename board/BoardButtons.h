// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "platform/Rasterizer.h"
#include "platform/Surface.h"

namespace zindara {

// A picture button of the bottom panel: the speaker (sound on and off) and the back button.
struct BoardButton {
    std::unique_ptr<Surface> picture;
    int x = 0;
    int y = 0;
    int frameWidth = 0;
    int inset = 0;  // a pressed button is drawn this much smaller on each side
    int frame = 1;
    int lastFrame = 4;
    int frameDelay = 2;
    int delayCounter = 1;

    // Inside one frame of the picture, edges excluded; a button without its picture is absent.
    bool hit(int tapX, int tapY) const;
    // The frame, stretched into the button's place less the press inset.
    void draw(Rasterizer& rasterizer, int frameIndex) const;
};

}  // namespace zindara
