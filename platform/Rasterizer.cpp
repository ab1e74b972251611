// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Rasterizer.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <tmmintrin.h>
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace zindara {

namespace {

// --- One pixel: the spread word ---------------------------------------------------------------
// Blue, green and red each get a 16-bit slot of a 64-bit word, so that one multiplication by an
// 8-bit weight scales all three fields at once without their products meeting.
constexpr std::uint64_t kRoundHalf = 0x0000'0080'0080'0080ull;
constexpr std::uint64_t kLowBytes = 0x0000'00FF'00FF'00FFull;
constexpr std::uint64_t kFieldMask = 0x0000'001F'003F'001Full;

inline std::uint64_t spread(Pixel p) {
    return (p & 0x001Fu) | (static_cast<std::uint64_t>(p & 0x07E0u) << 11) |
           (static_cast<std::uint64_t>(p & 0xF800u) << 21);
}

inline Pixel fold(std::uint64_t w) {
    return static_cast<Pixel>((w & 0x001Fu) | ((w >> 11) & 0x07E0u) | ((w >> 21) & 0xF800u));
}

// x / 255 rounded to the nearest, in every slot at once; exact for slot values up to 255 x 63.
inline std::uint64_t divide255(std::uint64_t x) {
    const std::uint64_t y = x + kRoundHalf;
    return ((y + ((y >> 8) & kLowBytes)) >> 8) & kFieldMask;
}

// The source already multiplied by the level (spread(src) x a), the destination weight 255 - a.
inline Pixel blendSpread(std::uint64_t weightedSrc, Pixel dst, std::uint32_t inverse) {
    return fold(divide255(weightedSrc + spread(dst) * inverse));
}

// --- Eight pixels: the same arithmetic one field per 16-bit lane ------------------------------
// The compiler turns these into SSE2 (or NEON) code; results equal the spread word's exactly.
using Lanes = std::uint16_t __attribute__((vector_size(16)));
constexpr int kLanes = 8;

inline Lanes load(const Pixel* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void store(Pixel* p, Lanes v) {
    std::memcpy(p, &v, sizeof v);
}

// A block made of two runs of 4 pixels, which may overlap: lanes 0..3 from lo, 4..7 from hi.
using Halves = std::uint64_t __attribute__((vector_size(16)));

inline Lanes loadHalves(const Pixel* lo, const Pixel* hi) {
    std::uint64_t a;
    std::uint64_t b;
    std::memcpy(&a, lo, sizeof a);
    std::memcpy(&b, hi, sizeof b);
    return reinterpret_cast<Lanes>(Halves{a, b});
}

inline void storeHalves(Pixel* lo, Pixel* hi, Lanes v) {
    const Halves h = reinterpret_cast<Halves>(v);
    const std::uint64_t a = h[0];
    const std::uint64_t b = h[1];
    std::memcpy(hi, &b, sizeof b);
    std::memcpy(lo, &a, sizeof a);
}

inline Lanes splat(unsigned value) {
    return Lanes{} + static_cast<std::uint16_t>(value);
}

inline Lanes divide255(Lanes x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// sr, sg, sb: the source fields already multiplied by the level.
inline Lanes blendLanes(Lanes sr, Lanes sg, Lanes sb, Lanes d, Lanes inverse) {
    const Lanes r = divide255(sr + (d >> 11) * inverse);
    const Lanes g = divide255(sg + ((d >> 5) & 0x3F) * inverse);
    const Lanes b = divide255(sb + (d & 0x1F) * inverse);
    return (r << 11) | (g << 5) | b;
}

inline Lanes keyMask(Lanes s, Lanes key) {
    return reinterpret_cast<Lanes>(s == key);
}

// --- Row kernels ------------------------------------------------------------------------------
// An operation maps 8 source pixels and the 8 destination pixels under them to the 8 pixels drawn.

struct KeyedCopy {
    Lanes key;
    Lanes operator()(Lanes s, Lanes d) const {
        const Lanes skip = keyMask(s, key);
        return (d & skip) | (s & ~skip);
    }
};

template <bool Keyed>
struct Blend {
    explicit Blend(int level, Pixel colorKey)
        : level(splat(static_cast<unsigned>(level))),
          inverse(splat(255u - static_cast<unsigned>(level))),
          key(splat(colorKey)) {}
    Lanes operator()(Lanes s, Lanes d) const {
        Lanes out = blendLanes((s >> 11) * level, ((s >> 5) & 0x3F) * level, (s & 0x1F) * level, d,
                               inverse);
        if constexpr (Keyed) {
            const Lanes skip = keyMask(s, key);
            out = (d & skip) | (out & ~skip);
        }
        return out;
    }
    Lanes level;
    Lanes inverse;
    Lanes key;
};

// Draws h rows of w pixels in blocks of 8. A row of 8 or more ends with the block of its last 8
// pixels, which overlaps the block before unless w is a multiple of 8; a row of 4 to 7 is one
// block of its first 4 and its last 4 pixels. Each block is worked out from the row as it was
// before drawing, so a pixel in two blocks comes out the same from both. Rows narrower than 4
// pixels, only ever left by the clip, go through the same arithmetic one pixel at a time.
template <class Op>
void drawBlocks(Pixel* d, std::ptrdiff_t dStride, const Pixel* s, std::ptrdiff_t sStride, int w,
                int h, const Op& op) {
    if (w >= kLanes) {
        const int last = w - kLanes;
        for (; h > 0; --h, d += dStride, s += sStride) {
            const Lanes end = op(load(s + last), load(d + last));
            for (int i = 0; i < last; i += kLanes) {
                store(d + i, op(load(s + i), load(d + i)));
            }
            store(d + last, end);
        }
    } else if (w >= 4) {
        const int hi = w - 4;
        for (; h > 0; --h, d += dStride, s += sStride) {
            storeHalves(d, d + hi, op(loadHalves(s, s + hi), loadHalves(d, d + hi)));
        }
    } else {
        for (; h > 0; --h, d += dStride, s += sStride) {
            for (int i = 0; i < w; ++i) {
                d[i] = op(splat(s[i]), splat(d[i]))[0];
            }
        }
    }
}

template <bool Keyed, bool Opaque>
void shadedRow(Pixel* d, const Pixel* s, int w, Pixel key, int level, PixelShader& shader) {
    const auto a = static_cast<std::uint32_t>(level);
    for (int i = 0; i < w; ++i) {
        const Pixel p = s[i];
        if (Keyed && p == key) {
            continue;
        }
        const Pixel shaded = shader.shade(p);
        d[i] = Opaque ? shaded : blendSpread(spread(shaded) * a, d[i], 255 - a);
    }
}

// Walks floor(i x num / den) for i = start, start + 1, ... without a division per step.
class Stepper {
  public:
    Stepper(long long start, long long num, long long den)
        : den_(den), stepQ_(num / den), stepR_(num % den) {
        const __int128 pos = static_cast<__int128>(start) * num;
        q_ = static_cast<long long>(pos / den);
        r_ = static_cast<long long>(pos % den);
    }
    long long value() const { return q_; }
    void next() {
        q_ += stepQ_;
        r_ += stepR_;
        if (r_ >= den_) {
            ++q_;
            r_ -= den_;
        }
    }

  private:
    long long den_;
    long long stepQ_;
    long long stepR_;
    long long q_ = 0;
    long long r_ = 0;
};

// --- Gathering sampled columns ---------------------------------------------------------------
// Eight samples whose source columns lie close together are a byte shuffle of the source row's
// pixels there: a table made once per blit holds each block's window and shuffles, so a row
// costs a load and a shuffle per 8 samples instead of eight loads and stores. A window of one
// vector (8 pixels) holds every block of an enlargement, one of two vectors (16 pixels) every
// block of a reduction to more than half the width; blocks that span more are gathered one by one.
constexpr int kVectorBytes = 2 * kLanes;
constexpr std::uint8_t kZeroByte = 0x80;  // a shuffle index that yields 0

// A byte shuffle of 16 bytes: SSSE3's pshufb (checked at run time, the program is built for
// plain x86-64) or WebAssembly's swizzle; both give 0 for an index of 0x80.
#if defined(__x86_64__)
#define ZINDARA_SHUFFLES __attribute__((target("ssse3")))
using Bytes = __m128i;
ZINDARA_SHUFFLES inline Bytes loadBytes(const void* p) {
    return _mm_loadu_si128(static_cast<const __m128i*>(p));
}
ZINDARA_SHUFFLES inline void storeBytes(void* p, Bytes v) {
    _mm_storeu_si128(static_cast<__m128i*>(p), v);
}
ZINDARA_SHUFFLES inline Bytes shuffleBytes(Bytes v, Bytes indices) {
    return _mm_shuffle_epi8(v, indices);
}
ZINDARA_SHUFFLES inline Bytes orBytes(Bytes a, Bytes b) {
    return _mm_or_si128(a, b);
}
bool shufflesRun() {
    static const bool runs = __builtin_cpu_supports("ssse3");
    return runs;
}
#elif defined(__wasm_simd128__)
#define ZINDARA_SHUFFLES
using Bytes = v128_t;
inline Bytes loadBytes(const void* p) {
    return wasm_v128_load(p);
}
inline void storeBytes(void* p, Bytes v) {
    wasm_v128_store(p, v);
}
inline Bytes shuffleBytes(Bytes v, Bytes indices) {
    return wasm_i8x16_swizzle(v, indices);
}
inline Bytes orBytes(Bytes a, Bytes b) {
    return wasm_v128_or(a, b);
}
bool shufflesRun() {
    return true;
}
#else
bool shufflesRun() {
    return false;
}
#endif

#if defined(ZINDARA_SHUFFLES)
template <int Vectors>
ZINDARA_SHUFFLES void gatherBlocks(Pixel* out, const Pixel* srow, const int* cols, int n,
                                   const int* windows, const std::uint8_t* shuffles, int blocks) {
    for (int b = 0; b < blocks; ++b, shuffles += Vectors * kVectorBytes) {
        const int at = std::min(b * kLanes, n - kLanes);
        if (windows[b] < 0) {
            for (int j = at; j < at + kLanes; ++j) {
                out[j] = srow[cols[j]];
            }
            continue;
        }
        const Pixel* w = srow + windows[b];
        Bytes v = shuffleBytes(loadBytes(w), loadBytes(shuffles));
        if constexpr (Vectors == 2) {
            v = orBytes(v, shuffleBytes(loadBytes(w + kLanes), loadBytes(shuffles + kVectorBytes)));
        }
        storeBytes(out + at, v);
    }
}
#endif

// Where a blit of `asked` (cut to the picture) lands, within the clip; 64-bit throughout, so
// that no rectangle, however far off, overflows on the way to the clip.
Rect blitArea(int x, int y, const Rect& picture, const Rect& asked, const Rect& clip, int& sx,
              int& sy) {
    const long long cutLeft = std::max(asked.left, 0);
    const long long cutTop = std::max(asked.top, 0);
    const long long cutRight = std::min(asked.right, picture.right);
    const long long cutBottom = std::min(asked.bottom, picture.bottom);
    if (cutRight <= cutLeft || cutBottom <= cutTop) {
        return Rect{};
    }
    // The part of the source rectangle inside the picture lands where it would have been drawn.
    const long long destX = static_cast<long long>(x) + (cutLeft - asked.left);
    const long long destY = static_cast<long long>(y) + (cutTop - asked.top);
    const long long left = std::max<long long>(destX, clip.left);
    const long long top = std::max<long long>(destY, clip.top);
    const long long right = std::min<long long>(destX + (cutRight - cutLeft), clip.right);
    const long long bottom = std::min<long long>(destY + (cutBottom - cutTop), clip.bottom);
    if (right <= left || bottom <= top) {
        return Rect{};
    }
    sx = static_cast<int>(cutLeft + (left - destX));
    sy = static_cast<int>(cutTop + (top - destY));
    return Rect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
                static_cast<int>(bottom)};
}

template <class Draws>
bool uses(const Draws& draws, const Surface& surface) {
    return std::any_of(draws.begin(), draws.end(),
                       [&surface](const auto& d) { return d.source == &surface; });
}

bool touches(const Rect& a, const Rect& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// The changed parts of a frame: each merged with the parts it meets; past a handful, one part
// holds them all (a busy frame changes much, and merging would cost more than it saves).
class Parts {
  public:
    explicit Parts(std::vector<Rect>& parts) : parts_(parts) {}
    void add(Rect part) {
        if (part.empty()) {
            return;
        }
        if (one_) {
            parts_.front() = unite(parts_.front(), part);
            return;
        }
        for (std::size_t i = 0; i < parts_.size();) {
            if (touches(parts_[i], part)) {
                part = unite(part, parts_[i]);
                parts_[i] = parts_.back();
                parts_.pop_back();
                i = 0;
            } else {
                ++i;
            }
        }
        parts_.push_back(part);
        constexpr std::size_t kMostParts = 8;
        if (parts_.size() > kMostParts) {
            Rect all;
            for (const Rect& r : parts_) {
                all = unite(all, r);
            }
            parts_.assign(1, all);
            one_ = true;
        }
    }

  private:
    std::vector<Rect>& parts_;
    bool one_ = false;
};

}  // namespace

Rasterizer::Rasterizer(Surface& backBuffer)
    : backBuffer_(backBuffer), target_(&backBuffer), clip_(backBuffer.bounds()) {}

Rasterizer::~Rasterizer() {
    keepFrames(false);
}

void Rasterizer::keepFrames(bool keep) {
    if (keep == keep_) {
        return;
    }
    if (keep) {
        keep_ = true;
        // Anything else that writes to the back buffer makes the frame draw at once.
        backBuffer_.watch(this);
        return;
    }
    breakFrame();
    keep_ = false;
    for (const Surface* s : watched_) {
        s->watch(nullptr);
    }
    watched_.clear();
    backBuffer_.watch(nullptr);
    frame_.clear();
    last_.clear();
    shaded_.clear();
    shadedUsed_ = 0;
    lastValid_ = false;
    broken_ = false;
}

void Rasterizer::drawNow() {
    if (!frame_.empty()) {
        breakFrame();
    }
}

bool Rasterizer::holdBack(Draw draw) {
    if (draw.source == &backBuffer_) {
        breakFrame();
        return false;
    }
    if (!holdingBack()) {
        return false;
    }
    // A shader's answers may change from call to call: a shaded blit keeps the pixels it was
    // given, anything else shaded draws at once.
    if (shader_ != nullptr && draw.kind != Draw::kBlit) {
        breakFrame();
        return false;
    }
    if (draw.bounds.empty()) {
        return true;  // draws nothing
    }
    if (draw.source != nullptr) {
        // A picture made on first use is made now, as a draw at once would: the frame's wait
        // comes between this and the replay, and the present should not wait for a decoder.
        static_cast<void>(draw.source->data());
        if (draw.source->watcher() == nullptr) {
            draw.source->watch(this);
            watched_.push_back(draw.source);
        } else if (draw.source->watcher() != this) {
            breakFrame();
            return false;
        }
        if (const std::optional<Pixel> key = draw.source->colorKey()) {
            draw.colorOrKey = *key;
        }
    }
    if (shader_ != nullptr) {
        shadeNow(draw);
    }
    draw.blending = static_cast<std::int16_t>(blending_);
    frame_.push_back(draw);
    return true;
}

void Rasterizer::shadeNow(Draw& draw) {
    // The shader is asked for the same pixels in the same order as by a blit at once.
    const Surface& src = *draw.source;
    const Rect& b = draw.bounds;
    int sx = 0;
    int sy = 0;
    blitArea(draw.from.left, draw.from.top, src.bounds(), draw.area, b, sx, sy);
    const std::optional<Pixel> key = src.colorKey();
    shading_.resize(static_cast<std::size_t>(b.width()) * b.height());
    std::uint32_t* out = shading_.data();
    for (int y = 0; y < b.height(); ++y) {
        const Pixel* s = src.row(sy + y) + sx;
        for (int x = 0; x < b.width(); ++x) {
            *out++ = key && s[x] == *key ? Shaded::kSkip : shader_->shade(s[x]);
        }
    }
    if (shadedUsed_ == shaded_.size()) {
        shaded_.emplace_back();
    }
    Shaded& slot = shaded_[shadedUsed_];
    if (slot.pixels != shading_) {
        slot.pixels.swap(shading_);
        slot.stamp = ++nextStamp_;
    }
    draw.kind = Draw::kShadedBlit;
    draw.from.right = static_cast<int>(shadedUsed_++);
    draw.from.bottom = static_cast<int>(slot.stamp);
}

void Rasterizer::breakFrame() {
    if (!keep_ || broken_) {
        return;
    }
    broken_ = true;
    const Rect whole = backBuffer_.bounds();
    for (const Draw& d : frame_) {
        replay(d, whole);
    }
    frame_.clear();
}

void Rasterizer::replay(const Draw& draw, const Rect& within) {
    const Rect clip = intersect(draw.bounds, within);
    if (clip.empty()) {
        return;
    }
    Surface* const target = target_;
    const Rect savedClip = clip_;
    const int blending = blending_;
    PixelShader* const shader = shader_;
    target_ = &backBuffer_;
    clip_ = clip;
    blending_ = draw.blending;
    shader_ = nullptr;
    replaying_ = true;
    switch (draw.kind) {
        case Draw::kBlit:
            blit(draw.from.left, draw.from.top, *draw.source, &draw.area);
            break;
        case Draw::kStretched:
            blitStretched(draw.area, *draw.source, &draw.from);
            break;
        case Draw::kFill:
            fillRect(draw.area, static_cast<Pixel>(draw.colorOrKey));
            break;
        case Draw::kCircle:
            drawCircle(draw.area.left, draw.area.top, draw.area.right,
                       static_cast<Pixel>(draw.colorOrKey));
            break;
        case Draw::kShadedBlit: {
            const Shaded& slot = shaded_[static_cast<std::size_t>(draw.from.right)];
            const Rect& b = draw.bounds;
            for (int y = clip.top; y < clip.bottom; ++y) {
                Pixel* d = backBuffer_.row(y);
                const std::uint32_t* s =
                    slot.pixels.data() + static_cast<std::ptrdiff_t>(y - b.top) * b.width();
                for (int x = clip.left; x < clip.right; ++x) {
                    const std::uint32_t v = s[x - b.left];
                    if ((v & Shaded::kSkip) == 0) {
                        d[x] = blend(static_cast<Pixel>(v), d[x], draw.blending);
                    }
                }
            }
            break;
        }
    }
    replaying_ = false;
    target_ = target;
    clip_ = savedClip;
    blending_ = blending;
    shader_ = shader;
}

void Rasterizer::collectChanges(std::vector<Rect>& changed) const {
    Parts parts(changed);
    const std::size_t n = frame_.size();
    const std::size_t m = last_.size();
    if (n == m) {
        // The same draws but for some: the pixels differ at most where those touch.
        for (std::size_t i = 0; i < n; ++i) {
            if (!(frame_[i] == last_[i])) {
                parts.add(frame_[i].bounds);
                parts.add(last_[i].bounds);
            }
        }
        return;
    }
    // Draws came or went: what lies between the common start and the common end.
    std::size_t head = 0;
    while (head < n && head < m && frame_[head] == last_[head]) {
        ++head;
    }
    std::size_t tail = 0;
    while (tail < n - head && tail < m - head && frame_[n - 1 - tail] == last_[m - 1 - tail]) {
        ++tail;
    }
    for (std::size_t i = head; i < n - tail; ++i) {
        parts.add(frame_[i].bounds);
    }
    for (std::size_t i = head; i < m - tail; ++i) {
        parts.add(last_[i].bounds);
    }
}

const std::vector<Rect>& Rasterizer::finishFrame() {
    const Rect whole = backBuffer_.bounds();
    if (!keep_) {
        parts_.assign(1, whole);
        return parts_;
    }
    // Only a frame that begins by covering the whole screen opaquely is made by its draws alone;
    // in any other, pixels keep what earlier frames left, and blends build up on them.
    const Draw* first = frame_.empty() ? nullptr : &frame_.front();
    const bool made = !broken_ && first != nullptr && first->blending >= kOpaque &&
                      first->bounds == whole &&
                      ((first->kind == Draw::kBlit && first->colorOrKey == Draw::kNoKey) ||
                       first->kind == Draw::kFill);
    if (made && lastValid_) {
        parts_.clear();
        collectChanges(parts_);
        for (const Rect& part : parts_) {
            for (const Draw& d : frame_) {
                replay(d, part);
            }
        }
    } else {
        if (!broken_) {
            for (const Draw& d : frame_) {
                replay(d, whole);
            }
        }
        parts_.assign(1, whole);
    }
    lastValid_ = made;
    broken_ = false;
    shadedUsed_ = 0;
    std::swap(last_, frame_);
    frame_.clear();
    return parts_;
}

void Rasterizer::surfaceChanging(const Surface& surface) {
    if (replaying_) {
        return;
    }
    // Draws waiting on it are drawn while it still shows what they asked for, and the last
    // frame's draws no longer tell what it shows.
    if (&surface == &backBuffer_ || uses(frame_, surface)) {
        breakFrame();
    }
    if (&surface == &backBuffer_ || uses(last_, surface)) {
        lastValid_ = false;
    }
}

void Rasterizer::surfaceGone(const Surface& surface) {
    surfaceChanging(surface);
    watched_.erase(std::remove(watched_.begin(), watched_.end(), &surface), watched_.end());
}

void Rasterizer::setRenderTarget(Surface* target) {
    if (target != nullptr && target != &backBuffer_ && !frame_.empty()) {
        // Composing may change a picture that waiting draws read.
        breakFrame();
    }
    target_ = target != nullptr ? target : &backBuffer_;
    clip_ = target_->bounds();
}

void Rasterizer::setBlending(int level) {
    blending_ = std::clamp(level, 0, 255);
}

void Rasterizer::setClip(const Rect& clip) {
    clip_ = intersect(clip, target_->bounds());
}

Pixel Rasterizer::blend(Pixel src, Pixel dst, int level) {
    if (level >= kOpaque) {
        return src;
    }
    if (level <= 0) {
        return dst;
    }
    const auto a = static_cast<std::uint32_t>(level);
    return blendSpread(spread(src) * a, dst, 255 - a);
}

void Rasterizer::drawRows(Pixel* d, const Pixel* s, std::ptrdiff_t sStride, int w, int h,
                          bool keyed, Pixel key) {
    const std::ptrdiff_t dStride = target_->width();
    const bool opaque = blending_ >= kOpaque;
    if (shader_ != nullptr) {
        for (; h > 0; --h, d += dStride, s += sStride) {
            if (keyed) {
                opaque ? shadedRow<true, true>(d, s, w, key, blending_, *shader_)
                       : shadedRow<true, false>(d, s, w, key, blending_, *shader_);
            } else {
                opaque ? shadedRow<false, true>(d, s, w, key, blending_, *shader_)
                       : shadedRow<false, false>(d, s, w, key, blending_, *shader_);
            }
        }
    } else if (opaque && !keyed) {
        for (; h > 0; --h, d += dStride, s += sStride) {
            // memmove: a surface may be blitted onto itself.
            std::memmove(d, s, static_cast<std::size_t>(w) * sizeof(Pixel));
        }
    } else if (opaque) {
        drawBlocks(d, dStride, s, sStride, w, h, KeyedCopy{splat(key)});
    } else if (keyed) {
        drawBlocks(d, dStride, s, sStride, w, h, Blend<true>(blending_, key));
    } else {
        drawBlocks(d, dStride, s, sStride, w, h, Blend<false>(blending_, key));
    }
}

void Rasterizer::blit(int x, int y, const Surface& src, const Rect* srcRect) {
    if (blending_ <= 0) {
        return;
    }
    const Rect& asked = srcRect != nullptr ? *srcRect : src.bounds();
    int sx = 0;
    int sy = 0;
    const Rect to = blitArea(x, y, src.bounds(), asked, clip_, sx, sy);
    if (keep_ && !replaying_) {
        Draw d;
        d.kind = Draw::kBlit;
        d.source = &src;
        d.area = asked;
        d.from = Rect{x, y, 0, 0};
        d.bounds = to;
        if (holdBack(d)) {
            return;
        }
    }
    if (to.empty()) {
        return;
    }
    const bool keyed = src.colorKey().has_value();
    const Pixel key = src.colorKey().value_or(0);
    drawRows(target_->row(to.top) + to.left, src.row(sy) + sx, src.width(), to.width(), to.height(),
             keyed, key);
}

void Rasterizer::blitStretched(const Rect& dest, const Surface& src, const Rect* srcRect) {
    if (blending_ <= 0) {
        return;
    }
    const Rect& from = srcRect != nullptr ? *srcRect : src.bounds();
    const long long fw = static_cast<long long>(from.right) - from.left;
    const long long fh = static_cast<long long>(from.bottom) - from.top;
    const long long dw = static_cast<long long>(dest.right) - dest.left;
    const long long dh = static_cast<long long>(dest.bottom) - dest.top;
    if (fw <= 0 || fh <= 0 || dw <= 0 || dh <= 0) {
        return;
    }
    const Rect to = intersect(dest, clip_);
    if (keep_ && !replaying_) {
        Draw d;
        d.kind = Draw::kStretched;
        d.source = &src;
        d.area = dest;
        d.from = from;
        d.bounds = to;
        if (holdBack(d)) {
            return;
        }
    }
    if (to.empty()) {
        return;
    }
    // Nearest neighbour: destination column x samples from.left + (x - dest.left) x fw / dw.
    // Columns that sample outside the picture draw nothing; they lie at either end, because the
    // sample position only grows with x.
    const int span = to.width();
    columns_.resize(static_cast<std::size_t>(span));
    int first = 0;
    int last = span;
    Stepper column(static_cast<long long>(to.left) - dest.left, fw, dw);
    for (int i = 0; i < span; ++i, column.next()) {
        const long long sx = from.left + column.value();
        if (sx < 0) {
            first = i + 1;
        } else if (sx >= src.width()) {
            last = i;
            break;
        } else {
            columns_[static_cast<std::size_t>(i)] = static_cast<int>(sx);
        }
    }
    if (first >= last) {
        return;
    }
    const int n = last - first;
    const int* cols = columns_.data() + first;
    // Without horizontal scaling the samples are a run of the source row itself.
    const bool contiguous = cols[n - 1] - cols[0] == n - 1;
    if (!contiguous) {
        rowBuffer_.resize(static_cast<std::size_t>(n));
        planGather(cols, n, src.width());
    }
    const bool keyed = src.colorKey().has_value();
    const Pixel key = src.colorKey().value_or(0);
    // Opaque plain samples are gathered straight into the target, unless it is the picture itself.
    const bool direct =
        !contiguous && !keyed && shader_ == nullptr && blending_ >= kOpaque && &src != target_;
    Stepper row(static_cast<long long>(to.top) - dest.top, fh, dh);
    for (int y = to.top; y < to.bottom;) {
        const long long sy = from.top + row.value();
        if (sy >= src.height()) {
            break;
        }
        // Rows repeated by the scaling are drawn from one gathered row in one go.
        int h = 1;
        for (row.next(); y + h < to.bottom && from.top + row.value() == sy; row.next()) {
            ++h;
        }
        if (sy >= 0) {
            const Pixel* srow = src.row(static_cast<int>(sy));
            Pixel* d = target_->row(y) + to.left + first;
            if (direct) {
                gather(d, srow, cols, n);
                for (int i = 1; i < h; ++i) {
                    std::memcpy(target_->row(y + i) + to.left + first, d,
                                static_cast<std::size_t>(n) * sizeof(Pixel));
                }
            } else if (contiguous) {
                drawRows(d, srow + cols[0], 0, n, h, keyed, key);
            } else {
                gather(rowBuffer_.data(), srow, cols, n);
                drawRows(d, rowBuffer_.data(), 0, n, h, keyed, key);
            }
        }
        y += h;
    }
}

void Rasterizer::planGather(const int* cols, int n, int width) {
    windows_.clear();
    if (n < kLanes || width < kLanes || !shufflesRun()) {
        return;
    }
    // Blocks at 0, 8, 16, ...; the last one ends with the row and may overlap the one before.
    // A window starts at its block's first sample, or ends with the source row.
    const int blocks = (n + kLanes - 1) / kLanes;
    auto at = [n](int b) { return std::min(b * kLanes, n - kLanes); };
    gatherVectors_ = 1;
    for (int b = 0; b < blocks; ++b) {
        if (cols[at(b) + kLanes - 1] - std::min(cols[at(b)], width - kLanes) >= kLanes) {
            gatherVectors_ = 2;
            break;
        }
    }
    const int reach = gatherVectors_ * kLanes;
    if (width < reach) {
        return;
    }
    const std::size_t blockBytes = static_cast<std::size_t>(gatherVectors_) * kVectorBytes;
    windows_.resize(static_cast<std::size_t>(blocks));
    shuffles_.assign(static_cast<std::size_t>(blocks) * blockBytes, kZeroByte);
    std::uint8_t* shuffle = shuffles_.data();
    for (int b = 0; b < blocks; ++b, shuffle += blockBytes) {
        const int* c = cols + at(b);
        const int window = std::min(c[0], width - reach);
        if (c[kLanes - 1] - window >= reach) {
            windows_[static_cast<std::size_t>(b)] = -1;
            continue;
        }
        windows_[static_cast<std::size_t>(b)] = window;
        for (int j = 0; j < kLanes; ++j) {
            // Pixel k of the window is bytes 2 (k mod 8) and the next of vector k / 8.
            const int k = c[j] - window;
            std::uint8_t* lane = shuffle + (k / kLanes) * kVectorBytes + 2 * j;
            lane[0] = static_cast<std::uint8_t>(2 * (k % kLanes));
            lane[1] = static_cast<std::uint8_t>(2 * (k % kLanes) + 1);
        }
    }
}

void Rasterizer::gather(Pixel* out, const Pixel* srow, const int* cols, int n) const {
#if defined(ZINDARA_SHUFFLES)
    if (!windows_.empty()) {
        const int blocks = static_cast<int>(windows_.size());
        if (gatherVectors_ == 1) {
            gatherBlocks<1>(out, srow, cols, n, windows_.data(), shuffles_.data(), blocks);
        } else {
            gatherBlocks<2>(out, srow, cols, n, windows_.data(), shuffles_.data(), blocks);
        }
        return;
    }
#endif
    for (int i = 0; i < n; ++i) {
        out[i] = srow[cols[i]];
    }
}

void Rasterizer::fillRect(const Rect& rect, Pixel color) {
    if (blending_ <= 0) {
        return;
    }
    const Rect to = intersect(rect, clip_);
    if (keep_ && !replaying_) {
        Draw d;
        d.kind = Draw::kFill;
        d.area = rect;
        d.colorOrKey = color;
        d.bounds = to;
        if (holdBack(d)) {
            return;
        }
    }
    if (to.empty()) {
        return;
    }
    const int w = to.width();
    if (blending_ >= kOpaque) {
        for (int y = to.top; y < to.bottom; ++y) {
            std::fill_n(target_->row(y) + to.left, w, color);
        }
        return;
    }
    // The source is weighted once; each destination pixel then costs one multiplication.
    const auto a = static_cast<std::uint32_t>(blending_);
    const std::uint64_t weighted = spread(color) * a;
    const Lanes sr = splat(((color >> 11) & 0x1Fu) * a);
    const Lanes sg = splat(((color >> 5) & 0x3Fu) * a);
    const Lanes sb = splat((color & 0x1Fu) * a);
    const Lanes inverse = splat(255 - a);
    for (int y = to.top; y < to.bottom; ++y) {
        Pixel* d = target_->row(y) + to.left;
        int i = 0;
        for (; i + kLanes <= w; i += kLanes) {
            store(d + i, blendLanes(sr, sg, sb, load(d + i), inverse));
        }
        for (; i < w; ++i) {
            d[i] = blendSpread(weighted, d[i], 255 - a);
        }
    }
}

void Rasterizer::plot(long long x, long long y, Pixel color) {
    if (x < clip_.left || x >= clip_.right || y < clip_.top || y >= clip_.bottom) {
        return;
    }
    Pixel& d = target_->row(static_cast<int>(y))[x];
    d = blend(color, d, blending_);
}

void Rasterizer::drawCircle(int cx, int cy, int radius, Pixel color) {
    if (radius < 0 || blending_ <= 0) {
        return;
    }
    // 64-bit: a centre near the end of the int range may not overflow on the way to the clip.
    const long long px = cx;
    const long long py = cy;
    if (keep_ && !replaying_) {
        Draw d;
        d.kind = Draw::kCircle;
        d.area = Rect{cx, cy, radius, 0};
        d.colorOrKey = color;
        const long long left = std::max<long long>(px - radius, clip_.left);
        const long long top = std::max<long long>(py - radius, clip_.top);
        const long long right = std::min<long long>(px + radius + 1, clip_.right);
        const long long bottom = std::min<long long>(py + radius + 1, clip_.bottom);
        if (left < right && top < bottom) {
            d.bounds = Rect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
                            static_cast<int>(bottom)};
        }
        if (holdBack(d)) {
            return;
        }
    }
    if (px + radius < clip_.left || px - radius >= clip_.right || py + radius < clip_.top ||
        py - radius >= clip_.bottom) {
        return;
    }
    if (radius == 0) {
        plot(px, py, color);
        return;
    }
    // Midpoint circle; each octant point is plotted once so that blended outlines stay even.
    long long x = radius;
    long long y = 0;
    long long err = 1 - x;
    while (x >= y) {
        const long long pts[8][2] = {{px + x, py + y}, {px - x, py + y}, {px + x, py - y},
                                     {px - x, py - y}, {px + y, py + x}, {px - y, py + x},
                                     {px + y, py - x}, {px - y, py - x}};
        for (int i = 0; i < 8; ++i) {
            bool repeated = false;
            for (int j = 0; j < i; ++j) {
                if (pts[j][0] == pts[i][0] && pts[j][1] == pts[i][1]) {
                    repeated = true;
                    break;
                }
            }
            if (!repeated) {
                plot(pts[i][0], pts[i][1], color);
            }
        }
        ++y;
        if (err < 0) {
            err += 2 * y + 1;
        } else {
            --x;
            err += 2 * (y - x) + 1;
        }
    }
}

Pixel Rasterizer::getPixel(int x, int y) {
    if (target_ == &backBuffer_) {
        breakFrame();  // what it reads must be drawn first
    }
    return target_->pixel(x, y);
}

}  // namespace zindara
