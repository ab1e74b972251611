// SPDX-License-Identifier: GPL-3.0-or-later
#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)

#include <type_traits>

#include "platform/sdl/X11Calls.h"

namespace zindara {

// Binds the Xlib and MIT-SHM functions at run time, so a system lacking either library gets false
// from load instead of a program that cannot start. The function pointers hold only while this
// object lives, since its destructor unloads both libraries.
bool XCalls::load() {
    x11_ = SDL_LoadObject("libX11.so.6");
    xext_ = SDL_LoadObject("libXext.so.6");
    // One library may have loaded even so; its handle stays set for the destructor to release.
    if (x11_ == nullptr || xext_ == nullptr) {
        return false;
    }
    // The cast takes its type from the member passed in and checks nothing, so each member's
    // declaration must match the C function's signature.
    auto get = [](void* library, auto& call, const char* name) {
        call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(
            SDL_LoadFunction(library, name));
        return call != nullptr;
    };
    // The chain stops at the first missing symbol and leaves the later pointers unassigned, so
    // after false none should be relied on.
    return get(x11_, queryExtension, "XQueryExtension") && get(x11_, createGC, "XCreateGC") &&
           get(x11_, freeGC, "XFreeGC") && get(x11_, flush, "XFlush") && get(x11_, sync, "XSync") &&
           get(x11_, eventsQueued, "XEventsQueued") &&
           get(x11_, lastProcessed, "XLastKnownRequestProcessed") &&
           get(x11_, windowAttributes, "XGetWindowAttributes") &&
           get(x11_, setErrorHandler, "XSetErrorHandler") &&
           get(x11_, setIOErrorHandler, "XSetIOErrorHandler") &&
           get(xext_, shmQuery, "XShmQueryExtension") &&
           get(xext_, shmCreateImage, "XShmCreateImage") && get(xext_, shmAttach, "XShmAttach") &&
           get(xext_, shmDetach, "XShmDetach") && get(xext_, shmPutImage, "XShmPutImage");
}

XCalls::~XCalls() {
    // Reverse order of loading, as libXext itself uses libX11; after a failed load either handle
    // can be null.
    if (xext_ != nullptr) {
        SDL_UnloadObject(xext_);
    }
    if (x11_ != nullptr) {
        SDL_UnloadObject(x11_);
    }
}

}  // namespace zindara

#endif
