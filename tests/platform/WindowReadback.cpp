// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowReadback.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(ZINDARA_TEST_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace zindara {

// Asks the X server for a one-pixel image and converts it to RGB565 by the visual's channel masks.
std::optional<Pixel> shownByX(SDL_Window* window, int x, int y) {
#if defined(ZINDARA_TEST_X11)
    SDL_SysWMinfo info;
    // SDL refuses the query unless the caller's version is filled in first.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return std::nullopt;
    }
    Display* display = info.info.x11.display;
    XWindowAttributes attributes;
    // XGetImage outside the window raises an X error, which by default ends the process, so the
    // point is checked first.
    if (XGetWindowAttributes(display, info.info.x11.window, &attributes) == 0 || x < 0 || y < 0 ||
        x >= attributes.width || y >= attributes.height) {
        return std::nullopt;
    }
    XImage* image = XGetImage(display, info.info.x11.window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return std::nullopt;
    }
    const unsigned long value = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    auto channel = [&](unsigned long mask) {
        int shift = 0;
        // Shifting out the low zeros turns mask 0xF800 into 31 with shift 11, and a channel value
        // of 31 then scales to 255.
        while (mask != 0 && (mask & 1) == 0) {
            mask >>= 1;
            ++shift;
        }
        return mask == 0 ? 0 : static_cast<int>(((value >> shift) & mask) * 255 / mask);
    };
    const Visual* v = attributes.visual;
    return rgb565(channel(v->red_mask), channel(v->green_mask), channel(v->blue_mask));
#else
    (void)window;
    (void)x;
    (void)y;
    return std::nullopt;
#endif
}

}  // namespace zindara
