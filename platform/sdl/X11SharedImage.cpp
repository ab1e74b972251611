// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/X11SharedImage.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstring>

#include "platform/sdl/X11Calls.h"

namespace zindara {

namespace {

// The X library reports a refused request to a handler without a context: this is the one
// place it can tell that the server would not attach the memory (a server in another IPC
// namespace, or without access to it). Only the main thread attaches.
bool attachRefused = false;

int noteRefusal(Display*, XErrorEvent*) {
    attachRefused = true;
    return 0;
}

// Whether the request numbered `asked` is among those the server has answered, across the
// numbers' wrap.
bool processedBy(unsigned long asked, unsigned long processed) {
    return static_cast<long>(processed - asked) >= 0;
}

class X11SharedImage final : public WindowImage {
  public:
    X11SharedImage(SDL_Window* window, Display* display, ::Window xwindow)
        : window_(window), display_(display), xwindow_(xwindow) {}

    ~X11SharedImage() override {
        release();
        if (gc_ != nullptr) {
            x_.freeGC(display_, gc_);
            x_.flush(display_);
        }
    }

    X11SharedImage(const X11SharedImage&) = delete;
    X11SharedImage& operator=(const X11SharedImage&) = delete;

    bool start() {
        if (!x_.load() || !x_.shmQuery(display_)) {
            return false;
        }
        // Memory is shared only with a server on this machine.
        const char* name = DisplayString(display_);
        if (name == nullptr || (name[0] != ':' && std::strncmp(name, "unix:", 5) != 0)) {
            return false;
        }
        XWindowAttributes attributes;
        if (x_.windowAttributes(display_, xwindow_, &attributes) == 0) {
            return false;
        }
        visual_ = attributes.visual;
        depth_ = attributes.depth;
        gc_ = x_.createGC(display_, xwindow_, 0, nullptr);
        return gc_ != nullptr && surface() != nullptr;
    }

    SDL_Surface* surface() override {
        int w = 0;
        int h = 0;
        SDL_GetWindowSizeInPixels(window_, &w, &h);
        if (image_ == nullptr || image_->width != w || image_->height != h) {
            release();
            return make(w, h) ? picture_ : nullptr;
        }
        // Drawing into the image while the server still reads the last parts would show them
        // half-drawn. The server's note that it has read them came with the frame's events; a
        // server that has not read them in a whole frame is waited for.
        if (pending_ && !processedBy(asked_, x_.lastProcessed(display_))) {
            x_.eventsQueued(display_, QueuedAfterReading);
            if (!processedBy(asked_, x_.lastProcessed(display_))) {
                x_.sync(display_, False);
            }
        }
        pending_ = false;
        return picture_;
    }

    bool show(std::span<const SDL_Rect> parts) override {
        if (image_ == nullptr) {
            return false;
        }
        const SDL_Rect whole{0, 0, image_->width, image_->height};
        const std::span<const SDL_Rect> put = parts.empty() ? std::span(&whole, 1) : parts;
        for (std::size_t i = 0; i < put.size(); ++i) {
            const SDL_Rect& r = put[i];
            const bool last = i + 1 == put.size();
            if (last) {
                asked_ = NextRequest(display_);
            }
            x_.shmPutImage(display_, xwindow_, gc_, image_, r.x, r.y, r.x, r.y,
                           static_cast<unsigned>(r.w), static_cast<unsigned>(r.h),
                           last ? True : False);
        }
        pending_ = true;
        x_.flush(display_);
        return true;
    }

    const char* name() const override { return "X server's shared memory"; }

  private:
    bool make(int w, int h) {
        if (w <= 0 || h <= 0) {
            return false;
        }
        image_ =
            x_.shmCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, nullptr,
                              &segment_, static_cast<unsigned>(w), static_cast<unsigned>(h));
        constexpr int kNativeOrder = SDL_BYTEORDER == SDL_LIL_ENDIAN ? LSBFirst : MSBFirst;
        if (image_ == nullptr || (image_->bits_per_pixel != 32 && image_->bits_per_pixel != 16) ||
            image_->byte_order != kNativeOrder) {
            release();
            return false;
        }
        const auto bytes = static_cast<std::size_t>(image_->bytes_per_line) * image_->height;
        // Only this user's processes (the server learns who we are from the socket).
        segment_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (segment_.shmid < 0) {
            release();
            return false;
        }
        segment_.shmaddr = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
        // Gone with the last process that has it, however the game ends.
        shmctl(segment_.shmid, IPC_RMID, nullptr);
        if (segment_.shmaddr == reinterpret_cast<char*>(-1)) {
            segment_.shmaddr = nullptr;
            release();
            return false;
        }
        image_->data = segment_.shmaddr;
        segment_.readOnly = False;
        attachRefused = false;
        auto previous = x_.setErrorHandler(noteRefusal);
        const bool attached = x_.shmAttach(display_, &segment_) != 0;
        x_.sync(display_, False);
        x_.setErrorHandler(previous);
        attached_ = attached && !attachRefused;
        if (!attached_) {
            release();
            return false;
        }
        picture_ = SDL_CreateRGBSurfaceFrom(
            image_->data, w, h, image_->bits_per_pixel, image_->bytes_per_line,
            static_cast<Uint32>(visual_->red_mask), static_cast<Uint32>(visual_->green_mask),
            static_cast<Uint32>(visual_->blue_mask), 0);
        if (picture_ == nullptr) {
            release();
            return false;
        }
        return true;
    }

    void release() {
        if (picture_ != nullptr) {
            SDL_FreeSurface(picture_);
            picture_ = nullptr;
        }
        if (attached_) {
            // The server keeps its own attachment until it reads this, so parts it has yet to
            // put stay readable after ours is gone.
            x_.shmDetach(display_, &segment_);
            x_.flush(display_);
            attached_ = false;
        }
        if (segment_.shmaddr != nullptr) {
            shmdt(segment_.shmaddr);
            segment_.shmaddr = nullptr;
        }
        if (image_ != nullptr) {
            image_->data = nullptr;  // the segment's, not the X library's to free
            XDestroyImage(image_);
            image_ = nullptr;
        }
        pending_ = false;
    }

    XCalls x_;
    SDL_Window* window_;
    Display* display_;
    ::Window xwindow_;
    Visual* visual_ = nullptr;
    int depth_ = 0;
    GC gc_ = nullptr;
    XShmSegmentInfo segment_{};
    XImage* image_ = nullptr;
    SDL_Surface* picture_ = nullptr;
    bool attached_ = false;
    bool pending_ = false;
    unsigned long asked_ = 0;
};

}  // namespace

std::unique_ptr<WindowImage> createX11SharedImage(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return nullptr;
    }
    auto image =
        std::make_unique<X11SharedImage>(window, info.info.x11.display, info.info.x11.window);
    if (!image->start()) {
        return nullptr;
    }
    return image;
}

}  // namespace zindara

#else

namespace zindara {

std::unique_ptr<WindowImage> createX11SharedImage(SDL_Window*) {
    return nullptr;
}

}  // namespace zindara

#endif
