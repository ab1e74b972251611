// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Surface.h"
#include "platform/sdl/WindowImage.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace zindara {

struct Viewport;

// How the 8-bit channels of a 32-bit window pixel are placed.
struct PixelLayout32 {
    int redShift = 16;
    int greenShift = 8;
    int blueShift = 0;
    std::uint32_t opaque = 0;  // the alpha bits, set in every pixel
};

// Scales the buffer by nearest neighbour into the viewport of a 32-bit or RGB565 image whose
// rows start `pitch` bytes apart; `pixels` is the image's top left. Only the viewport is written,
// and at a whole factor only the part of it that shows `changed` (buffer coordinates). Returns the
// image rectangle written, as left, top, right, bottom.
Rect scaleInto32(const Surface& buffer, const Viewport& view, std::uint8_t* pixels, int pitch,
                 const PixelLayout32& layout, const Rect& changed);
Rect scaleInto565(const Surface& buffer, const Viewport& view, std::uint8_t* pixels, int pitch,
                  const Rect& changed);

// The rectangle of pixels within `within` in which `shown` (as large as `now`) differs from `now`;
// empty when they are equal there. Afterwards `shown` equals `now` there.
Rect takeChanges(Pixel* shown, const Surface& now, const Rect& within);

// Puts the back buffer on the window, letterboxed. A buffer equal to the one shown last is not
// presented again (the window keeps its picture) unless the window asks for a repaint; otherwise
// only the changed part needs to be redrawn.
class Presenter {
  public:
    virtual ~Presenter() = default;

    // `parts` are where the buffer may differ from the last one shown (null: anywhere); the rest
    // is not read.
    void show(const Surface& buffer, bool repaint, const std::vector<Rect>* parts = nullptr);
    // The graphics device lost its textures; the next show repaints.
    virtual void deviceReset() {}
    virtual const char* name() const = 0;
    // What the picture is put into on its way to the window.
    virtual const char* imageName() const = 0;
    // How many times the window was updated.
    int presents() const { return presents_; }

  protected:
    // `changed`: the parts that differ from the last picture; all of it on a repaint.
    virtual bool draw(const Surface& buffer, const std::vector<Rect>& changed, bool repaint) = 0;

  private:
    std::vector<Pixel> shown_;
    std::vector<Rect> changed_;
    bool shownValid_ = false;
    int presents_ = 0;
};

// Scales into an image of the window's own: on a machine whose only renderer runs on the
// processor, this costs a fraction of the renderer's start-up, threads, memory and presents.
class SurfacePresenter : public Presenter {
  public:
    SurfacePresenter(SDL_Window* window, std::unique_ptr<WindowImage> image)
        : window_(window), image_(std::move(image)) {}
    const char* name() const override { return "surface"; }
    const char* imageName() const override { return image_->name(); }

  protected:
    bool draw(const Surface& buffer, const std::vector<Rect>& changed, bool repaint) override;

  private:
    void addRect(const Rect& written);

    SDL_Window* window_;
    std::unique_ptr<WindowImage> image_;
    std::vector<Rect> written_;
    SDL_Surface* last_ = nullptr;
    int lastW_ = 0;
    int lastH_ = 0;
    std::vector<Pixel> scratch_;  // for window formats without a direct path
};

// A streaming texture of SDL's renderer, for a graphics card.
class TexturePresenter : public Presenter {
  public:
    // Null when no renderer or texture can be made. `acceleratedOnly` refuses SDL's software
    // renderer; `vsync` presents in step with the display.
    static std::unique_ptr<TexturePresenter> create(SDL_Window* window, bool acceleratedOnly,
                                                    bool vsync, std::string& error);
    ~TexturePresenter() override;
    TexturePresenter(const TexturePresenter&) = delete;
    TexturePresenter& operator=(const TexturePresenter&) = delete;

    const char* name() const override { return "texture"; }
    const char* imageName() const override { return "SDL's streaming texture"; }
    void deviceReset() override;
    // Whether the renderer draws on the processor after all (Mesa's llvmpipe and kin).
    bool runsOnProcessor() const;

  protected:
    bool draw(const Surface& buffer, const std::vector<Rect>& changed, bool repaint) override;

  private:
    TexturePresenter(SDL_Renderer* renderer) : renderer_(renderer) {}
    bool makeTexture();

    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
};

// The presenter for this window. ZINDARA_PRESENT=surface or =texture chooses; otherwise the
// texture only where a graphics card draws it. Null with `error` set when neither works.
std::unique_ptr<Presenter> createPresenter(SDL_Window* window, std::string& error);

}  // namespace zindara
