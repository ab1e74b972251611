// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/DisplayWatch.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>

#if defined(SDL_VIDEO_DRIVER_X11)
#include "platform/sdl/X11Calls.h"
#endif

namespace zindara {

namespace {

// Where a lost display ends the process when the one called for it did not (or the loss is
// found again while it runs).
constexpr int kLostStatus = 1;

#if defined(SDL_VIDEO_DRIVER_X11)

constexpr char kXGone[] = "the X server closed the connection";

class X11Watch;

// The X library calls its I/O error handler without a context: this is the one watch there is.
std::atomic<X11Watch*> currentX11Watch{nullptr};

class X11Watch final : public DisplayWatch {
  public:
    explicit X11Watch(Lost lost) : lost_(std::move(lost)), gameThread_(pthread_self()) {}

    ~X11Watch() override {
        if (started_) {
            x_.setIOErrorHandler(previous_);
            currentX11Watch = nullptr;
        }
    }
    X11Watch(const X11Watch&) = delete;
    X11Watch& operator=(const X11Watch&) = delete;

    bool start() {
        X11Watch* none = nullptr;
        if (!x_.load() || !currentX11Watch.compare_exchange_strong(none, this)) {
            return false;
        }
        previous_ = x_.setIOErrorHandler(&X11Watch::connectionLost);
        started_ = true;
        return true;
    }

    bool gone() const override { return elsewhere_; }
    const char* why() const override { return kXGone; }

  private:
    [[noreturn]] static void endNow() { _exit(kLostStatus); }

    static int connectionLost(Display*) {
        X11Watch* watch = currentX11Watch;
        if (watch == nullptr) {
            endNow();
        }
        if (!pthread_equal(pthread_self(), watch->gameThread_)) {
            // Not ours to run the game's ending from; the game's thread sees the mark between
            // frames. This thread may not return into the X library, so it waits for the end.
            watch->elsewhere_ = true;
            for (;;) {
                pause();
            }
        }
        if (watch->entered_.exchange(true)) {
            endNow();  // found again by an X call made while the game ends
        }
        watch->lost_(kXGone);
        endNow();
    }

    XCalls x_;
    Lost lost_;
    pthread_t gameThread_;
    XIOErrorHandler previous_ = nullptr;
    bool started_ = false;
    std::atomic<bool> elsewhere_{false};
    std::atomic<bool> entered_{false};
};

#endif

#if defined(SDL_VIDEO_DRIVER_WAYLAND)

// The client library marks a connection whose socket failed (or whose compositor went) and
// fails every call after; it never ends the process itself.
class WaylandWatch final : public DisplayWatch {
  public:
    explicit WaylandWatch(wl_display* display) : display_(display) {}
    ~WaylandWatch() override {
        if (library_ != nullptr) {
            SDL_UnloadObject(library_);
        }
    }
    WaylandWatch(const WaylandWatch&) = delete;
    WaylandWatch& operator=(const WaylandWatch&) = delete;

    bool start() {
        library_ = SDL_LoadObject("libwayland-client.so.0");
        if (library_ == nullptr) {
            return false;
        }
        error_ = reinterpret_cast<int (*)(wl_display*)>(
            SDL_LoadFunction(library_, "wl_display_get_error"));
        return error_ != nullptr && display_ != nullptr;
    }

    bool gone() const override { return error_(display_) != 0; }
    const char* why() const override { return "the Wayland compositor closed the connection"; }

  private:
    wl_display* display_;
    void* library_ = nullptr;
    int (*error_)(wl_display*) = nullptr;
};

#endif

}  // namespace

std::unique_ptr<DisplayWatch> watchDisplay(SDL_Window* window, DisplayWatch::Lost lost) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) {
        return nullptr;
    }
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) {
        auto watch = std::make_unique<X11Watch>(std::move(lost));
        return watch->start() ? std::move(watch) : nullptr;
    }
#endif
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
    if (info.subsystem == SDL_SYSWM_WAYLAND) {
        auto watch = std::make_unique<WaylandWatch>(info.info.wl.display);
        return watch->start() ? std::move(watch) : nullptr;
    }
#endif
    (void)lost;
    return nullptr;
}

}  // namespace zindara
