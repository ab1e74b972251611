// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <span>

struct SDL_Window;
struct SDL_Surface;
struct SDL_Rect;

namespace zindara {

// The window's picture in memory, as large as its drawable, and the way to put parts of it on
// the screen.
class WindowImage {
  public:
    virtual ~WindowImage() = default;
    // The image at the window's present size, ready to be drawn into; null when none can be had.
    // A resize gives a new one.
    virtual SDL_Surface* surface() = 0;
    // Puts these parts of the image on the window; none: all of it.
    virtual bool show(std::span<const SDL_Rect> parts) = 0;
    virtual const char* name() const = 0;
};

// SDL's own window surface: works on every video driver. On X11 it waits for the server's
// answer after every update.
std::unique_ptr<WindowImage> createSdlWindowImage(SDL_Window* window);

}  // namespace zindara
