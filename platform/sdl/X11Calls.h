// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Only for SDL builds with its X11 driver (SDL_VIDEO_DRIVER_X11, from SDL_syswm.h's config).
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

namespace zindara {

// The few X library calls the game makes itself. SDL loads the X libraries when it starts its
// X11 driver; the game asks them for these rather than link them, so that it starts where
// there is no X at all.
struct XCalls {
    XCalls() = default;
    ~XCalls();
    XCalls(const XCalls&) = delete;
    XCalls& operator=(const XCalls&) = delete;

    // Whether every call below was found.
    bool load();

    decltype(&::XQueryExtension) queryExtension = nullptr;
    decltype(&::XCreateGC) createGC = nullptr;
    decltype(&::XFreeGC) freeGC = nullptr;
    decltype(&::XFlush) flush = nullptr;
    decltype(&::XSync) sync = nullptr;
    decltype(&::XEventsQueued) eventsQueued = nullptr;
    decltype(&::XLastKnownRequestProcessed) lastProcessed = nullptr;
    decltype(&::XGetWindowAttributes) windowAttributes = nullptr;
    decltype(&::XSetErrorHandler) setErrorHandler = nullptr;
    decltype(&::XSetIOErrorHandler) setIOErrorHandler = nullptr;
    decltype(&::XShmQueryExtension) shmQuery = nullptr;
    decltype(&::XShmCreateImage) shmCreateImage = nullptr;
    decltype(&::XShmAttach) shmAttach = nullptr;
    decltype(&::XShmDetach) shmDetach = nullptr;
    decltype(&::XShmPutImage) shmPutImage = nullptr;

  private:
    void* x11_ = nullptr;
    void* xext_ = nullptr;
};

}  // namespace zindara
