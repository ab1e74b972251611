// SPDX-License-Identifier: GPL-3.0-or-later
// A rasterizer that keeps frames must leave the very pixels that drawing at once leaves, whatever
// the frame does: pictures that change or go while their draws wait, composing, shaders, reads
// of the back buffer, frames that do not cover the screen and so build blends up.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/Rasterizer.h"

namespace zindara {
namespace {

constexpr Rect kScreen{0, 0, 240, 320};

std::unique_ptr<Surface> gradient(int w, int h, int seed) {
    auto s = std::make_unique<Surface>(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            s->setPixel(x, y, static_cast<Pixel>((x * 131 + y * 7919 + seed * 257) & 0xFFFF));
        }
    }
    return s;
}

class Invert : public PixelShader {
  public:
    Pixel shade(Pixel p) override { return static_cast<Pixel>(~p + calls_++); }

  private:
    int calls_ = 0;
};

class Tint : public PixelShader {
  public:
    Pixel shade(Pixel p) override { return static_cast<Pixel>(p ^ level); }
    Pixel level = 0x0F0F;
};

// What one frame draws, on either rasterizer, with pictures (and a shader) of its own.
struct Scene {
    Invert invert;
    Tint tint;
    std::unique_ptr<Surface> background = gradient(240, 320, 1);
    std::unique_ptr<Surface> sprite = gradient(30, 20, 2);
    std::unique_ptr<Surface> panel = gradient(60, 40, 3);
    std::unique_ptr<Surface> keyed = [] {
        auto s = gradient(30, 20, 4);
        s->setColorKey(s->pixel(3, 3));
        return s;
    }();
};

struct Case {
    const char* name;
    std::function<void(Rasterizer&, Scene&, int frame)> draw;
};

const Case kCases[] = {
    {"a sprite moves over a still background",
     [](Rasterizer& r, Scene& s, int f) {
         r.blit(0, 0, *s.background);
         r.blit(10 + 3 * f, 50, *s.sprite);
         r.fillRect(Rect{200, 300, 210, 310}, 0x1234);
     }},
    {"the frame does not cover the screen: blends build up",
     [](Rasterizer& r, Scene&, int) {
         r.setBlending(100);
         r.fillRect(Rect{20, 20, 120, 120}, 0xF800);
         r.setBlending(255);
     }},
    {"a keyed, blended, stretched and round frame",
     [](Rasterizer& r, Scene& s, int f) {
         r.blit(0, 0, *s.background);
         r.setBlending(90 + f);
         r.blit(40, 40, *s.keyed);
         r.setBlending(255);
         r.blitStretched(Rect{100, 100, 100 + 40 + f, 160}, *s.panel);
         r.setClip(Rect{0, 0, 120, 200});
         r.drawCircle(110, 150, 30, 0x07E0);
         r.setClip(kScreen);
     }},
    {"a picture is composed after a draw that waits on it",
     [](Rasterizer& r, Scene& s, int f) {
         r.blit(0, 0, *s.background);
         r.blit(5, 5, *s.panel);
         r.setRenderTarget(s.panel.get());
         r.fillRect(Rect{0, 0, 10 + f, 10}, static_cast<Pixel>(0x0F0F + f));
         r.setRenderTarget(nullptr);
         r.blit(100, 5, *s.panel);
     }},
    {"a picture changes between frames",
     [](Rasterizer& r, Scene& s, int f) {
         if (f == 2) {
             s.sprite->fill(0x5555);
         }
         r.blit(0, 0, *s.background);
         r.blit(70, 70, *s.sprite);
     }},
    {"a picture goes while its draw waits, and another takes its place",
     [](Rasterizer& r, Scene& s, int f) {
         r.blit(0, 0, *s.background);
         r.blit(30, 30, *s.sprite);
         s.sprite = gradient(30, 20, 10 + f);
         r.blit(30, 90, *s.sprite);
     }},
    {"a shaded sprite stands still, changes its shade, and another moves",
     [](Rasterizer& r, Scene& s, int f) {
         r.blit(0, 0, *s.background);
         s.tint.level = f < 1 ? 0x0F0F : 0x7070;  // the shade alone changes, then the blending
         r.setPixelShader(&s.tint);
         r.setBlending(f < 2 ? 180 : 255);
         r.blit(120, 120, *s.keyed);
         r.resetPixelShader();
         r.setBlending(255);
         r.blit(10 + 5 * f, 10, *s.panel);
     }},
    {"a shader draws, and the back buffer is read and drawn from",
     [](Rasterizer& r, Scene& s, int f) {
         r.blit(0, 0, *s.background);
         r.setPixelShader(&s.invert);
         r.blit(50, 200, *s.sprite);
         r.resetPixelShader();
         const Pixel p = r.getPixel(55, 205);
         r.fillRect(Rect{0, 0, 8, 8}, p);
         r.setRenderTarget(s.panel.get());
         r.blit(0, 0, r.backBuffer(), nullptr);
         r.setRenderTarget(nullptr);
         r.blit(150, 250, *s.panel);
         r.blit(f, 0, r.backBuffer(), nullptr);
     }},
};

TEST(KeptFrames, LeaveThePixelsThatDrawingAtOnceLeaves) {
    for (const Case& c : kCases) {
        Surface atOnceBuffer(240, 320);
        Surface keptBuffer(240, 320);
        Rasterizer atOnce(atOnceBuffer);
        Rasterizer kept(keptBuffer);
        kept.keepFrames(true);
        Scene a;
        Scene b;
        for (int f = 0; f < 5; ++f) {
            // Every other frame repeats the one before, so frames that wait and differ little
            // are both seen.
            c.draw(atOnce, a, f / 2);
            atOnce.finishFrame();
            c.draw(kept, b, f / 2);
            kept.finishFrame();
            for (int y = 0; y < 320; ++y) {
                for (int x = 0; x < 240; ++x) {
                    ASSERT_EQ(keptBuffer.pixel(x, y), atOnceBuffer.pixel(x, y))
                        << c.name << ", frame " << f << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST(KeptFrames, TellTheChangedPartsOnly) {
    Surface buffer(240, 320);
    Rasterizer r(buffer);
    r.keepFrames(true);
    Scene s;
    auto frame = [&](int spriteX) -> std::vector<Rect> {
        r.blit(0, 0, *s.background);
        r.blit(spriteX, 50, *s.sprite);
        r.fillRect(Rect{200, 300, 210, 310}, 0x1234);
        return r.finishFrame();
    };
    EXPECT_EQ(frame(10), std::vector<Rect>{kScreen});  // nothing to compare with yet
    EXPECT_TRUE(frame(10).empty());
    // Where the sprite was and where it is now, as one part since they touch.
    EXPECT_EQ(frame(20), (std::vector<Rect>{Rect{10, 50, 50, 70}}));
    EXPECT_TRUE(frame(20).empty());
    // A picture drawn on in between makes the next frame whole again.
    s.background->setPixel(0, 0, 1);
    EXPECT_EQ(frame(20), std::vector<Rect>{kScreen});
}

}  // namespace
}  // namespace zindara
