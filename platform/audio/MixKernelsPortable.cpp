// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cstring>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/MixKernels.h"
#include "platform/audio/MixMath.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zindara {

using namespace mixmath;

namespace {

// acc[k] += the sources' k-th samples: voices read at exactly one source frame per output frame,
// so every output frame is a source frame and nothing is interpolated. All of them in one pass,
// so the sum is loaded and stored once however many there are.
template <bool kReplace>
void sumSamplesPortable(std::int32_t* acc, const std::int16_t* const* sources,
                        std::size_t sourceCount, std::size_t count) {
    std::size_t k = 0;
#if defined(__SSE2__)
    for (; k + 8 <= count; k += 8) {
        __m128i* a = reinterpret_cast<__m128i*>(acc + k);
        __m128i low = kReplace ? _mm_setzero_si128() : _mm_loadu_si128(a);
        __m128i high = kReplace ? _mm_setzero_si128() : _mm_loadu_si128(a + 1);
        for (std::size_t j = 0; j < sourceCount; ++j) {
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sources[j] + k));
            // Each sample into the top half of a 32-bit lane, then shifted down with its sign.
            low = _mm_add_epi32(low, _mm_srai_epi32(_mm_unpacklo_epi16(s, s), 16));
            high = _mm_add_epi32(high, _mm_srai_epi32(_mm_unpackhi_epi16(s, s), 16));
        }
        _mm_storeu_si128(a, low);
        _mm_storeu_si128(a + 1, high);
    }
#endif
    sumSamplesTail<kReplace>(acc, sources, sourceCount, k, count);
}

void addSamplesPortable(std::int32_t* acc, const std::int16_t* const* sources,
                        std::size_t sourceCount, std::size_t count) {
    sumSamplesPortable<false>(acc, sources, sourceCount, count);
}

std::uint64_t addInterpolatedPortable(std::int32_t* acc, const std::int16_t* src,
                                      std::uint64_t position, std::uint64_t step,
                                      std::size_t frames, const PhaseTable*) {
    if (unitStep(position, step)) {
        const std::int16_t* from = src + 2 * (position >> 32);
        addSamplesPortable(acc, &from, 1, 2 * frames);
        return position + frames * kOne;
    }
    std::size_t i = 0;
#if defined(__SSE2__)
    // Four frames at a time. Each frame and its successor are one 64-bit load (aL aR bL bR),
    // reordered to (aL bL aR bR) so that one multiply-add with the weight pair (16384 - w, w)
    // gives both sides: a x (16384 - w) + b x w, which shifted down equals lerp() exactly.
    const auto fraction = [&](std::uint64_t k) {
        return static_cast<int>(static_cast<std::uint32_t>(position + k * step));
    };
    __m128i fractions = _mm_setr_epi32(fraction(0), fraction(1), fraction(2), fraction(3));
    // The fractions wrap around as the positions carry into their frame numbers.
    const __m128i advance = _mm_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(4 * step)));
    const __m128i full = _mm_set1_epi32(1 << kWeightBits);
    const auto pair = [&](std::uint64_t p) {
        const __m128i x = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + 2 * (p >> 32)));
        return _mm_shufflelo_epi16(x, _MM_SHUFFLE(3, 1, 2, 0));
    };
    for (; i + 4 <= frames; i += 4) {
        const __m128i w = _mm_srli_epi32(fractions, 32 - kWeightBits);
        const __m128i weights = _mm_or_si128(_mm_sub_epi32(full, w), _mm_slli_epi32(w, 16));
        const __m128i first = _mm_unpacklo_epi64(pair(position), pair(position + step));
        const __m128i second =
            _mm_unpacklo_epi64(pair(position + 2 * step), pair(position + 3 * step));
        const __m128i mixedFirst = _mm_srai_epi32(
            _mm_madd_epi16(first, _mm_shuffle_epi32(weights, _MM_SHUFFLE(1, 1, 0, 0))),
            kWeightBits);
        const __m128i mixedSecond = _mm_srai_epi32(
            _mm_madd_epi16(second, _mm_shuffle_epi32(weights, _MM_SHUFFLE(3, 3, 2, 2))),
            kWeightBits);
        __m128i* a = reinterpret_cast<__m128i*>(acc + 2 * i);
        _mm_storeu_si128(a, _mm_add_epi32(_mm_loadu_si128(a), mixedFirst));
        _mm_storeu_si128(a + 1, _mm_add_epi32(_mm_loadu_si128(a + 1), mixedSecond));
        fractions = _mm_add_epi32(fractions, advance);
        position += 4 * step;
    }
#endif
    return addInterpolatedTail(acc + 2 * i, src, position, step, frames - i);
}

void addMonoSamplesPortable(std::int32_t* acc, const std::int16_t* const* sources,
                            std::size_t sourceCount, std::size_t frames) {
    std::size_t i = 0;
#if defined(__SSE2__)
    // Eight frames at a time: the sources summed in 32 bits, then each sum to both sides.
    for (; i + 8 <= frames; i += 8) {
        __m128i low = _mm_setzero_si128();
        __m128i high = _mm_setzero_si128();
        for (std::size_t j = 0; j < sourceCount; ++j) {
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sources[j] + i));
            low = _mm_add_epi32(low, _mm_srai_epi32(_mm_unpacklo_epi16(s, s), 16));
            high = _mm_add_epi32(high, _mm_srai_epi32(_mm_unpackhi_epi16(s, s), 16));
        }
        __m128i* a = reinterpret_cast<__m128i*>(acc + 2 * i);
        const __m128i sides[4] = {_mm_unpacklo_epi32(low, low), _mm_unpackhi_epi32(low, low),
                                  _mm_unpacklo_epi32(high, high), _mm_unpackhi_epi32(high, high)};
        for (int k = 0; k < 4; ++k) {
            _mm_storeu_si128(a + k, _mm_add_epi32(_mm_loadu_si128(a + k), sides[k]));
        }
    }
#endif
    addMonoSamplesTail(acc, sources, sourceCount, i, frames);
}

std::uint64_t addInterpolatedMonoPortable(std::int32_t* acc, const std::int16_t* src,
                                          std::uint64_t position, std::uint64_t step,
                                          std::size_t frames, const PhaseTable*) {
    std::size_t i = 0;
#if defined(__SSE2__)
    // Four frames at a time: each frame and its successor are one 32-bit load (a b), weighed
    // by one multiply-add as in the stereo kernel, and the four values go to both sides.
    const auto fraction = [&](std::uint64_t k) {
        return static_cast<int>(static_cast<std::uint32_t>(position + k * step));
    };
    __m128i fractions = _mm_setr_epi32(fraction(0), fraction(1), fraction(2), fraction(3));
    const __m128i advance = _mm_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(4 * step)));
    const __m128i full = _mm_set1_epi32(1 << kWeightBits);
    const auto pair = [src](std::uint64_t p) {
        std::int32_t x;
        std::memcpy(&x, src + (p >> 32), sizeof x);
        return x;
    };
    for (; i + 4 <= frames; i += 4) {
        const __m128i w = _mm_srli_epi32(fractions, 32 - kWeightBits);
        const __m128i weights = _mm_or_si128(_mm_sub_epi32(full, w), _mm_slli_epi32(w, 16));
        const __m128i pairs = _mm_setr_epi32(pair(position), pair(position + step),
                                             pair(position + 2 * step), pair(position + 3 * step));
        const __m128i mixed = _mm_srai_epi32(_mm_madd_epi16(pairs, weights), kWeightBits);
        __m128i* a = reinterpret_cast<__m128i*>(acc + 2 * i);
        _mm_storeu_si128(a, _mm_add_epi32(_mm_loadu_si128(a), _mm_unpacklo_epi32(mixed, mixed)));
        _mm_storeu_si128(a + 1,
                         _mm_add_epi32(_mm_loadu_si128(a + 1), _mm_unpackhi_epi32(mixed, mixed)));
        fractions = _mm_add_epi32(fractions, advance);
        position += 4 * step;
    }
#endif
    return addInterpolatedMonoTail(acc + 2 * i, src, position, step, frames - i);
}

void limitIntoPortable(std::int16_t* out, const std::int32_t* effects, int effectsVolume,
                       const std::int32_t* music, int musicVolume, std::size_t count) {
    const CurveLines& curve = AudioMixer::limiterCurve();
    const auto limitOne = [&curve](std::int32_t sum) { return limitSample(curve, sum); };
    std::size_t k = 0;
#if defined(__SSE2__)
    // Four samples at a time; only a group with a sample past the knee takes the curve.
    const __m128i effectsGain = _mm_set1_epi32(effectsVolume);
    const __m128i musicGain = _mm_set1_epi32(musicVolume);
    const __m128i knee = _mm_set1_epi32(kKnee);
    const __m128i negativeKnee = _mm_set1_epi32(-kKnee);
    // The low 32 bits of each lane's product (SSE2 multiplies only unsigned even lanes).
    const auto times = [](__m128i a, __m128i gain) {
        const __m128i even = _mm_mul_epu32(a, gain);
        const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), gain);
        return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                                  _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
    };
    for (; k + 4 <= count; k += 4) {
        __m128i sum =
            times(_mm_loadu_si128(reinterpret_cast<const __m128i*>(effects + k)), effectsGain);
        if (music) {
            sum = _mm_add_epi32(
                sum,
                times(_mm_loadu_si128(reinterpret_cast<const __m128i*>(music + k)), musicGain));
        }
        sum = _mm_srai_epi32(sum, kVolumeShift);
        const __m128i loud =
            _mm_or_si128(_mm_cmpgt_epi32(sum, knee), _mm_cmplt_epi32(sum, negativeKnee));
        if (_mm_movemask_epi8(loud) == 0) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + k), _mm_packs_epi32(sum, sum));
            continue;
        }
        alignas(16) std::int32_t sums[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(sums), sum);
        for (std::size_t j = 0; j < 4; ++j) {
            out[k + j] = limitOne(sums[j]);
        }
    }
#endif
    for (; k < count; ++k) {
        const std::int32_t m = music ? music[k] * musicVolume : 0;
        out[k] = limitOne((effects[k] * effectsVolume + m) >> kVolumeShift);
    }
}

}  // namespace

const MixKernels& portableMixKernels() {
    static const MixKernels kernels{"portable",
                                    sumSamplesPortable<true>,
                                    addInterpolatedPortable,
                                    addMonoSamplesPortable,
                                    addInterpolatedMonoPortable,
                                    limitIntoPortable,
                                    false};
    return kernels;
}

}  // namespace zindara
