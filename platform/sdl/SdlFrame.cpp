// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/SdlFrame.h"

#include <SDL.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/Keys.h"
#include "platform/SingleInstance.h"
#include "platform/sdl/DisplayWatch.h"
#include "platform/sdl/QuitSignals.h"
#include "platform/sdl/SdlPresenter.h"

namespace zindara {

namespace {

constexpr Uint32 kSuspendedWaitMs = 100;  // how often a suspended frame looks for raise requests

enum StylusKind { kDown, kMove, kUp };

int toGameKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return kKeyReturn;
        case SDLK_ESCAPE:
            return kKeyEscape;
        case SDLK_SPACE:
            return kKeySpace;
        case SDLK_BACKSPACE:
            return kKeyBackspace;
        case SDLK_LEFT:
            return kKeyLeft;
        case SDLK_RIGHT:
            return kKeyRight;
        case SDLK_UP:
            return kKeyUp;
        case SDLK_DOWN:
            return kKeyDown;
        default:
            return key >= SDLK_a && key <= SDLK_z ? static_cast<int>(key) : kKeyNone;
    }
}

}  // namespace

Viewport letterbox(int outputWidth, int outputHeight) {
    Viewport v;
    if (outputWidth <= 0 || outputHeight <= 0) {
        return v;
    }
    const int scale = std::min(outputWidth / kScreenWidth, outputHeight / kScreenHeight);
    if (scale >= 1) {
        v.w = kScreenWidth * scale;
        v.h = kScreenHeight * scale;
    } else if (outputWidth * kScreenHeight <= outputHeight * kScreenWidth) {
        v.w = outputWidth;
        v.h = std::max(1, outputWidth * kScreenHeight / kScreenWidth);
    } else {
        v.h = outputHeight;
        v.w = std::max(1, outputHeight * kScreenWidth / kScreenHeight);
    }
    v.x = (outputWidth - v.w) / 2;
    v.y = (outputHeight - v.h) / 2;
    return v;
}

bool windowToLogical(const Viewport& view, int wx, int wy, int& x, int& y) {
    if (view.w <= 0 || view.h <= 0) {
        x = 0;
        y = 0;
        return false;
    }
    const bool inside =
        wx >= view.x && wx < view.x + view.w && wy >= view.y && wy < view.y + view.h;
    const int cx = std::clamp(wx - view.x, 0, view.w - 1);
    const int cy = std::clamp(wy - view.y, 0, view.h - 1);
    x = static_cast<int>(static_cast<long long>(cx) * kWindowWidth / view.w);
    y = static_cast<int>(static_cast<long long>(cy) * kWindowHeight / view.h);
    return inside;
}

bool stylusToLogical(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight, int wx,
                     int wy, int& x, int& y) {
    if (windowWidth > 0 && windowHeight > 0 && pixelWidth > 0 && pixelHeight > 0) {
        wx = static_cast<int>(static_cast<long long>(wx) * pixelWidth / windowWidth);
        wy = static_cast<int>(static_cast<long long>(wy) * pixelHeight / windowHeight);
    }
    return windowToLogical(letterbox(pixelWidth, pixelHeight), wx, wy, x, y);
}

SdlFrame::SdlDisplay::SdlDisplay(SdlFrame& frame)
    : frame_(frame), backBuffer_(kScreenWidth, kScreenHeight), rasterizer_(backBuffer_) {
    rasterizer_.keepFrames(true);
}

Rasterizer& SdlFrame::SdlDisplay::lock() {
    rasterizer_.setRenderTarget(nullptr);
    return rasterizer_;
}

void SdlFrame::SdlDisplay::present() {
    frame_.show(false, &rasterizer_.finishFrame());
}

SdlFrame::SdlFrame(std::string title, SoundKit& soundKit)
    : title_(std::move(title)),
      soundKit_(soundKit),
      display_(*this),
      gamepad_([this](int key, bool down) { deliverKey(key, down); }) {}

SdlFrame::~SdlFrame() {
    closeWindow();
}

bool SdlFrame::startVideo(std::string& error) {
    // Without a display SDL would fall back to its invisible drivers (or print the complaints of
    // the libraries it tries first); those count only when somebody asked for them by name.
    const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
    const bool asked = chosen != nullptr && chosen[0] != '\0';
    if (!asked && SDL_getenv("DISPLAY") == nullptr && SDL_getenv("WAYLAND_DISPLAY") == nullptr) {
        error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    // SIGINT and SIGTERM are the frame's (see QuitSignals), not SDL's.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The screensaver is the desktop's unless a board is in play (see keepScreenAwake).
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // X's input method reads the locale's compose table at start (about 16 ms for en_US.UTF-8's
    // 6,000 lines); the game reads keys, never composed text, so it needs none.
    const bool composeSet = SDL_getenv("XCOMPOSEFILE") != nullptr;
    if (!composeSet) {
        SDL_setenv("XCOMPOSEFILE", "/dev/null", 0);
    }
    const int started = SDL_InitSubSystem(SDL_INIT_VIDEO);
    if (!composeSet) {
        unsetenv("XCOMPOSEFILE");
    }
    if (started != 0) {
        error = SDL_GetError();
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!asked && driver != nullptr &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = "no display, only SDL's invisible video driver";
        return false;
    }
    return true;
}

bool SdlFrame::displayAvailable() {
    std::string error;
    if (!startVideo(error)) {
        return false;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

bool SdlFrame::openWindow() {
    if (!startVideo(lastError_)) {
        return false;
    }
    videoStarted_ = true;
    // The first click on an inactive window is also a tap on the game.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Touches arrive as finger events of their own; their mouse copies would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // A windowed game must not switch the desktop's compositor off.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_Rect usable{0, 0, kWindowWidth, kWindowHeight};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
        usable = SDL_Rect{0, 0, kWindowWidth, kWindowHeight};
    }
    placement_ = openingPlacement(placement_, usable.w, usable.h);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
    if (placement_.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               placement_.width, placement_.height, flags);
    if (window_ == nullptr) {
        lastError_ = SDL_GetError();
        return false;
    }
    watch_ = watchDisplay(window_, [this](const char* why) { displayLost(why); });
    SDL_SetWindowMinimumSize(window_, kScreenWidth / 2, kScreenHeight / 2);
    presenter_ = createPresenter(window_, lastError_);
    return presenter_ != nullptr;
}

const char* SdlFrame::presentPath() const {
    return presenter_ ? presenter_->name() : nullptr;
}

const char* SdlFrame::presentImage() const {
    return presenter_ ? presenter_->imageName() : nullptr;
}

int SdlFrame::presentCount() const {
    return presenter_ ? presenter_->presents() : 0;
}

void SdlFrame::closeWindow() {
    rememberPlacement();
    presenter_.reset();
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    gamepad_.stop();
    if (videoStarted_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoStarted_ = false;
    }
    // Last: a server that goes while the window closes still ends the program our way.
    watch_.reset();
}

int SdlFrame::run(Game& game) {
    // Installed before SDL starts, so that SDL leaves these signals to us.
    const QuitSignals quitSignals;
    if (!openWindow()) {
        const bool noDisplay = !videoStarted_;
        closeWindow();
        return noDisplay ? kNoDisplay : kNoWindow;
    }
    game_ = &game;
    shutDown_ = false;
    suspended_ = false;
    screenAwake_ = false;
    stylusDown_ = false;
    swallowReturnUp_ = false;
    // Until the first frame is drawn the window shows black, not whatever was under it.
    show();
    if (!game.onInit()) {
        game_ = nullptr;
        closeWindow();
        return kInitFailed;
    }
    gameStarted_ = true;
    running_ = !shutDown_;
    bool padsStarted = false;
    while (running_) {
        if (displayGone()) {
            displayLost(watch_->why());
        }
        if (QuitSignals::arrived()) {
            shutdown();
            break;
        }
        if (instance_ != nullptr && instance_->raiseRequested()) {
            raise();
        }
        SDL_Event event;
        if (SDL_PollEvent(&event) != 0) {
            handle(event);
            continue;
        }
        if (suspended_) {
            if (SDL_WaitEventTimeout(&event, kSuspendedWaitMs) != 0) {
                handle(event);
            }
            continue;
        }
        gamepad_.tick(SDL_GetTicks64());
        keepScreenAwake(game.keepsScreenAwake());
        game.onFrame();
        if (!padsStarted) {
            // After the first frame: looking for game controllers takes a few milliseconds, and
            // the first picture shows sooner without them.
            padsStarted = true;
            gamepad_.start();
        }
    }
    if (suspended_) {
        // Closed while minimised: the kit outlives the frame and must not stay mute.
        soundKit_.setOutputPaused(false);
        suspended_ = false;
    }
    game_ = nullptr;
    gameStarted_ = false;
    closeWindow();
    return kEnded;
}

bool SdlFrame::displayGone() {
    return watch_ && watch_->gone();
}

void SdlFrame::displayLost(const char* why) {
    // SDL's own record of the window: asks the display nothing.
    rememberPlacement();
    if (gameStarted_ && !shutDown_) {
        shutDown_ = true;
        running_ = false;
        game_->onShutdown();
    }
    if (sayLost_) {
        sayLost_(why);
    }
    std::fflush(stdout);
    std::fflush(stderr);
    // Nothing more may touch the display, SDL's ending included.
    _exit(kDisplayLostStatus);
}

void SdlFrame::shutdown() {
    if (shutDown_) {
        return;
    }
    shutDown_ = true;
    running_ = false;
    if (game_ != nullptr) {
        game_->onShutdown();
    }
    closeWindow();
}

void SdlFrame::show(bool repaint, const std::vector<Rect>* changed) {
    if (presenter_) {
        presenter_->show(display_.backBuffer(), repaint, changed);
    }
}

void SdlFrame::handle(const SDL_Event& event) {
    if (game_ == nullptr || shutDown_) {
        return;
    }
    if (gamepad_.handle(event, SDL_GetTicks64())) {
        return;
    }
    switch (event.type) {
        case SDL_QUIT:
            // A Wayland compositor that goes away ends SDL's event loop this way.
            if (displayGone()) {
                displayLost(watch_->why());
            }
            shutdown();
            break;
        case SDL_WINDOWEVENT:
            handleWindowEvent(event);
            break;
        case SDL_RENDER_DEVICE_RESET:
            // The graphics device lost every texture; the back buffer itself is ours and intact.
            if (presenter_) {
                presenter_->deviceReset();
                show(true);
            }
            break;
        case SDL_KEYDOWN:
            handleKey(event, true);
            break;
        case SDL_KEYUP:
            handleKey(event, false);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID &&
                !stylusDown_) {
                stylusFinger_ = -1;
                stylus(kDown, event.button.x, event.button.y);
            }
            break;
        case SDL_MOUSEMOTION:
            if (stylusDown_ && stylusFinger_ == -1 && event.motion.which != SDL_TOUCH_MOUSEID) {
                stylus(kMove, event.motion.x, event.motion.y);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && stylusDown_ && stylusFinger_ == -1 &&
                event.button.which != SDL_TOUCH_MOUSEID) {
                stylus(kUp, event.button.x, event.button.y);
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Fingers come normalised to the window; the first finger down is the stylus.
            const auto finger = static_cast<long long>(event.tfinger.fingerId);
            if (event.type == SDL_FINGERDOWN ? stylusDown_
                                             : (!stylusDown_ || finger != stylusFinger_)) {
                break;
            }
            int w = kWindowWidth;
            int h = kWindowHeight;
            if (window_ != nullptr) {
                SDL_GetWindowSize(window_, &w, &h);
            }
            const int wx = static_cast<int>(event.tfinger.x * static_cast<float>(w));
            const int wy = static_cast<int>(event.tfinger.y * static_cast<float>(h));
            stylusFinger_ = finger;
            stylus(event.type == SDL_FINGERDOWN ? kDown
                   : event.type == SDL_FINGERUP ? kUp
                                                : kMove,
                   wx, wy);
            break;
        }
        default:
            break;
    }
}

void SdlFrame::stylus(int kind, int wx, int wy) {
    int w = kWindowWidth;
    int h = kWindowHeight;
    int pw = kWindowWidth;
    int ph = kWindowHeight;
    if (window_ != nullptr) {
        SDL_GetWindowSize(window_, &w, &h);
        SDL_GetWindowSizeInPixels(window_, &pw, &ph);
    }
    int x = 0;
    int y = 0;
    const bool inside = stylusToLogical(w, h, pw, ph, wx, wy, x, y);
    switch (kind) {
        case kDown:
            // A press on the bars beside the picture is no tap on the game.
            if (inside) {
                stylusDown_ = true;
                game_->onStylusDown(x, y);
            }
            break;
        case kMove:
            game_->onStylusMove(x, y);
            break;
        default:
            stylusDown_ = false;
            game_->onStylusUp(x, y);
            break;
    }
}

void SdlFrame::handleWindowEvent(const SDL_Event& event) {
    switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            shutdown();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
            suspend();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
            resume();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            rememberPlacement();
            show(true);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            // While suspended no frame repaints the window; show the last picture again.
            show(true);
            break;
        default:
            break;
    }
}

void SdlFrame::suspend() {
    if (suspended_) {
        return;
    }
    suspended_ = true;
    keepScreenAwake(false);
    // A minimised game is quiet, whatever its screen does about it.
    soundKit_.setOutputPaused(true);
    game_->onSuspend();
}

void SdlFrame::resume() {
    if (!suspended_) {
        return;
    }
    suspended_ = false;
    game_->onResume();
    soundKit_.setOutputPaused(false);
}

void SdlFrame::handleKey(const SDL_Event& event, bool down) {
    const SDL_Keycode key = event.key.keysym.sym;
    if (key == SDLK_q && (event.key.keysym.mod & KMOD_CTRL) != 0) {
        // Ctrl+Q is the window's close button.
        if (down) {
            shutdown();
        }
        return;
    }
    const bool enter = key == SDLK_RETURN || key == SDLK_KP_ENTER;
    if (key == SDLK_F11 || (down && enter && (event.key.keysym.mod & KMOD_ALT) != 0)) {
        if (down && event.key.repeat == 0) {
            toggleFullscreen();
        }
        swallowReturnUp_ = enter;
        return;
    }
    if (!down && enter && swallowReturnUp_) {
        swallowReturnUp_ = false;
        return;
    }
    const int gameKey = toGameKey(key);
    if (down && event.key.repeat != 0 && !isDirectionKey(gameKey)) {
        return;
    }
    if (gameKey != kKeyNone) {
        deliverKey(gameKey, down);
    }
}

void SdlFrame::deliverKey(int key, bool down) {
    if (game_ == nullptr || shutDown_) {
        return;
    }
    if (down) {
        game_->onKeyDown(key);
    } else {
        game_->onKeyUp(key);
    }
}

void SdlFrame::toggleFullscreen() {
    if (window_ == nullptr) {
        return;
    }
    rememberPlacement();
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (full && placement_.width > 0 && placement_.height > 0) {
        // Back to the window size from before, which not every desktop restores by itself
        // (nor any, for a window that opened fullscreen).
        SDL_SetWindowSize(window_, placement_.width, placement_.height);
    }
    show(true);
}

void SdlFrame::rememberPlacement() {
    if (window_ == nullptr) {
        return;
    }
    placement_.fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    // A fullscreen window's size is the screen's; the windowed size stays the one before.
    if (!placement_.fullscreen) {
        SDL_GetWindowSize(window_, &placement_.width, &placement_.height);
    }
}

void SdlFrame::keepScreenAwake(bool awake) {
    if (awake == screenAwake_) {
        return;
    }
    screenAwake_ = awake;
    if (awake) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
}

void SdlFrame::raise() {
    if (window_ == nullptr) {
        return;
    }
    const Uint32 flags = SDL_GetWindowFlags(window_);
    if ((flags & SDL_WINDOW_HIDDEN) != 0) {
        SDL_ShowWindow(window_);
    }
    // Restoring a window that is not minimised would drop it out of fullscreen.
    if ((flags & SDL_WINDOW_MINIMIZED) != 0) {
        SDL_RestoreWindow(window_);
    }
    SDL_RaiseWindow(window_);
}

}  // namespace zindara
