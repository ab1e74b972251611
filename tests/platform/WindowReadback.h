// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "platform/Pixel.h"

struct SDL_Window;

namespace zindara {

// What the X server shows in the window at a point (after every request sent before), or
// nothing when the window is not on X or the point is outside it.
std::optional<Pixel> shownByX(SDL_Window* window, int x, int y);

}  // namespace zindara
