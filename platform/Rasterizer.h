// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <vector>

#include "platform/Pixel.h"
#include "platform/Surface.h"

namespace zindara {

// Maps a source pixel to the pixel that is drawn instead; installed on a rasterizer, it applies to
// every blit until it is reset.
class PixelShader {
  public:
    virtual ~PixelShader() = default;
    virtual Pixel shade(Pixel source) = 0;
};

// The drawing context of a frame. It draws onto the back buffer, or onto another surface while a
// picture is composed. Every operation clips to the clip rectangle and to both surfaces, so no
// rectangle, however wrong, reads or writes outside a buffer.
//
// A rasterizer that keeps frames (the hosts' do) holds back the frame's draws on the back buffer
// until finishFrame, and then draws only where they differ from the last frame's: on a quiet
// screen most of a frame is the same as the one before, and drawing it again costs more than
// the rest of the frame. The pixels are those the draws would have made at once.
class Rasterizer : private SurfaceWatch {
  public:
    static constexpr int kOpaque = 252;  // blending levels from here up draw opaquely

    explicit Rasterizer(Surface& backBuffer);
    ~Rasterizer();
    Rasterizer(const Rasterizer&) = delete;
    Rasterizer& operator=(const Rasterizer&) = delete;

    void keepFrames(bool keep);
    // Draws what waits now; the rest of the frame draws at once. For readers of the back buffer
    // in the middle of a frame.
    void drawNow();
    // Draws what the frame held back; returns the parts of the back buffer that may differ from
    // the last finished frame (none: the same picture). Without kept frames, the whole of it.
    const std::vector<Rect>& finishFrame();

    // nullptr selects the back buffer. The clip rectangle becomes the whole new target.
    void setRenderTarget(Surface* target);
    Surface& renderTarget() { return *target_; }
    Surface& backBuffer() { return backBuffer_; }

    // 0 (invisible) to 255; kOpaque and above draw opaquely.
    void setBlending(int level);
    int blending() const { return blending_; }

    Rect clip() const { return clip_; }
    // Cut to the target; an inverted rectangle clips everything away.
    void setClip(const Rect& clip);

    void setPixelShader(PixelShader* shader) { shader_ = shader; }
    void resetPixelShader() { shader_ = nullptr; }
    PixelShader* pixelShader() const { return shader_; }

    // Copies src (or its part srcRect, cut to the picture) with its top-left at (x, y). Pixels
    // equal to the picture's colour key are not drawn.
    void blit(int x, int y, const Surface& src, const Rect* srcRect = nullptr);
    // Scales src (or srcRect of it) into dest with nearest-neighbour sampling.
    void blitStretched(const Rect& dest, const Surface& src, const Rect* srcRect = nullptr);
    void fillRect(const Rect& rect, Pixel color);
    // One-pixel circle outline around (cx, cy).
    void drawCircle(int cx, int cy, int radius, Pixel color);
    // A pixel of the render target; 0 outside it.
    Pixel getPixel(int x, int y);

    // src x a / 255 + dst x (255 - a) / 255 per field, rounded to the nearest, all three fields
    // in one multiplication. Levels of kOpaque and above give src, 0 and below give dst.
    static Pixel blend(Pixel src, Pixel dst, int level);

  private:
    // A draw held back: its arguments and the state it was asked in. At most a cache line, and
    // without padding, so that two compare word by word; a frame's draws are read from memory, not
    // cache, after the sleep between frames.
    struct Draw {
        enum Kind : std::uint8_t { kBlit, kStretched, kFill, kCircle, kShadedBlit };
        static constexpr std::int32_t kNoKey = -1;
        const Surface* source = nullptr;
        Rect bounds;  // what it touches, within the clip (which it therefore need not keep)
        // blit: the source rectangle; stretched: the destination; fill: the rectangle; circle:
        // the centre and the radius
        Rect area;
        // stretched: the source rectangle; blit: the top-left; shaded blit: the top-left, its
        // pixels' slot and their stamp
        Rect from;
        std::int32_t colorOrKey = kNoKey;  // fill, circle: the colour; else the source's key
        std::int16_t blending = 255;
        Kind kind = kBlit;
        std::uint8_t unused = 0;
        bool operator==(const Draw& other) const {
            std::uint32_t a[sizeof(Draw) / 4];
            std::uint32_t b[sizeof(Draw) / 4];
            std::memcpy(a, this, sizeof a);
            std::memcpy(b, &other, sizeof b);
            std::uint32_t differ = 0;
            for (std::size_t i = 0; i < std::size(a); ++i) {
                differ |= a[i] ^ b[i];
            }
            return differ == 0;
        }
    };
    static_assert(std::has_unique_object_representations_v<Draw> && sizeof(Draw) % 4 == 0 &&
                  sizeof(Draw) <= 64);

    bool holdingBack() const { return keep_ && !replaying_ && !broken_ && target_ == &backBuffer_; }
    // Holds the draw back, or draws what waits and lets the rest of the frame draw at once when
    // the draw cannot wait (shading anything but a blit, a picture watched by another, the back
    // buffer as source).
    bool holdBack(Draw draw);
    void breakFrame();
    // Shades a blit's pixels now and makes it a shaded blit.
    void shadeNow(Draw& draw);
    void replay(const Draw& draw, const Rect& within);
    // The parts where this frame's draws differ from the last frame's.
    void collectChanges(std::vector<Rect>& parts) const;
    void surfaceChanging(const Surface& surface) override;
    void surfaceGone(const Surface& surface) override;

    void plot(long long x, long long y, Pixel color);
    // Draws h rows of w source pixels, sStride apart, with the current key, blending and shader.
    void drawRows(Pixel* d, const Pixel* s, std::ptrdiff_t sStride, int w, int h, bool keyed,
                  Pixel key);
    // Plans the gather of a stretched blit's n sampled columns from a source row of the width.
    void planGather(const int* cols, int n, int width);
    // out[i] = srow[cols[i]] for i < n, by the plan.
    void gather(Pixel* out, const Pixel* srow, const int* cols, int n) const;

    Surface& backBuffer_;
    Surface* target_;
    Rect clip_;
    int blending_ = 255;
    PixelShader* shader_ = nullptr;
    // Scratch of the stretched blit, kept to save allocations per call: the sampled column of
    // each destination column, the gathered row, and for each block of 8 samples the first
    // pixel of its source window (-1: gathered one by one) and its byte shuffle of each of the
    // window's gatherVectors_ vectors.
    std::vector<int> columns_;
    std::vector<Pixel> rowBuffer_;
    std::vector<int> windows_;
    std::vector<std::uint8_t> shuffles_;
    int gatherVectors_ = 1;

    bool keep_ = false;
    bool replaying_ = false;
    bool broken_ = false;      // this frame's draws after some point were done at once
    bool lastValid_ = false;   // last_ tells what the back buffer holds
    std::vector<Draw> frame_;  // held back this frame
    std::vector<Draw> last_;   // the last finished frame's
    std::vector<const Surface*> watched_;
    std::vector<Rect> parts_;
    // A shaded blit's pixels, shaded when it was asked (a shader may answer differently at
    // another time): each pixel as drawn, or kSkip for a keyed one. The stamp changes when the
    // pixels differ from the last frame's in the same slot.
    struct Shaded {
        static constexpr std::uint32_t kSkip = 0x10000;
        std::vector<std::uint32_t> pixels;
        std::uint32_t stamp = 0;
    };
    std::vector<Shaded> shaded_;
    std::size_t shadedUsed_ = 0;
    std::uint32_t nextStamp_ = 0;  // may wrap: a stamp only has to differ from the last one
    std::vector<std::uint32_t> shading_;
};

}  // namespace zindara
