// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/MixKernels.h"
#include "platform/audio/MixMath.h"
#include "platform/audio/PhaseTable.h"

#if defined(__x86_64__)
// GCC 12's AVX-512 intrinsics start from deliberately undefined registers and then warn about
// them (GCC bug 105593); the warnings point into the header.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif

namespace zindara {

#if defined(__x86_64__)

using namespace mixmath;

namespace {

// Sixteen lanes, mask registers and byte permutes; what the AVX2 set does with inserts and
// shuffles per frame, a phase table and one permute do here per eight frames.
#define ZINDARA_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi")))

// Sixteen samples sign-extended to 32 bits.
ZINDARA_AVX512 inline __attribute__((always_inline)) __m512i widened(const std::int16_t* at) {
    return _mm512_cvtepi16_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)));
}

template <bool kReplace>
ZINDARA_AVX512 void sumSamplesAvx512(std::int32_t* acc, const std::int16_t* const* sources,
                                     std::size_t sourceCount, std::size_t count) {
    std::size_t k = 0;
    for (; k + 64 <= count; k += 64) {
        std::int32_t* a = acc + k;
        __m512i sum0 = kReplace ? _mm512_setzero_si512() : _mm512_loadu_si512(a);
        __m512i sum1 = kReplace ? _mm512_setzero_si512() : _mm512_loadu_si512(a + 16);
        __m512i sum2 = kReplace ? _mm512_setzero_si512() : _mm512_loadu_si512(a + 32);
        __m512i sum3 = kReplace ? _mm512_setzero_si512() : _mm512_loadu_si512(a + 48);
        for (std::size_t j = 0; j < sourceCount; ++j) {
            const std::int16_t* s = sources[j] + k;
            sum0 = _mm512_add_epi32(sum0, widened(s));
            sum1 = _mm512_add_epi32(sum1, widened(s + 16));
            sum2 = _mm512_add_epi32(sum2, widened(s + 32));
            sum3 = _mm512_add_epi32(sum3, widened(s + 48));
        }
        _mm512_storeu_si512(a, sum0);
        _mm512_storeu_si512(a + 16, sum1);
        _mm512_storeu_si512(a + 32, sum2);
        _mm512_storeu_si512(a + 48, sum3);
    }
    for (; k + 16 <= count; k += 16) {
        __m512i sum = kReplace ? _mm512_setzero_si512() : _mm512_loadu_si512(acc + k);
        for (std::size_t j = 0; j < sourceCount; ++j) {
            sum = _mm512_add_epi32(sum, widened(sources[j] + k));
        }
        _mm512_storeu_si512(acc + k, sum);
    }
    sumSamplesTail<kReplace>(acc, sources, sourceCount, k, count);
}

ZINDARA_AVX512 void addSamplesAvx512(std::int32_t* acc, const std::int16_t* const* sources,
                                     std::size_t sourceCount, std::size_t count) {
    sumSamplesAvx512<false>(acc, sources, sourceCount, count);
}

// The first `frames` of sixteen mono values, each on both sides.
ZINDARA_AVX512 inline __attribute__((always_inline)) void addToBothSides(std::int32_t* acc,
                                                                         __m512i mono,
                                                                         std::size_t frames) {
    const __m512i firstEight = _mm512_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7);
    const __m512i lastEight =
        _mm512_setr_epi32(8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 15);
    if (frames == 16) {
        _mm512_storeu_si512(acc, _mm512_add_epi32(_mm512_loadu_si512(acc),
                                                  _mm512_permutexvar_epi32(firstEight, mono)));
        _mm512_storeu_si512(acc + 16, _mm512_add_epi32(_mm512_loadu_si512(acc + 16),
                                                       _mm512_permutexvar_epi32(lastEight, mono)));
        return;
    }
    const auto sides = static_cast<unsigned>(2 * frames);
    const auto first = static_cast<__mmask16>(sides >= 16 ? 0xFFFF : (1u << sides) - 1);
    const auto second = static_cast<__mmask16>(sides > 16 ? (1u << (sides - 16)) - 1 : 0);
    _mm512_mask_storeu_epi32(acc, first,
                             _mm512_add_epi32(_mm512_maskz_loadu_epi32(first, acc),
                                              _mm512_permutexvar_epi32(firstEight, mono)));
    _mm512_mask_storeu_epi32(acc + 16, second,
                             _mm512_add_epi32(_mm512_maskz_loadu_epi32(second, acc + 16),
                                              _mm512_permutexvar_epi32(lastEight, mono)));
}

// The first `frames` of eight stereo frames.
ZINDARA_AVX512 inline __attribute__((always_inline)) void addStereo(std::int32_t* acc,
                                                                    __m512i stereo,
                                                                    std::size_t frames) {
    if (frames == 8) {
        _mm512_storeu_si512(acc, _mm512_add_epi32(_mm512_loadu_si512(acc), stereo));
        return;
    }
    const auto sides = static_cast<__mmask16>((1u << (2 * frames)) - 1);
    _mm512_mask_storeu_epi32(acc, sides,
                             _mm512_add_epi32(_mm512_maskz_loadu_epi32(sides, acc), stereo));
}

// Resamples a source of `kChannels` channels (1 or 2) through its phase table: a 64-byte window
// a pass, 8 stereo or 16 mono output frames, one byte permute and one multiply-add. The window may
// not reach past the last frame the caller vouches for: the passes near it load only up to it,
// and the last pass adds only the frames asked for.
template <int kChannels>
ZINDARA_AVX512 std::uint64_t resampleWithTable(std::int32_t* acc, const std::int16_t* src,
                                               std::uint64_t position, std::uint64_t step,
                                               std::size_t frames, const PhaseTable& phases) {
    constexpr std::size_t kPerPass = 16 / kChannels;
    constexpr std::uint64_t kWindow = 32 / kChannels;  // source frames in 64 bytes
    const std::uint64_t last = ((position + (frames - 1) * step) >> 32) + 1;
    std::uint64_t p = position;
    for (std::size_t i = 0; i < frames; i += kPerPass) {
        const std::uint64_t at = p >> 32;
        const std::int16_t* from = src + kChannels * at;
        const std::uint64_t readable = last - at + 1;
        __m512i window;
        if (readable >= kWindow) {
            window = _mm512_loadu_si512(from);
        } else if constexpr (kChannels == 2) {
            window = _mm512_maskz_loadu_epi32(static_cast<__mmask16>((1u << readable) - 1), from);
        } else {
            window = _mm512_maskz_loadu_epi16(static_cast<__mmask32>((1u << readable) - 1), from);
        }
        const PhaseTable::Group& g = kChannels == 2 ? phases.at(p) : phases.monoAt(p);
        const __m512i pairs = _mm512_permutexvar_epi8(
            _mm512_load_si512(reinterpret_cast<const void*>(g.bytes.data())), window);
        // a x (16384 - w) + b x w, shifted down: lerp() exactly.
        const __m512i mixed = _mm512_srai_epi32(
            _mm512_madd_epi16(pairs,
                              _mm512_load_si512(reinterpret_cast<const void*>(g.weights.data()))),
            kWeightBits);
        const std::size_t count = std::min(frames - i, kPerPass);
        if constexpr (kChannels == 2) {
            addStereo(acc + 2 * i, mixed, count);
        } else {
            addToBothSides(acc + 2 * i, mixed, count);
        }
        p += kPerPass * step;
    }
    return position + frames * step;
}

ZINDARA_AVX512 std::uint64_t addInterpolatedAvx512(std::int32_t* acc, const std::int16_t* src,
                                                   std::uint64_t position, std::uint64_t step,
                                                   std::size_t frames, const PhaseTable* phases) {
    if (unitStep(position, step)) {
        const std::int16_t* from = src + 2 * (position >> 32);
        addSamplesAvx512(acc, &from, 1, 2 * frames);
        return position + frames * kOne;
    }
    if (!phases || phases->step() != step || !PhaseTable::onPhase(position) || frames == 0) {
        return avx2MixKernels()->addInterpolated(acc, src, position, step, frames, nullptr);
    }
    return resampleWithTable<2>(acc, src, position, step, frames, *phases);
}

ZINDARA_AVX512 void addMonoSamplesAvx512(std::int32_t* acc, const std::int16_t* const* sources,
                                         std::size_t sourceCount, std::size_t frames) {
    std::size_t i = 0;
    // The sources are summed first and spread to both sides once.
    for (; i + 16 <= frames; i += 16) {
        __m512i sum = _mm512_setzero_si512();
        for (std::size_t j = 0; j < sourceCount; ++j) {
            sum = _mm512_add_epi32(sum, widened(sources[j] + i));
        }
        addToBothSides(acc + 2 * i, sum, 16);
    }
    addMonoSamplesTail(acc, sources, sourceCount, i, frames);
}

ZINDARA_AVX512 std::uint64_t addInterpolatedMonoAvx512(std::int32_t* acc, const std::int16_t* src,
                                                       std::uint64_t position, std::uint64_t step,
                                                       std::size_t frames,
                                                       const PhaseTable* phases) {
    if (!phases || phases->step() != step || !PhaseTable::onPhase(position) || frames == 0) {
        return avx2MixKernels()->addInterpolatedMono(acc, src, position, step, frames, nullptr);
    }
    return resampleWithTable<1>(acc, src, position, step, frames, *phases);
}

ZINDARA_AVX512 void limitIntoAvx512(std::int16_t* out, const std::int32_t* effects,
                                    int effectsVolume, const std::int32_t* music, int musicVolume,
                                    std::size_t count) {
    // The curve's 32 lines, looked up per lane with one two-register permute.
    const CurveLines& curve = AudioMixer::limiterCurve();
    const __m512i firstLines = _mm512_loadu_si512(curve.data());
    const __m512i lastLines = _mm512_loadu_si512(curve.data() + 16);
    const __m512i maxOver = _mm512_set1_epi32(kCurveMaxOver);
    const __m512i fractionMask = _mm512_set1_epi32((1 << kCurveShift) - 1);
    const __m512i fullWeight = _mm512_set1_epi32(1 << kCurveShift);
    const __m512i effectsGain = _mm512_set1_epi32(effectsVolume);
    const __m512i musicGain = _mm512_set1_epi32(musicVolume);
    const __m512i knee = _mm512_set1_epi32(kKnee);
    const __m512i zero = _mm512_setzero_si512();
    std::size_t k = 0;
    for (; k + 16 <= count; k += 16) {
        __m512i sum = _mm512_mullo_epi32(_mm512_loadu_si512(effects + k), effectsGain);
        if (music) {
            sum =
                _mm512_add_epi32(sum, _mm512_mullo_epi32(_mm512_loadu_si512(music + k), musicGain));
        }
        sum = _mm512_srai_epi32(sum, kVolumeShift);
        const __m512i magnitude = _mm512_abs_epi32(sum);
        const __mmask16 loud = _mm512_cmpgt_epi32_mask(magnitude, knee);
        // No branch: in a busy mix loud and quiet groups alternate too irregularly to predict,
        // and the lookup costs less than a mispredicted jump. Every lane finds its line, the
        // quiet ones line 0, and keeps its own magnitude; the weights are as in the AVX2 kernel.
        const __m512i over =
            _mm512_min_epi32(_mm512_max_epi32(_mm512_sub_epi32(magnitude, knee), zero), maxOver);
        const __m512i lines =
            _mm512_permutex2var_epi32(firstLines, _mm512_srli_epi32(over, kCurveShift), lastLines);
        const __m512i f = _mm512_and_si512(over, fractionMask);
        const __m512i weights =
            _mm512_sub_epi32(_mm512_add_epi32(_mm512_slli_epi32(f, 16), fullWeight), f);
        const __m512i limited =
            _mm512_mask_srli_epi32(magnitude, loud, _mm512_madd_epi16(lines, weights), kCurveShift);
        sum = _mm512_mask_sub_epi32(limited, _mm512_cmplt_epi32_mask(sum, zero), zero, limited);
        // Quiet sums fit 16 bits, limited ones too: the saturation never bites.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), _mm512_cvtsepi32_epi16(sum));
    }
    avx2MixKernels()->limitInto(out + k, effects + k, effectsVolume, music ? music + k : nullptr,
                                musicVolume, count - k);
}

#undef ZINDARA_AVX512

}  // namespace

const MixKernels* avx512MixKernels() {
    static const MixKernels kernels{"avx512",
                                    sumSamplesAvx512<true>,
                                    addInterpolatedAvx512,
                                    addMonoSamplesAvx512,
                                    addInterpolatedMonoAvx512,
                                    limitIntoAvx512,
                                    true};
    // Resampling without a phase table runs on the AVX2 set. The checks include the operating
    // system's saving of the wide registers.
    static const bool runs = avx2MixKernels() && __builtin_cpu_supports("avx512f") &&
                             __builtin_cpu_supports("avx512bw") &&
                             __builtin_cpu_supports("avx512vl") &&
                             __builtin_cpu_supports("avx512vbmi");
    return runs ? &kernels : nullptr;
}

#else

const MixKernels* avx512MixKernels() {
    return nullptr;
}

#endif

}  // namespace zindara
