// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/SdlPresenter.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <span>

#include "platform/sdl/SdlFrame.h"
#include "platform/sdl/X11SharedImage.h"
#if defined(SDL_VIDEO_DRIVER_X11)
#include "platform/sdl/X11Calls.h"
#endif

namespace zindara {

namespace {

// RGB565 to a 32-bit pixel through two 256-entry tables, one per byte: red and the top of
// green sit in the high byte, the rest of green and blue in the low one. The high bits are
// repeated into the low ones, as a graphics card widens RGB565.
struct Widen32 {
    // Splitting green works because its parts never share a bit: the high table fills bits 7 to 5
    // and 1 to 0 of the channel, the low one bits 4 to 2. For 0xFFFF the high byte gives red 248 |
    // 7 = 255 and green 224 | 3 = 227, the low byte green 28 and blue 255, and 227 | 28 is 255.
    explicit Widen32(const PixelLayout32& layout) {
        for (std::uint32_t v = 0; v < 256; ++v) {
            const std::uint32_t r = v >> 3;
            const std::uint32_t gHigh = (v & 7) << 3;
            high[v] = (((r << 3) | (r >> 2)) << layout.redShift) |
                      (((gHigh << 2) | (gHigh >> 4)) << layout.greenShift) | layout.opaque;
            const std::uint32_t gLow = v >> 5;
            const std::uint32_t b = v & 0x1F;
            low[v] =
                ((gLow << 2) << layout.greenShift) | (((b << 3) | (b >> 2)) << layout.blueShift);
        }
    }
    std::uint32_t operator()(Pixel p) const { return high[p >> 8] | low[p & 0xFF]; }
    std::uint32_t high[256];
    std::uint32_t low[256];
};

// Repeats each of count pixels factor times, so out needs room for count * factor pixels and must
// not overlap in. With factor 3, pixel 1 starts at out + 3. Factors 1 and 2 take simpler loops to
// the same result.
template <typename Out>
void widenRow(const Out* in, int count, int factor, Out* out) {
    if (factor == 1) {
        std::memcpy(out, in, static_cast<std::size_t>(count) * sizeof(Out));
    } else if (factor == 2) {
        for (int x = 0; x < count; ++x) {
            out[2 * x] = in[x];
            out[2 * x + 1] = in[x];
        }
    } else {
        for (int x = 0; x < count; ++x) {
            std::fill_n(out + static_cast<std::ptrdiff_t>(x) * factor, factor, in[x]);
        }
    }
}

// Draws the changed part of the buffer into the viewport and returns the rectangle written, in
// target pixels, empty when nothing was. Out is the target's pixel type and convert makes one from
// a buffer pixel. The pitch is in bytes, hence the byte arithmetic in rowAt.
template <typename Out, typename Convert>
Rect scaleInto(const Surface& buffer, const Viewport& view, std::uint8_t* pixels, int pitch,
               const Convert& convert, const Rect& changed) {
    // Capped because the row buffer below holds kScreenWidth pixels.
    const int srcW = std::min(buffer.width(), kScreenWidth);
    const int srcH = buffer.height();
    if (view.w <= 0 || view.h <= 0 || srcW <= 0 || srcH <= 0) {
        return Rect{};
    }
    auto rowAt = [&](int y) {
        return reinterpret_cast<Out*>(pixels + static_cast<std::ptrdiff_t>(y) * pitch);
    };
    Out row[kScreenWidth];
    const int factor = view.w / srcW;
    // Only an exact whole multiple in both directions may take the fast path, where a changed
    // buffer rectangle maps to exact target pixels. A 480 x 640 view of a 240 x 320 buffer has
    // factor 2, so column 10 lands at view.x + 20.
    if (factor >= 1 && view.w == factor * srcW && view.h == factor * srcH) {
        const Rect part = intersect(changed, Rect{0, 0, srcW, srcH});
        const int count = part.width();
        for (int y = part.top; y < part.bottom; ++y) {
            const Pixel* in = buffer.row(y) + part.left;
            for (int x = 0; x < count; ++x) {
                row[x] = convert(in[x]);
            }
            // Each source row is converted and widened once, into the first of its target rows;
            // the other factor - 1 rows are copies of that.
            const int top = view.y + y * factor;
            const std::ptrdiff_t left = view.x + part.left * factor;
            widenRow(row, count, factor, rowAt(top) + left);
            for (int k = 1; k < factor; ++k) {
                std::memcpy(rowAt(top + k) + left, rowAt(top) + left,
                            static_cast<std::size_t>(count) * factor * sizeof(Out));
            }
        }
        if (part.empty()) {
            return Rect{};
        }
        return Rect{view.x + part.left * factor, view.y + part.top * factor,
                    view.x + part.right * factor, view.y + part.bottom * factor};
    }
    // A window too small for the picture: the whole viewport, nearest neighbour.
    int lastSource = -1;
    for (int y = 0; y < view.h; ++y) {
        Out* out = rowAt(view.y + y) + view.x;
        // Scaled in 64 bits before dividing: with 320 source rows in a view 160 high, row 5 takes
        // source row 10.
        const int source = static_cast<int>(static_cast<long long>(y) * srcH / view.h);
        // Two target rows that fall on the same source row are equal, so the one above is copied.
        // Starting at -1 means the first row is always converted.
        if (source == lastSource) {
            std::memcpy(out, rowAt(view.y + y - 1) + view.x,
                        static_cast<std::size_t>(view.w) * sizeof(Out));
            continue;
        }
        const Pixel* in = buffer.row(source);
        for (int x = 0; x < srcW; ++x) {
            row[x] = convert(in[x]);
        }
        for (int x = 0; x < view.w; ++x) {
            out[x] = row[static_cast<long long>(x) * srcW / view.w];
        }
        lastSource = source;
    }
    return Rect{view.x, view.y, view.x + view.w, view.y + view.h};
}

// The comparison ignores case, and an unset variable matches nothing.
bool equalsEnv(const char* name, const char* value) {
    const char* v = SDL_getenv(name);
    return v != nullptr && SDL_strcasecmp(v, value) == 0;
}

// Whether a graphics card can draw for this window. Without the X server's direct rendering
// extensions (Xvfb, most remote desktops, a virtual machine's plain frame buffer) or without a
// render node, Mesa could offer only llvmpipe, which is not worth starting to find out.
bool graphicsCardLikely(SDL_Window* window) {
    const char* driver = SDL_GetCurrentVideoDriver();
    // These drivers show no window on a screen, so no card is looked for.
    if (driver == nullptr || std::strcmp(driver, "dummy") == 0 ||
        std::strcmp(driver, "offscreen") == 0) {
        return false;
    }
    if (std::strcmp(driver, "x11") == 0) {
#if defined(SDL_VIDEO_DRIVER_X11)
        SDL_SysWMinfo info;
        // SDL checks this version before it fills the structure, so it must be set first.
        SDL_VERSION(&info.version);
        if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
            return true;  // cannot tell: let the renderer's own report decide
        }
        XCalls x;
        // Without the X calls nothing can be asked, so this too is left to the renderer's report.
        if (!x.load()) {
            return true;
        }
        // One of the three is enough.
        for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
            int opcode = 0;
            int event = 0;
            int error = 0;
            if (x.queryExtension(info.info.x11.display, extension, &opcode, &event, &error) != 0) {
                return true;
            }
        }
        return false;
#else
        (void)window;
        return true;
#endif
    }
    // With the error code passed in, a missing or unreadable directory gives an empty loop, not an
    // exception, and so false. The name test is a prefix match: renderD128 counts, card0 does not.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        if (entry.path().filename().string().rfind("renderD", 0) == 0) {
            return true;
        }
    }
    return false;
}

// A refresh of 50 Hz or more waits at most 20 ms for the display, so vsync cannot push a
// 33 ms frame past its slot; slower or unknown displays present at once.
bool vsyncFits(SDL_Window* window) {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window);
    // SDL gives 0 for an unspecified rate, which fails this test as a slow display does.
    return display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 &&
           mode.refresh_rate >= 50;
}

}  // namespace

// The colour tables are built anew on each call, from the layout given.
Rect scaleInto32(const Surface& buffer, const Viewport& view, std::uint8_t* pixels, int pitch,
                 const PixelLayout32& layout, const Rect& changed) {
    const Widen32 widen(layout);
    return scaleInto<std::uint32_t>(buffer, view, pixels, pitch, widen, changed);
}

Rect scaleInto565(const Surface& buffer, const Viewport& view, std::uint8_t* pixels, int pitch,
                  const Rect& changed) {
    return scaleInto<Pixel>(
        buffer, view, pixels, pitch, [](Pixel p) { return p; }, changed);
}

// Returns the box around the pixels inside within that differ from shown, and brings shown up to
// date there. Differences outside within are left in shown, so a later call that covers them still
// finds them. Rows of shown lie w pixels apart, so it must have been filled from a buffer of the
// same width.
Rect takeChanges(Pixel* shown, const Surface& now, const Rect& within) {
    const int w = now.width();
    const Rect part = intersect(within, now.bounds());
    const auto spanBytes = static_cast<std::size_t>(part.width()) * sizeof(Pixel);
    // Starts inside out, so that the first differing row sets all four edges and no difference
    // leaves it empty.
    Rect area{part.right, part.bottom, part.left, part.top};
    // One pass: a row that differs widens the area and is copied at once, so an idle frame reads
    // each buffer once and an unchanged row is never written.
    for (int y = part.top; y < part.bottom; ++y) {
        Pixel* a = shown + static_cast<std::ptrdiff_t>(y) * w;
        const Pixel* b = now.row(y);
        if (std::memcmp(a + part.left, b + part.left, spanBytes) == 0) {
            continue;
        }
        int x = part.left;
        // Scanning stops at the edge already found, as only a difference beyond it can widen the
        // box. If row 10 differs in columns 50 to 60 and row 12 in 55 to 90, the second left scan
        // stops at 50, the right one at 91, and the result is 50, 10, 91, 13.
        while (x < area.left && a[x] == b[x]) {
            ++x;
        }
        area.left = std::min(area.left, x);
        int r = part.right;
        while (r > area.right && a[r - 1] == b[r - 1]) {
            --r;
        }
        area.right = std::max(area.right, r);
        area.top = std::min(area.top, y);
        area.bottom = y + 1;
        std::memcpy(a + part.left, b + part.left, spanBytes);
    }
    return area.empty() ? Rect{} : area;
}

// Compares the buffer with the copy of what was last shown and draws only the differences. Parts,
// when given, limit the comparison, so a change outside them is not drawn by this call.
void Presenter::show(const Surface& buffer, bool repaint, const std::vector<Rect>* parts) {
    const auto count = static_cast<std::size_t>(buffer.width()) * buffer.height();
    const Rect whole = buffer.bounds();
    changed_.assign(1, whole);
    // The copy can be trusted only after a successful draw and at the same pixel count; otherwise
    // it is taken afresh and the whole buffer drawn.
    if (!repaint && shownValid_ && shown_.size() == count) {
        changed_.clear();
        const Rect all[] = {whole};
        const std::span<const Rect> asked =
            parts != nullptr ? std::span<const Rect>(*parts) : std::span<const Rect>(all);
        for (const Rect& part : asked) {
            const Rect c = takeChanges(shown_.data(), buffer, part);
            if (!c.empty()) {
                changed_.push_back(c);
            }
        }
        // Nothing is drawn or counted for an equal frame.
        if (changed_.empty()) {
            return;
        }
    } else {
        shown_.assign(buffer.data(), buffer.data() + count);
    }
    // shown_ already holds this buffer; a failed draw leaves the window unknown, so the next
    // show repaints.
    shownValid_ = draw(buffer, changed_, repaint || changed_.front() == whole);
    if (shownValid_) {
        ++presents_;
    }
}

bool SurfacePresenter::draw(const Surface& buffer, const std::vector<Rect>& changed, bool repaint) {
    SDL_Surface* surface = image_->surface();
    if (surface == nullptr) {
        // A shared image the server no longer takes (after a resize, say): SDL's surface from
        // now on.
        auto fallback = createSdlWindowImage(window_);
        // The old image is replaced only once the new one has given a surface; if it gives none,
        // the next draw tries again.
        if (!fallback || (surface = fallback->surface()) == nullptr) {
            return false;
        }
        image_ = std::move(fallback);
    }
    // A new surface (the window was resized) has no bars yet.
    const bool whole = repaint || surface != last_ || surface->w != lastW_ || surface->h != lastH_;
    // Recorded even if the lock below fails: returning false makes the next show ask for a
    // repaint, so the bars are still painted then.
    last_ = surface;
    lastW_ = surface->w;
    lastH_ = surface->h;
    const Viewport view = letterbox(surface->w, surface->h);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        return false;
    }
    // Black under everything, which leaves the bars black once the picture is drawn over it.
    if (whole) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    }
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    const SDL_PixelFormat* f = surface->format;
    const Rect all[] = {buffer.bounds()};
    const std::span<const Rect> parts = whole ? std::span<const Rect>(all) : changed;
    written_.clear();
    // A loss of 0 means a full eight bits per channel. Four-byte formats with other channel widths
    // fail this and go through SDL's conversion below.
    const bool eightBitChannels = f->Rloss == 0 && f->Gloss == 0 && f->Bloss == 0;
    if (f->BytesPerPixel == 4 && eightBitChannels) {
        PixelLayout32 layout;
        layout.redShift = f->Rshift;
        layout.greenShift = f->Gshift;
        layout.blueShift = f->Bshift;
        layout.opaque = f->Amask;
        for (const Rect& part : parts) {
            addRect(scaleInto32(buffer, view, pixels, surface->pitch, layout, part));
        }
    } else if (f->format == SDL_PIXELFORMAT_RGB565) {
        for (const Rect& part : parts) {
            addRect(scaleInto565(buffer, view, pixels, surface->pitch, part));
        }
    } else if (view.w > 0 && view.h > 0) {
        // This path converts the whole picture whatever changed, so the whole viewport is reported
        // as written.
        addRect(Rect{view.x, view.y, view.x + view.w, view.y + view.h});
        // Rare window formats: scale in RGB565, then let SDL convert.
        scratch_.resize(static_cast<std::size_t>(view.w) * view.h);
        const Viewport local{0, 0, view.w, view.h};
        scaleInto565(buffer, local, reinterpret_cast<std::uint8_t*>(scratch_.data()),
                     view.w * static_cast<int>(sizeof(Pixel)), buffer.bounds());
        SDL_ConvertPixels(view.w, view.h, SDL_PIXELFORMAT_RGB565, scratch_.data(),
                          view.w * static_cast<int>(sizeof(Pixel)), f->format,
                          pixels + static_cast<std::ptrdiff_t>(view.y) * surface->pitch +
                              static_cast<std::ptrdiff_t>(view.x) * f->BytesPerPixel,
                          surface->pitch);
    }
    if (SDL_MUSTLOCK(surface)) {
        SDL_UnlockSurface(surface);
    }
    // A full redraw passes an empty list, so a draw that wrote nothing has to return before it
    // reaches the other call.
    if (whole) {
        return image_->show({});
    }
    if (written_.empty()) {
        return true;
    }
    constexpr std::size_t kMostRects = 16;
    // More parts than ever come: one rectangle around the rest.
    Rect rest;
    // With 20 rectangles the first 15 go out as they are and 15 to 19 are merged into the
    // sixteenth. The merged one may take in unchanged pixels, which already hold the right
    // picture.
    for (std::size_t i = kMostRects - 1; i < written_.size(); ++i) {
        rest = unite(rest, written_[i]);
    }
    SDL_Rect rects[kMostRects];
    std::size_t n = 0;
    for (std::size_t i = 0; i < written_.size() && n < kMostRects; ++i) {
        const Rect& w = n == kMostRects - 1 ? rest : written_[i];
        rects[n++] = SDL_Rect{w.left, w.top, w.width(), w.height()};
    }
    return image_->show(std::span<const SDL_Rect>(rects, n));
}

// Dropping empty rectangles lets an empty written_ mean that no pixel changed.
void SurfacePresenter::addRect(const Rect& written) {
    if (!written.empty()) {
        written_.push_back(written);
    }
}

// Returns null with the reason in error. With acceleratedOnly neither the software fallback nor a
// software renderer that SDL picked by itself is accepted; without it the fallback is tried, and
// then without vsync.
std::unique_ptr<TexturePresenter> TexturePresenter::create(SDL_Window* window, bool acceleratedOnly,
                                                           bool vsync, std::string& error) {
    const Uint32 sync = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | sync);
    if (renderer == nullptr && !acceleratedOnly) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer == nullptr) {
        error = SDL_GetError();
        return nullptr;
    }
    // The presenter owns the renderer from here on, so the early returns below destroy it too.
    std::unique_ptr<TexturePresenter> presenter(new TexturePresenter(renderer));
    if (acceleratedOnly) {
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strcmp(info.name, "software") == 0) {
            error = "only SDL's software renderer";
            return nullptr;
        }
    }
    if (!presenter->makeTexture()) {
        // Copied before the presenter is destroyed on return, which calls SDL again.
        error = SDL_GetError();
        return nullptr;
    }
    return presenter;
}

// The texture goes first, because destroying a renderer also frees its textures.
TexturePresenter::~TexturePresenter() {
    if (texture_ != nullptr) {
        SDL_DestroyTexture(texture_);
    }
    SDL_DestroyRenderer(renderer_);
}

// Replaces any earlier texture. On failure texture_ is null, which draw takes as a sign to try
// again.
bool TexturePresenter::makeTexture() {
    if (texture_ != nullptr) {
        SDL_DestroyTexture(texture_);
    }
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING,
                                 kScreenWidth, kScreenHeight);
    if (texture_ == nullptr) {
        return false;
    }
    // Nearest keeps the enlarged pixels sharp instead of blending them.
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    return true;
}

// The result can be ignored, since draw makes the texture itself when there is none.
void TexturePresenter::deviceReset() {
    makeTexture();
}

// True when drawing would be done by the processor, or when the renderer cannot be described,
// which steers createPresenter to the surface path. An OpenGL driver that gives no name counts as
// a graphics card.
bool TexturePresenter::runsOnProcessor() const {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) != 0) {
        return true;
    }
    if (std::strcmp(info.name, "software") == 0) {
        return true;
    }
    // Six characters, so that opengles2 matches as well as opengl.
    if (std::strncmp(info.name, "opengl", 6) != 0) {
        return false;
    }
    // The renderer's context is current: ask the driver for its name.
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
    if (name == nullptr) {
        return false;
    }
    const char* text = reinterpret_cast<const char*>(name);
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
        if (std::strstr(text, soft) != nullptr) {
            return true;
        }
    }
    return false;
}

// The changed parts are ignored and the whole buffer is uploaded, because a locked texture need
// not hold its old pixels. The buffer must not be larger than the texture.
bool TexturePresenter::draw(const Surface& buffer, const std::vector<Rect>&, bool) {
    if (texture_ == nullptr && !makeTexture()) {
        return false;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) {
        return false;
    }
    const auto rowBytes = static_cast<std::size_t>(buffer.width()) * sizeof(Pixel);
    for (int y = 0; y < buffer.height(); ++y) {
        std::memcpy(static_cast<std::uint8_t*>(pixels) + static_cast<std::size_t>(y) * pitch,
                    buffer.row(y), rowBytes);
    }
    SDL_UnlockTexture(texture_);
    int outW = 0;
    int outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    const Viewport v = letterbox(outW, outH);
    const SDL_Rect dest{v.x, v.y, v.w, v.h};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    // Needed for each frame: after a present the back buffer's content is undefined, and the bars
    // would show it.
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &dest);
    SDL_RenderPresent(renderer_);
    return true;
}

// Tries the texture path first where a card is likely, then the shared X11 image, then SDL's
// window surface. ZINDARA_PRESENT can force either path; a forced texture may run in software, but
// if it fails there is no fallback and the caller gets null and the reason.
std::unique_ptr<Presenter> createPresenter(SDL_Window* window, std::string& error) {
    const bool wantSurface = equalsEnv("ZINDARA_PRESENT", "surface");
    const bool wantTexture = equalsEnv("ZINDARA_PRESENT", "texture");
    if (!wantSurface) {
        if (wantTexture || graphicsCardLikely(window)) {
            std::string why;
            auto texture = TexturePresenter::create(window, !wantTexture, vsyncFits(window), why);
            // A presenter turned down here is destroyed at the end of this block, before the
            // window's surface is asked for; SDL does not support a renderer and a window surface
            // on the same window.
            if (texture && (wantTexture || !texture->runsOnProcessor())) {
                return texture;
            }
            if (wantTexture) {
                error = why;
                return nullptr;
            }
        }
    }
    auto image = createX11SharedImage(window);
    if (!image) {
        image = createSdlWindowImage(window);
    }
    if (!image) {
        error = SDL_GetError();
        return nullptr;
    }
    return std::make_unique<SurfacePresenter>(window, std::move(image));
}

}  // namespace zindara
