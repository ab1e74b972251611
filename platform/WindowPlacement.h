// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace zindara {

// The window's size when not fullscreen, in the desktop's units, and whether it was fullscreen:
// what the frame opens with and what it leaves behind to be remembered. A size of 0 means none
// is known.
struct WindowPlacement {
    int width = 0;
    int height = 0;
    bool fullscreen = false;
    bool operator==(const WindowPlacement&) const = default;
};

// The largest whole multiple of the 240 x 320 screen that fits the usable display area, at
// least 2.
int openingScale(int usableWidth, int usableHeight);

// The placement to open with: the remembered one when its size is at least the smallest window
// and fits the usable area, else the opening scale's; fullscreen as remembered.
WindowPlacement openingPlacement(const WindowPlacement& remembered, int usableWidth,
                                 int usableHeight);

}  // namespace zindara
