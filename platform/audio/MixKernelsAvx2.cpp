// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstring>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/MixKernels.h"
#include "platform/audio/MixMath.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace zindara {

#if defined(__x86_64__)

using namespace mixmath;

namespace {

// The portable kernels' steps at twice the width. Each function is compiled for AVX2 on its own,
// so the rest of the program keeps running on CPUs without it.
#define ZINDARA_AVX2 __attribute__((target("avx2")))

// Eight samples sign-extended to 32 bits.
ZINDARA_AVX2 inline __attribute__((always_inline)) __m256i widened(const std::int16_t* at) {
    return _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
}

// With kReplace the sums start at zero and overwrite acc, so having no sources gives zeros;
// without it they start from what acc holds. acc is loaded and stored once per block, however many
// sources there are. A count of 45 takes one block of 32, one of 8 and leaves 5 to the tail.
template <bool kReplace>
ZINDARA_AVX2 void sumSamplesAvx2(std::int32_t* acc, const std::int16_t* const* sources,
                                 std::size_t sourceCount, std::size_t count) {
    std::size_t k = 0;
    for (; k + 32 <= count; k += 32) {
        __m256i* a = reinterpret_cast<__m256i*>(acc + k);
        __m256i sum0 = kReplace ? _mm256_setzero_si256() : _mm256_loadu_si256(a);
        __m256i sum1 = kReplace ? _mm256_setzero_si256() : _mm256_loadu_si256(a + 1);
        __m256i sum2 = kReplace ? _mm256_setzero_si256() : _mm256_loadu_si256(a + 2);
        __m256i sum3 = kReplace ? _mm256_setzero_si256() : _mm256_loadu_si256(a + 3);
        for (std::size_t j = 0; j < sourceCount; ++j) {
            const std::int16_t* s = sources[j] + k;
            sum0 = _mm256_add_epi32(sum0, widened(s));
            sum1 = _mm256_add_epi32(sum1, widened(s + 8));
            sum2 = _mm256_add_epi32(sum2, widened(s + 16));
            sum3 = _mm256_add_epi32(sum3, widened(s + 24));
        }
        _mm256_storeu_si256(a, sum0);
        _mm256_storeu_si256(a + 1, sum1);
        _mm256_storeu_si256(a + 2, sum2);
        _mm256_storeu_si256(a + 3, sum3);
    }
    for (; k + 8 <= count; k += 8) {
        __m256i* a = reinterpret_cast<__m256i*>(acc + k);
        __m256i sum = kReplace ? _mm256_setzero_si256() : _mm256_loadu_si256(a);
        for (std::size_t j = 0; j < sourceCount; ++j) {
            sum = _mm256_add_epi32(sum, widened(sources[j] + k));
        }
        _mm256_storeu_si256(a, sum);
    }
    sumSamplesTail<kReplace>(acc, sources, sourceCount, k, count);
}

ZINDARA_AVX2 void addSamplesAvx2(std::int32_t* acc, const std::int16_t* const* sources,
                                 std::size_t sourceCount, std::size_t count) {
    sumSamplesAvx2<false>(acc, sources, sourceCount, count);
}

// Frames p, p + step, p + 2 step, p + 3 step, each with its successor, as (aL bL aR bR).
ZINDARA_AVX2 inline __attribute__((always_inline)) __m256i fourPairs(const std::int16_t* src,
                                                                     std::uint64_t p,
                                                                     std::uint64_t step) {
    // memcpy: the 64-bit loads of 16-bit samples at any frame, without aliasing or alignment
    // faults.
    const auto pair = [src](std::uint64_t at) {
        // Eight bytes hold two stereo frames, so position 5.5 reads samples 10 to 13: frame 5 and
        // its successor. The successor must therefore exist even where its weight is zero.
        long long x;
        std::memcpy(&x, src + 2 * (at >> 32), sizeof x);
        return x;
    };
    const __m256i x =
        _mm256_setr_epi64x(pair(p), pair(p + step), pair(p + 2 * step), pair(p + 3 * step));
    // Each pair arrives as (aL aR bL bR); swapping the middle two puts the values to be blended
    // side by side, since the multiply-add sums neighbours.
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(x, _MM_SHUFFLE(3, 1, 2, 0)),
                                  _MM_SHUFFLE(3, 1, 2, 0));
}

ZINDARA_AVX2 std::uint64_t addInterpolatedAvx2(std::int32_t* acc, const std::int16_t* src,
                                               std::uint64_t position, std::uint64_t step,
                                               std::size_t frames, const PhaseTable*) {
    // At one source frame per output frame the samples are added as they stand, without weights; 2
    // * frames because both sides count. Starting at frame 3, four frames read samples 6 to 13 and
    // the position returned is at frame 7.
    if (unitStep(position, step)) {
        const std::int16_t* from = src + 2 * (position >> 32);
        addSamplesAvx2(acc, &from, 1, 2 * frames);
        return position + frames * kOne;
    }
    // Eight frames at a time, each frame and its successor reordered to (aL bL aR bR) as in the
    // portable kernel; one multiply-add per four frames.
    const auto fraction = [&](std::uint64_t k) {
        // Keeps the low 32 bits only: the carry into whole frames can be dropped because the
        // 64-bit position tracks it.
        return static_cast<int>(static_cast<std::uint32_t>(position + k * step));
    };
    __m256i fractions = _mm256_setr_epi32(fraction(0), fraction(1), fraction(2), fraction(3),
                                          fraction(4), fraction(5), fraction(6), fraction(7));
    // Only the fractional part of eight steps matters, as the lanes wrap at one frame. With a step
    // of 1.1875, eight steps are 9.5 frames, so a fraction of 0.75 moves on to 0.25.
    const __m256i advance =
        _mm256_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(8 * step)));
    const __m256i full = _mm256_set1_epi32(1 << kWeightBits);
    // Each frame's weight pair in both of its sides' lanes.
    const __m256i firstFour = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
    const __m256i lastFour = _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7);
    std::size_t i = 0;
    for (; i + 8 <= frames; i += 8) {
        // The shift must be logical: fractions are unsigned, and those of a half or more would
        // turn negative under an arithmetic one.
        const __m256i w = _mm256_srli_epi32(fractions, 32 - kWeightBits);
        // The low half weighs the frame, the high half its successor. A fraction of 0.25 gives
        // three quarters and one quarter of full; the two add up to full, so equal neighbours come
        // out unchanged.
        const __m256i weights =
            _mm256_or_si256(_mm256_sub_epi32(full, w), _mm256_slli_epi32(w, 16));
        // The shift takes the weights' scale off again, keeping the sign and rounding towards
        // minus infinity. Another rounding here could break the rule that every set gives the same
        // integers.
        const __m256i mixedFirst =
            _mm256_srai_epi32(_mm256_madd_epi16(fourPairs(src, position, step),
                                                _mm256_permutevar8x32_epi32(weights, firstFour)),
                              kWeightBits);
        const __m256i mixedSecond =
            _mm256_srai_epi32(_mm256_madd_epi16(fourPairs(src, position + 4 * step, step),
                                                _mm256_permutevar8x32_epi32(weights, lastFour)),
                              kWeightBits);
        __m256i* a = reinterpret_cast<__m256i*>(acc + 2 * i);
        _mm256_storeu_si256(a, _mm256_add_epi32(_mm256_loadu_si256(a), mixedFirst));
        _mm256_storeu_si256(a + 1, _mm256_add_epi32(_mm256_loadu_si256(a + 1), mixedSecond));
        fractions = _mm256_add_epi32(fractions, advance);
        // Must move together with the fractions: position picks the frames and fractions their
        // weights, so advancing one alone would blend the wrong values.
        position += 8 * step;
    }
    return addInterpolatedTail(acc + 2 * i, src, position, step, frames - i);
}

// Eight mono values, each on both sides of its frame.
ZINDARA_AVX2 inline __attribute__((always_inline)) void addToBothSides(std::int32_t* acc,
                                                                       __m256i mono) {
    const __m256i firstFour = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
    const __m256i lastFour = _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7);
    __m256i* a = reinterpret_cast<__m256i*>(acc);
    _mm256_storeu_si256(
        a, _mm256_add_epi32(_mm256_loadu_si256(a), _mm256_permutevar8x32_epi32(mono, firstFour)));
    _mm256_storeu_si256(a + 1, _mm256_add_epi32(_mm256_loadu_si256(a + 1),
                                                _mm256_permutevar8x32_epi32(mono, lastFour)));
}

ZINDARA_AVX2 void addMonoSamplesAvx2(std::int32_t* acc, const std::int16_t* const* sources,
                                     std::size_t sourceCount, std::size_t frames) {
    std::size_t i = 0;
    // The sources are summed first and spread to both sides once.
    for (; i + 8 <= frames; i += 8) {
        // Summed in 32 bits, so that sources whose total passes the 16-bit range do not wrap:
        // 30000 + 30000 stays 60000.
        __m256i sum = _mm256_setzero_si256();
        for (std::size_t j = 0; j < sourceCount; ++j) {
            sum = _mm256_add_epi32(sum, widened(sources[j] + i));
        }
        addToBothSides(acc + 2 * i, sum);
    }
    addMonoSamplesTail(acc, sources, sourceCount, i, frames);
}

// There is no unit-step branch here: at whole-frame positions w is zero, and the multiply-add
// followed by the shift gives back the frame's own value.
ZINDARA_AVX2 std::uint64_t addInterpolatedMonoAvx2(std::int32_t* acc, const std::int16_t* src,
                                                   std::uint64_t position, std::uint64_t step,
                                                   std::size_t frames, const PhaseTable*) {
    // Eight frames at a time, each frame and its successor one 32-bit load (a b), weighed as in
    // the stereo kernel.
    const auto fraction = [&](std::uint64_t k) {
        return static_cast<int>(static_cast<std::uint32_t>(position + k * step));
    };
    __m256i fractions = _mm256_setr_epi32(fraction(0), fraction(1), fraction(2), fraction(3),
                                          fraction(4), fraction(5), fraction(6), fraction(7));
    const __m256i advance =
        _mm256_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(8 * step)));
    const __m256i full = _mm256_set1_epi32(1 << kWeightBits);
    const auto pair = [src](std::uint64_t p) {
        // Four bytes are two mono frames, the earlier one in the low half on x86. That is already
        // the order of the weights, so no shuffle is needed.
        int x;
        std::memcpy(&x, src + (p >> 32), sizeof x);
        return x;
    };
    std::size_t i = 0;
    for (; i + 8 <= frames; i += 8) {
        const __m256i w = _mm256_srli_epi32(fractions, 32 - kWeightBits);
        const __m256i weights =
            _mm256_or_si256(_mm256_sub_epi32(full, w), _mm256_slli_epi32(w, 16));
        const __m256i pairs = _mm256_setr_epi32(
            pair(position), pair(position + step), pair(position + 2 * step),
            pair(position + 3 * step), pair(position + 4 * step), pair(position + 5 * step),
            pair(position + 6 * step), pair(position + 7 * step));
        addToBothSides(acc + 2 * i,
                       _mm256_srai_epi32(_mm256_madd_epi16(pairs, weights), kWeightBits));
        fractions = _mm256_add_epi32(fractions, advance);
        position += 8 * step;
    }
    return addInterpolatedMonoTail(acc + 2 * i, src, position, step, frames - i);
}

// Eight 32-bit samples saturated to 16 bits.
ZINDARA_AVX2 void packInto(std::int16_t* out, __m256i v) {
    // A 256-bit pack would work within each 128-bit half and leave the samples out of order, so
    // the halves are split and packed as two operands.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     _mm_packs_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1)));
}

// Scales and sums eight samples at a time, then bends only those past the knee. The curve is
// applied to magnitudes and the sign put back at the end, so both polarities are limited alike.
ZINDARA_AVX2 void limitIntoAvx2(std::int16_t* out, const std::int32_t* effects, int effectsVolume,
                                const std::int32_t* music, int musicVolume, std::size_t count) {
    const CurveLines& curve = AudioMixer::limiterCurve();
    const __m256i maxOver = _mm256_set1_epi32(kCurveMaxOver);
    const __m256i fractionMask = _mm256_set1_epi32((1 << kCurveShift) - 1);
    const __m256i fullWeight = _mm256_set1_epi32(1 << kCurveShift);
    const __m256i effectsGain = _mm256_set1_epi32(effectsVolume);
    const __m256i musicGain = _mm256_set1_epi32(musicVolume);
    const __m256i knee = _mm256_set1_epi32(kKnee);
    const __m256i negativeKnee = _mm256_set1_epi32(-kKnee);
    std::size_t k = 0;
    for (; k + 8 <= count; k += 8) {
        __m256i sum = _mm256_mullo_epi32(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(effects + k)), effectsGain);
        if (music) {
            sum = _mm256_add_epi32(
                sum,
                _mm256_mullo_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(music + k)),
                                   musicGain));
        }
        // One shift after both products, so the sum is rounded once. Effects of 10000 at volume 64
        // and music of 5000 at 32 give 800000 >> 6 = 12500.
        sum = _mm256_srai_epi32(sum, kVolumeShift);
        const __m256i loud =
            _mm256_or_si256(_mm256_cmpgt_epi32(sum, knee), _mm256_cmpgt_epi32(negativeKnee, sum));
        // With no lane past the knee the block is packed as it is, which saves the gather.
        if (_mm256_testz_si256(loud, loud)) {
            packInto(out + k, sum);
            continue;
        }
        // The loud lanes gather the line they are on, its two end points as one pair of 16-bit
        // values, and weigh them with one multiply-add: (2048 - f, f) for the steps f past the
        // first.
        const __m256i sign = _mm256_srai_epi32(sum, 31);
        // With sign 0 or -1, xor and subtract negate only the negative lanes: -5 becomes 4, then
        // 5.
        const __m256i magnitude = _mm256_sub_epi32(_mm256_xor_si256(sum, sign), sign);
        // The cap bounds the curve index of the loudest lanes. Quiet lanes can go negative here,
        // but the masked gather loads nothing for them and the blend below discards their result.
        const __m256i over = _mm256_min_epi32(_mm256_sub_epi32(magnitude, knee), maxOver);
        const __m256i pairs = _mm256_mask_i32gather_epi32(
            _mm256_setzero_si256(), curve.data(), _mm256_srli_epi32(over, kCurveShift), loud, 4);
        const __m256i f = _mm256_and_si256(over, fractionMask);
        // Both halves come from one expression: f = 512 puts 512 in the high half and 2048 - 512 =
        // 1536 in the low one.
        const __m256i weights =
            _mm256_sub_epi32(_mm256_add_epi32(_mm256_slli_epi32(f, 16), fullWeight), f);
        const __m256i bent = _mm256_srli_epi32(_mm256_madd_epi16(pairs, weights), kCurveShift);
        const __m256i limited = _mm256_blendv_epi8(magnitude, bent, loud);
        packInto(out + k, _mm256_sub_epi32(_mm256_xor_si256(limited, sign), sign));
    }
    // The last samples, at most seven and possibly none, go to the portable set. A null music must
    // stay null, since offset by k it would no longer read as absent.
    portableMixKernels().limitInto(out + k, effects + k, effectsVolume, music ? music + k : nullptr,
                                   musicVolume, count - k);
}
#undef ZINDARA_AVX2

}  // namespace

const MixKernels* avx2MixKernels() {
    // Entries follow the field order of MixKernels. The first is the replacing form of the sum,
    // and the final false says that no phase tables are read, which is why the interpolating
    // kernels leave that parameter unnamed.
    static const MixKernels kernels{"avx2",
                                    sumSamplesAvx2<true>,
                                    addInterpolatedAvx2,
                                    addMonoSamplesAvx2,
                                    addInterpolatedMonoAvx2,
                                    limitIntoAvx2,
                                    false};
    // Also checks that the operating system saves the wide registers.
    static const bool runs = __builtin_cpu_supports("avx2");
    return runs ? &kernels : nullptr;
}

#else

// Other architectures still need this function, because mixKernelSets calls it on every build;
// null keeps the set out of its list.
const MixKernels* avx2MixKernels() {
    return nullptr;
}

#endif

}  // namespace zindara
