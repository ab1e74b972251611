// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "platform/sdl/WindowImage.h"

namespace zindara {

// The window's picture in memory shared with a local X server. A part is put on the window with
// one request and no wait for an answer: the server tells when it has read the image, and the
// next frame only checks that it has before drawing into it again. (SDL's window surface waits
// for the server after every update, a wake-up of the game's thread on most frames.) Null where
// the window is not on a local X server or the server refuses to share memory.
std::unique_ptr<WindowImage> createX11SharedImage(SDL_Window* window);

}  // namespace zindara
