// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/WindowImage.h"

#include <SDL.h>

namespace zindara {

namespace {

class SdlWindowImage final : public WindowImage {
  public:
    explicit SdlWindowImage(SDL_Window* window) : window_(window) {}

    SDL_Surface* surface() override { return SDL_GetWindowSurface(window_); }

    bool show(std::span<const SDL_Rect> parts) override {
        if (parts.empty()) {
            return SDL_UpdateWindowSurface(window_) == 0;
        }
        return SDL_UpdateWindowSurfaceRects(window_, parts.data(),
                                            static_cast<int>(parts.size())) == 0;
    }

    const char* name() const override { return "SDL's window surface"; }

  private:
    SDL_Window* window_;
};

}  // namespace

std::unique_ptr<WindowImage> createSdlWindowImage(SDL_Window* window) {
    // The window surface must be SDL's plain one, not a texture of a renderer it makes itself.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_GetWindowSurface(window) == nullptr) {
        return nullptr;
    }
    return std::make_unique<SdlWindowImage>(window);
}

}  // namespace zindara
