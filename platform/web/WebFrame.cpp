// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web/WebFrame.h"

#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "platform/FrameRate.h"
#include "platform/Keys.h"

// The page's side of the frame, in web/zindara.js: the canvas, the storage and the sound.
EM_JS(void, zindara_js_show, (const std::uint8_t* rgba, const zindara::Rect* parts, int count),
      { Module.zindaraShow(rgba, parts, count); });
EM_JS(void, zindara_js_persist, (), { Module.zindaraPersist(); });
EM_JS(void, zindara_js_ended, (), { Module.zindaraEnded(); });
EM_JS(void, zindara_js_holding, (int holding), { Module.zindaraHolding(!!holding); });

namespace zindara {

namespace {

// The game's frame slot in the page's milliseconds.
constexpr double kSlotMs = 1000.0 / kFramesPerSecond;

int toGameKey(const EmscriptenKeyboardEvent& e) {
    const char* key = e.key;
    if (std::strcmp(key, "Enter") == 0) {
        return kKeyReturn;
    }
    if (std::strcmp(key, "Escape") == 0) {
        return kKeyEscape;
    }
    if (std::strcmp(key, " ") == 0) {
        return kKeySpace;
    }
    if (std::strcmp(key, "Backspace") == 0) {
        return kKeyBackspace;
    }
    if (std::strcmp(key, "ArrowLeft") == 0) {
        return kKeyLeft;
    }
    if (std::strcmp(key, "ArrowRight") == 0) {
        return kKeyRight;
    }
    if (std::strcmp(key, "ArrowUp") == 0) {
        return kKeyUp;
    }
    if (std::strcmp(key, "ArrowDown") == 0) {
        return kKeyDown;
    }
    if (key[0] != '\0' && key[1] == '\0') {
        const char c =
            key[0] >= 'A' && key[0] <= 'Z' ? static_cast<char>(key[0] - 'A' + 'a') : key[0];
        if (isLetterKey(c)) {
            return c;
        }
    }
    return kKeyNone;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* frame) {
    // Shortcuts of the browser (reload, find, ...) stay the browser's.
    if (e->ctrlKey || e->metaKey || e->altKey) {
        return EM_FALSE;
    }
    const int key = toGameKey(*e);
    if (key == kKeyNone) {
        return EM_FALSE;
    }
    static_cast<WebFrame*>(frame)->key(type == EMSCRIPTEN_EVENT_KEYDOWN, key);
    return EM_TRUE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* frame) {
    static_cast<WebFrame*>(frame)->setHidden(e->hidden != 0);
    return EM_FALSE;
}

void onTimer(void* frame) {
    static_cast<WebFrame*>(frame)->frameDue();
}

}  // namespace

std::uint32_t WebClock::millis() {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(emscripten_get_now()));
}

void WebClock::sleep(std::uint32_t) {}

void showOnCanvas(const Surface& picture, const std::vector<Rect>& parts,
                  std::vector<std::uint8_t>& rgba) {
    const auto width = static_cast<std::size_t>(picture.width());
    rgba.resize(width * picture.height() * 4);
    for (const Rect& asked : parts) {
        const Rect part = intersect(asked, picture.bounds());
        for (int y = part.top; y < part.bottom; ++y) {
            const Pixel* src = picture.data() + y * width;
            std::uint8_t* dst = rgba.data() + (y * width + part.left) * 4;
            for (int x = part.left; x < part.right; ++x, dst += 4) {
                dst[0] = red8(src[x]);
                dst[1] = green8(src[x]);
                dst[2] = blue8(src[x]);
                dst[3] = 255;
            }
        }
    }
    zindara_js_show(rgba.data(), parts.data(), static_cast<int>(parts.size()));
}

void showOnCanvas(const Surface& picture, std::vector<std::uint8_t>& rgba) {
    showOnCanvas(picture, std::vector<Rect>{picture.bounds()}, rgba);
}

WebFrame::CanvasDisplay::CanvasDisplay()
    : backBuffer_(kScreenWidth, kScreenHeight), rasterizer_(backBuffer_) {
    rasterizer_.keepFrames(true);
}

Rasterizer& WebFrame::CanvasDisplay::lock() {
    rasterizer_.setRenderTarget(nullptr);
    return rasterizer_;
}

void WebFrame::CanvasDisplay::present() {
    // Only the parts that changed go to the canvas, and an unchanged frame leaves it as it is.
    const std::vector<Rect>& parts = rasterizer_.finishFrame();
    if (!shown_) {
        shown_ = true;
        showOnCanvas(backBuffer_, rgba_);
    } else if (!parts.empty()) {
        showOnCanvas(backBuffer_, parts, rgba_);
    }
}

WebFrame::WebFrame(WebSoundKit& soundKit) : soundKit_(soundKit) {}

void WebFrame::run(Game& game, std::string settingsPath) {
    game_ = &game;
    settingsPath_ = std::move(settingsPath);
    if (resourceStageArrived(0)) {
        start();
    } else {
        holdingShown_ = true;
        zindara_js_holding(1);
    }
}

void WebFrame::resourcesArrived() {
    if (!started_ && game_ != nullptr && resourceStageArrived(0)) {
        start();
    }
}

void WebFrame::start() {
    started_ = true;
    showHolding();
    // Until the first frame is drawn the canvas shows the page's loading picture; the page opens it
    // (without alpha) at that frame, the game's, so the page's start is measured to it.
    if (!game_->onInit() || shutDown_) {
        game_ = nullptr;
        zindara_js_ended();
        return;
    }
    persistIfWritten();
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, onKey);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, onVisibility);
    EmscriptenVisibilityChangeEvent visibility{};
    if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS &&
        visibility.hidden) {
        setHidden(true);
    }
    // The first frame is due at once, as the pacer has it.
    nextFrame_ = emscripten_get_now();
    schedule();
}

// The page says a word while the game waits for its resources.
void WebFrame::showHolding() {
    const bool holding = !started_ || gate_.holding();
    if (holding != holdingShown_) {
        holdingShown_ = holding;
        zindara_js_holding(holding ? 1 : 0);
    }
}

void WebFrame::schedule() {
    if (game_ == nullptr || shutDown_ || hidden_ || timerSet_) {
        return;
    }
    // A timer, not the browser's animation frames: a game frame wakes the page 30 times a
    // second, and a frame that changed nothing leaves the browser's drawing asleep (animation
    // frames would wake the page and the compositor 60 times a second or more). The canvas
    // shows what changed at the browser's next frame.
    timerSet_ = true;
    emscripten_set_timeout(onTimer, std::max(0.0, nextFrame_ - emscripten_get_now()), this);
}

void WebFrame::frameDue() {
    timerSet_ = false;
    if (game_ == nullptr || shutDown_ || hidden_) {
        return;
    }
    // The timer fires at the slot or a little after; the pacer then has nothing to wait for.
    // The next slot follows this one, so timers late by a millisecond do not add up, and a page
    // held up for longer than a frame starts again from now.
    const double now = emscripten_get_now();
    nextFrame_ = now - nextFrame_ > kSlotMs ? now + kSlotMs : nextFrame_ + kSlotMs;
    // Waiting for resources, the game runs no frame (the sound plays on) and comes back to it
    // at a later slot.
    const bool mayRun = gate_.frameMayRun(*game_);
    showHolding();
    if (!mayRun) {
        soundKit_.feed();
        persistIfWritten();
        schedule();
        return;
    }
    game_->onFrame();
    ++framesRun_;
    if (restart_) {
        restart_ = false;
        gate_.clear();
        if (!game_->onInit()) {
            shutDown_ = true;
            game_ = nullptr;
            zindara_js_ended();
            return;
        }
    }
    soundKit_.feed();
    persistIfWritten();
    schedule();
}

void WebFrame::persistIfWritten() {
    if (settingsPath_.empty()) {
        return;
    }
    // The store writes a new file and renames it over the old one, so a save shows as another
    // file (or a new time or size); the page then stores the whole file at once.
    struct stat info {};
    std::string stamp;
    if (::stat(settingsPath_.c_str(), &info) == 0) {
        stamp = std::to_string(info.st_ino) + ':' + std::to_string(info.st_size) + ':' +
                std::to_string(info.st_mtim.tv_sec) + '.' + std::to_string(info.st_mtim.tv_nsec);
    }
    if (stamp != settingsStamp_) {
        settingsStamp_ = stamp;
        zindara_js_persist();
    }
}

// A page has nothing to quit to: the game ends as on the desktop, keeping what it keeps, and
// starts again at its opening after the frame that asked (the game is still in its onFrame).
void WebFrame::shutdown() {
    if (shutDown_ || restart_) {
        return;
    }
    if (game_ == nullptr) {
        shutDown_ = true;
        zindara_js_ended();
        return;
    }
    game_->onShutdown();
    persistIfWritten();
    restart_ = true;
}

void WebFrame::stylus(int kind, int x, int y) {
    if (game_ == nullptr || !started_ || shutDown_ || restart_) {
        return;
    }
    switch (kind) {
        case 0:
            if (!stylusDown_) {
                stylusDown_ = true;
                gate_.input(*game_, [x, y](Game& g) { g.onStylusDown(x, y); });
            }
            break;
        case 1:
            if (stylusDown_) {
                gate_.input(*game_, [x, y](Game& g) { g.onStylusMove(x, y); });
            }
            break;
        default:
            if (stylusDown_) {
                stylusDown_ = false;
                gate_.input(*game_, [x, y](Game& g) { g.onStylusUp(x, y); });
            }
            break;
    }
    showHolding();
    persistIfWritten();
}

void WebFrame::key(bool down, int key) {
    if (game_ == nullptr || !started_ || shutDown_ || restart_) {
        return;
    }
    gate_.input(*game_, [down, key](Game& g) {
        if (down) {
            g.onKeyDown(key);
        } else {
            g.onKeyUp(key);
        }
    });
    showHolding();
    persistIfWritten();
}

void WebFrame::setHidden(bool hidden) {
    if (game_ == nullptr || !started_ || shutDown_ || restart_ || hidden == hidden_) {
        return;
    }
    hidden_ = hidden;
    soundKit_.setOutputPaused(hidden);
    if (hidden) {
        // A hidden page may be closed or discarded without another event: a game in play is
        // stored now, as closing the desktop's window keeps it.
        game_->onStoreNow();
        game_->onSuspend();
    } else {
        game_->onResume();
        nextFrame_ = emscripten_get_now();
    }
    persistIfWritten();
    schedule();
}

}  // namespace zindara
