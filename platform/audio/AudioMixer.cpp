#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ZINDARA_WIDE_KERNELS 1
#endif

namespace zindara {

namespace {

constexpr std::size_t kMixChunk = 512;     // frames mixed per pass
constexpr std::size_t kModuleChunk = 512;  // frames rendered by libxmp per fill
constexpr int kVolumeShift = 6;            // volumes are 0..64
constexpr int kMaxStepSpeed = 0xFFFF;      // keeps the fixed-point step from overflowing
constexpr std::int32_t kKnee = 24576;      // the limiter passes sums up to here unchanged

int clampVolume(int volume) {
    return std::clamp(volume, 0, 64);
}

// Interpolation weights have 14 bits: (b - a) x weight stays inside 32 bits for any two
// samples, and the vector kernel's 16-bit weight pairs (16384 - w, w) cannot overflow.
constexpr int kWeightBits = 14;
constexpr std::uint64_t kOne = std::uint64_t{1} << 32;  // one source frame, 32.32 fixed point

std::int32_t weightAt(std::uint64_t position) {
    return static_cast<std::int32_t>((position >> (32 - kWeightBits)) & ((1 << kWeightBits) - 1));
}

std::int32_t lerp(std::int32_t a, std::int32_t b, std::int32_t weight) {
    return a + (((b - a) * weight) >> kWeightBits);
}

// acc[k] += src[k] for `count` interleaved samples: a voice read at exactly one source frame per
// output frame, so every output frame is a source frame and nothing is interpolated.
void addSamplesPortable(std::int32_t* acc, const std::int16_t* src, std::size_t count) {
    std::size_t k = 0;
#if defined(__SSE2__)
    for (; k + 8 <= count; k += 8) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k));
        // Each sample into the top half of a 32-bit lane, then shifted down with its sign.
        const __m128i low = _mm_srai_epi32(_mm_unpacklo_epi16(s, s), 16);
        const __m128i high = _mm_srai_epi32(_mm_unpackhi_epi16(s, s), 16);
        __m128i* a = reinterpret_cast<__m128i*>(acc + k);
        _mm_storeu_si128(a, _mm_add_epi32(_mm_loadu_si128(a), low));
        _mm_storeu_si128(a + 1, _mm_add_epi32(_mm_loadu_si128(a + 1), high));
    }
#endif
    for (; k < count; ++k) {
        acc[k] += src[k];
    }
}

// The frame-by-frame interpolation that the vector kernels' tails finish with.
std::uint64_t addInterpolatedTail(std::int32_t* acc, const std::int16_t* src,
                                  std::uint64_t position, std::uint64_t step, std::size_t frames) {
    for (std::size_t i = 0; i < frames; ++i) {
        const std::int16_t* f = src + 2 * (position >> 32);
        const std::int32_t w = weightAt(position);
        acc[2 * i] += lerp(f[0], f[2], w);
        acc[2 * i + 1] += lerp(f[1], f[3], w);
        position += step;
    }
    return position;
}

// The common case takes the fast path: speed 128 on a whole frame (every sample is converted to
// the mixer's rate at load, and libxmp renders at it).
bool unitStep(std::uint64_t position, std::uint64_t step) {
    return step == kOne && (position & (kOne - 1)) == 0;
}

std::uint64_t addInterpolatedPortable(std::int32_t* acc, const std::int16_t* src,
                                      std::uint64_t position, std::uint64_t step,
                                      std::size_t frames) {
    if (unitStep(position, step)) {
        addSamplesPortable(acc, src + 2 * (position >> 32), 2 * frames);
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

// How many frames from `position` on, advancing by `step`, stay before `end` (both 32.32).
std::size_t framesBefore(std::uint64_t position, std::uint64_t end, std::uint64_t step,
                         std::size_t most) {
    if (position >= end) {
        return 0;
    }
    if (step == 0) {
        return most;
    }
    return static_cast<std::size_t>(std::min<std::uint64_t>(most, (end - position - 1) / step + 1));
}

void limitIntoPortable(std::int16_t* out, const std::int32_t* effects, int effectsVolume,
                       const std::int32_t* music, int musicVolume, std::size_t count) {
    const std::vector<std::int16_t>& curve = AudioMixer::limiterCurve();
    const std::int16_t* bend = curve.data();
    const auto last = static_cast<std::int32_t>(curve.size()) - 1;
    // Without branches: in a busy mix loud and quiet samples alternate too irregularly to
    // predict. Past the table's end the curve is at full scale.
    const auto limitOne = [&](std::int32_t sum) {
        const std::int32_t magnitude = sum < 0 ? -sum : sum;
        const std::int32_t index = std::clamp(magnitude - kKnee, 0, last);
        const std::int32_t bent = magnitude <= kKnee ? magnitude : bend[index];
        return static_cast<std::int16_t>(sum < 0 ? -bent : bent);
    };
    std::size_t k = 0;
#if defined(__SSE2__)
    // Four samples at a time; only a group with a sample past the knee takes the table.
    const __m128i effectsGain = _mm_set1_epi32(effectsVolume);
    const __m128i musicGain = _mm_set1_epi32(musicVolume);
    const __m128i knee = _mm_set1_epi32(kKnee);
    const __m128i negativeKnee = _mm_set1_epi32(-kKnee);
    const __m128i lastIndex = _mm_set1_epi32(last);
    // The low 32 bits of each lane's product (SSE2 multiplies only unsigned even lanes).
    const auto times = [](__m128i a, __m128i gain) {
        const __m128i even = _mm_mul_epu32(a, gain);
        const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), gain);
        return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                                  _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
    };
    for (; k + 4 <= count; k += 4) {
        const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(effects + k));
        const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(music + k));
        const __m128i sum =
            _mm_srai_epi32(_mm_add_epi32(times(e, effectsGain), times(m, musicGain)), kVolumeShift);
        const __m128i loud =
            _mm_or_si128(_mm_cmpgt_epi32(sum, knee), _mm_cmplt_epi32(sum, negativeKnee));
        if (_mm_movemask_epi8(loud) == 0) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + k), _mm_packs_epi32(sum, sum));
            continue;
        }
        // |sum| past the knee, clamped into the table; the four lookups are the only scalar step.
        const __m128i sign = _mm_srai_epi32(sum, 31);
        const __m128i magnitude = _mm_sub_epi32(_mm_xor_si128(sum, sign), sign);
        const __m128i over = _mm_sub_epi32(magnitude, knee);
        const __m128i beyond = _mm_cmpgt_epi32(over, lastIndex);
        const __m128i index = _mm_or_si128(_mm_andnot_si128(beyond, _mm_and_si128(over, loud)),
                                           _mm_and_si128(beyond, lastIndex));
        alignas(16) std::int32_t at[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(at), index);
        const __m128i bent = _mm_setr_epi32(bend[at[0]], bend[at[1]], bend[at[2]], bend[at[3]]);
        const __m128i limited =
            _mm_or_si128(_mm_and_si128(loud, bent), _mm_andnot_si128(loud, magnitude));
        const __m128i restored = _mm_sub_epi32(_mm_xor_si128(limited, sign), sign);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + k), _mm_packs_epi32(restored, restored));
    }
#endif
    for (; k < count; ++k) {
        out[k] = limitOne((effects[k] * effectsVolume + music[k] * musicVolume) >> kVolumeShift);
    }
}

#if defined(ZINDARA_WIDE_KERNELS)
// The AVX2 set: the portable kernels' steps at twice the width. Each function is compiled for
// AVX2 on its own, so the rest of the program keeps running on CPUs without it.
#define ZINDARA_AVX2 __attribute__((target("avx2")))

ZINDARA_AVX2 void addSamplesWide(std::int32_t* acc, const std::int16_t* src, std::size_t count) {
    std::size_t k = 0;
    for (; k + 16 <= count; k += 16) {
        const __m256i low =
            _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k)));
        const __m256i high =
            _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k + 8)));
        __m256i* a = reinterpret_cast<__m256i*>(acc + k);
        _mm256_storeu_si256(a, _mm256_add_epi32(_mm256_loadu_si256(a), low));
        _mm256_storeu_si256(a + 1, _mm256_add_epi32(_mm256_loadu_si256(a + 1), high));
    }
    for (; k < count; ++k) {
        acc[k] += src[k];
    }
}

// Frames p, p + step, p + 2 step, p + 3 step, each with its successor, as (aL bL aR bR).
ZINDARA_AVX2 inline __attribute__((always_inline)) __m256i fourPairs(const std::int16_t* src,
                                                                     std::uint64_t p,
                                                                     std::uint64_t step) {
    // memcpy: the 64-bit loads of 16-bit samples at any frame, without aliasing or alignment
    // faults.
    const auto pair = [src](std::uint64_t at) {
        long long x;
        std::memcpy(&x, src + 2 * (at >> 32), sizeof x);
        return x;
    };
    const __m256i x =
        _mm256_setr_epi64x(pair(p), pair(p + step), pair(p + 2 * step), pair(p + 3 * step));
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(x, _MM_SHUFFLE(3, 1, 2, 0)),
                                  _MM_SHUFFLE(3, 1, 2, 0));
}

ZINDARA_AVX2 std::uint64_t addInterpolatedWide(std::int32_t* acc, const std::int16_t* src,
                                               std::uint64_t position, std::uint64_t step,
                                               std::size_t frames) {
    if (unitStep(position, step)) {
        addSamplesWide(acc, src + 2 * (position >> 32), 2 * frames);
        return position + frames * kOne;
    }
    // Eight frames at a time, each frame and its successor reordered to (aL bL aR bR) as in the
    // portable kernel; one multiply-add per four frames.
    const auto fraction = [&](std::uint64_t k) {
        return static_cast<int>(static_cast<std::uint32_t>(position + k * step));
    };
    __m256i fractions = _mm256_setr_epi32(fraction(0), fraction(1), fraction(2), fraction(3),
                                          fraction(4), fraction(5), fraction(6), fraction(7));
    const __m256i advance =
        _mm256_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(8 * step)));
    const __m256i full = _mm256_set1_epi32(1 << kWeightBits);
    // Each frame's weight pair in both of its sides' lanes.
    const __m256i firstFour = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
    const __m256i lastFour = _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7);
    std::size_t i = 0;
    for (; i + 8 <= frames; i += 8) {
        const __m256i w = _mm256_srli_epi32(fractions, 32 - kWeightBits);
        const __m256i weights =
            _mm256_or_si256(_mm256_sub_epi32(full, w), _mm256_slli_epi32(w, 16));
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
        position += 8 * step;
    }
    return addInterpolatedTail(acc + 2 * i, src, position, step, frames - i);
}

// Eight 32-bit samples saturated to 16 bits.
ZINDARA_AVX2 void packInto(std::int16_t* out, __m256i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     _mm_packs_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1)));
}

ZINDARA_AVX2 void limitIntoWide(std::int16_t* out, const std::int32_t* effects, int effectsVolume,
                                const std::int32_t* music, int musicVolume, std::size_t count) {
    const std::vector<std::int16_t>& curve = AudioMixer::limiterCurve();
    const auto last = static_cast<std::int32_t>(curve.size()) - 1;
    const __m256i effectsGain = _mm256_set1_epi32(effectsVolume);
    const __m256i musicGain = _mm256_set1_epi32(musicVolume);
    const __m256i knee = _mm256_set1_epi32(kKnee);
    const __m256i negativeKnee = _mm256_set1_epi32(-kKnee);
    const __m256i lastIndex = _mm256_set1_epi32(last);
    const __m256i one = _mm256_set1_epi32(1);
    std::size_t k = 0;
    for (; k + 8 <= count; k += 8) {
        const __m256i e = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(effects + k));
        const __m256i m = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(music + k));
        const __m256i sum = _mm256_srai_epi32(
            _mm256_add_epi32(_mm256_mullo_epi32(e, effectsGain), _mm256_mullo_epi32(m, musicGain)),
            kVolumeShift);
        const __m256i loud =
            _mm256_or_si256(_mm256_cmpgt_epi32(sum, knee), _mm256_cmpgt_epi32(negativeKnee, sum));
        if (_mm256_testz_si256(loud, loud)) {
            packInto(out + k, sum);
            continue;
        }
        // The loud lanes gather their curve values, a pair of 16-bit entries ending at the one
        // wanted: their index is at least 1 (past the knee), so the pair stays inside the table.
        const __m256i sign = _mm256_srai_epi32(sum, 31);
        const __m256i magnitude = _mm256_sub_epi32(_mm256_xor_si256(sum, sign), sign);
        const __m256i index = _mm256_min_epi32(_mm256_sub_epi32(magnitude, knee), lastIndex);
        const __m256i pairs = _mm256_mask_i32gather_epi32(
            _mm256_setzero_si256(), reinterpret_cast<const int*>(curve.data()),
            _mm256_sub_epi32(index, one), loud, 2);
        const __m256i limited = _mm256_blendv_epi8(magnitude, _mm256_srli_epi32(pairs, 16), loud);
        packInto(out + k, _mm256_sub_epi32(_mm256_xor_si256(limited, sign), sign));
    }
    limitIntoPortable(out + k, effects + k, effectsVolume, music + k, musicVolume, count - k);
}
#undef ZINDARA_AVX2
#endif

}  // namespace

const MixKernels& portableMixKernels() {
    static const MixKernels kernels{addSamplesPortable, addInterpolatedPortable, limitIntoPortable};
    return kernels;
}

const MixKernels* wideMixKernels() {
#if defined(ZINDARA_WIDE_KERNELS)
    static const MixKernels kernels{addSamplesWide, addInterpolatedWide, limitIntoWide};
    // Also checks that the operating system saves the wide registers.
    static const bool runs = __builtin_cpu_supports("avx2");
    return runs ? &kernels : nullptr;
#else
    return nullptr;
#endif
}

AudioMixer::AudioMixer(int rate, bool stereo, int modulePlayers, int effectChannels)
    : rate_(std::max(1, rate)),
      stereo_(stereo),
      effectChannels_(std::clamp(effectChannels, 0, kMaxEffectChannels)),
      modulePlayers_(std::clamp(modulePlayers, 0, kMaxModulePlayers)),
      voices_(static_cast<std::size_t>(effectChannels_ + modulePlayers_)),
      accumulator_(kMixChunk * 2 * 2) {
    kernels_ = wideMixKernels() ? wideMixKernels() : &portableMixKernels();
    limiterCurve();  // built here, on the game's thread, never in the audio callback
    for (int i = effectChannels_; i < channelCount(); ++i) {
        Voice& v = voices_[static_cast<std::size_t>(i)];
        v.module = true;
        v.buffer.resize(kModuleChunk * 2 * 2);
    }
}

AudioMixer::~AudioMixer() = default;

bool AudioMixer::valid(int channel) const {
    return channel >= 0 && channel < channelCount();
}

bool AudioMixer::busy(const Voice& v) const {
    const VoiceState s = v.state.load(std::memory_order_relaxed);
    return s == VoiceState::Playing || s == VoiceState::Paused;
}

std::uint64_t AudioMixer::stepFor(const Voice& v, int speed) const {
    const std::uint64_t s = static_cast<std::uint64_t>(std::clamp(speed, 0, kMaxStepSpeed));
    if (v.module) {
        // Modules are rendered at the output rate already.
        return (s << 32) / 128;
    }
    return ((s * kSampleRate) << 25) / static_cast<std::uint64_t>(rate_);
}

int AudioMixer::playSample(std::shared_ptr<const SampleData> sample, bool loop,
                           Released& released) {
    if (!sample) {
        return -1;
    }
    for (int i = 0; i < effectChannels_; ++i) {
        Voice& v = voices_[static_cast<std::size_t>(i)];
        if (busy(v)) {
            continue;
        }
        released.sample = std::move(v.sample);
        v.sample = std::move(sample);
        v.loop = loop;
        v.speed = 128;
        v.step = stepFor(v, v.speed);
        v.position = 0;
        v.state.store(VoiceState::Playing, std::memory_order_release);
        return i;
    }
    return -1;
}

int AudioMixer::playModule(std::unique_ptr<ModuleStream>&& stream, Released& released) {
    if (!stream) {
        return -1;
    }
    for (int i = effectChannels_; i < channelCount(); ++i) {
        Voice& v = voices_[static_cast<std::size_t>(i)];
        if (busy(v)) {
            continue;
        }
        released.stream = std::move(v.stream);
        v.stream = std::move(stream);
        v.bufferFrames = 0;
        v.speed = 128;
        v.step = stepFor(v, v.speed);
        v.position = 0;
        v.state.store(VoiceState::Playing, std::memory_order_release);
        return i;
    }
    return -1;
}

void AudioMixer::stop(int channel) {
    if (valid(channel) && busy(voices_[static_cast<std::size_t>(channel)])) {
        voices_[static_cast<std::size_t>(channel)].state.store(VoiceState::Stopped);
    }
}

void AudioMixer::pause(int channel) {
    if (valid(channel) && state(channel) == VoiceState::Playing) {
        voices_[static_cast<std::size_t>(channel)].state.store(VoiceState::Paused);
    }
}

void AudioMixer::resume(int channel) {
    if (valid(channel) && state(channel) == VoiceState::Paused) {
        voices_[static_cast<std::size_t>(channel)].state.store(VoiceState::Playing);
    }
}

void AudioMixer::setSpeed(int channel, int speed128ths) {
    if (!valid(channel)) {
        return;
    }
    Voice& v = voices_[static_cast<std::size_t>(channel)];
    if (busy(v)) {
        v.speed = std::max(0, speed128ths);
        v.step = stepFor(v, v.speed);
    }
}

int AudioMixer::speed(int channel) const {
    return valid(channel) ? voices_[static_cast<std::size_t>(channel)].speed : 128;
}

VoiceState AudioMixer::state(int channel) const {
    if (!valid(channel)) {
        return VoiceState::Free;
    }
    return voices_[static_cast<std::size_t>(channel)].state.load(std::memory_order_acquire);
}

void AudioMixer::stopAll(std::vector<Released>& released) {
    for (Voice& v : voices_) {
        if (busy(v)) {
            v.state.store(VoiceState::Stopped);
        }
        Released r;
        r.sample = std::move(v.sample);
        r.stream = std::move(v.stream);
        v.bufferFrames = 0;
        if (r.sample || r.stream) {
            released.push_back(std::move(r));
        }
    }
}

void AudioMixer::setEffectsVolume(int volume) {
    effectsVolume_ = clampVolume(volume);
}
void AudioMixer::setMusicVolume(int volume) {
    musicVolume_ = clampVolume(volume);
}

void AudioMixer::mixSample(Voice& v, std::int32_t* acc, std::size_t frames) {
    const std::int16_t* s = v.sample->samples.data();
    const std::uint64_t length = v.sample->frames();
    if (length == 0) {
        v.state.store(VoiceState::Ended, std::memory_order_release);
        return;
    }
    const std::uint64_t span = length << 32;
    // Up to here every frame has a next frame inside the sample; the last one needs care.
    const std::uint64_t lastFrame = (length - 1) << 32;
    std::uint64_t pos = v.position;
    std::size_t i = 0;
    while (i < frames) {
        if (pos >= span) {
            if (!v.loop) {
                break;
            }
            pos %= span;
        }
        const std::size_t run = framesBefore(pos, lastFrame, v.step, frames - i);
        if (run > 0) {
            pos = kernels_->addInterpolated(acc + 2 * i, s, pos, v.step, run);
            i += run;
            continue;
        }
        // The last frame leads into the first when looping, and into itself otherwise.
        const std::size_t at = static_cast<std::size_t>(pos >> 32);
        const std::size_t next = v.loop ? 0 : at;
        const std::int32_t w = weightAt(pos);
        acc[2 * i] += lerp(s[2 * at], s[2 * next], w);
        acc[2 * i + 1] += lerp(s[2 * at + 1], s[2 * next + 1], w);
        pos += v.step;
        ++i;
    }
    if (v.loop && pos >= span) {
        pos %= span;
    }
    v.position = pos;
    if (!v.loop && pos >= span) {
        v.state.store(VoiceState::Ended, std::memory_order_release);
    }
}

bool AudioMixer::fillModule(Voice& v, std::size_t needed) {
    const std::size_t capacity = v.buffer.size() / 2;
    for (;;) {
        const std::size_t at = static_cast<std::size_t>(v.position >> 32);
        if (at + needed <= v.bufferFrames) {
            return true;
        }
        // Drop what the read position has passed, then render more behind what is left.
        const std::size_t drop = std::min(at, v.bufferFrames);
        if (drop > 0) {
            std::memmove(v.buffer.data(), v.buffer.data() + 2 * drop,
                         (v.bufferFrames - drop) * 2 * sizeof(std::int16_t));
            v.bufferFrames -= drop;
            v.position -= static_cast<std::uint64_t>(drop) << 32;
        }
        if (v.stream->ended()) {
            return (v.position >> 32) < v.bufferFrames;
        }
        const std::size_t rendered =
            v.stream->render(v.buffer.data() + 2 * v.bufferFrames, capacity - v.bufferFrames);
        v.bufferFrames += rendered;
        if (rendered == 0 && !v.stream->ended()) {
            return false;
        }
    }
}

void AudioMixer::mixModule(Voice& v, std::int32_t* acc, std::size_t frames) {
    std::size_t i = 0;
    while (i < frames) {
        if (!fillModule(v, 2) && !fillModule(v, 1)) {
            v.state.store(VoiceState::Ended, std::memory_order_release);
            return;
        }
        // Everything rendered so far that has a next frame; after the song's last frame it is
        // read as its own successor.
        const std::uint64_t lastFrame = static_cast<std::uint64_t>(v.bufferFrames - 1) << 32;
        const std::size_t run = framesBefore(v.position, lastFrame, v.step, frames - i);
        if (run > 0) {
            v.position =
                kernels_->addInterpolated(acc + 2 * i, v.buffer.data(), v.position, v.step, run);
            i += run;
            continue;
        }
        const std::int16_t* b = v.buffer.data() + 2 * (v.position >> 32);
        acc[2 * i] += b[0];
        acc[2 * i + 1] += b[1];
        v.position += v.step;
        ++i;
    }
}

std::int16_t AudioMixer::limit(std::int32_t sample) {
    // Below the knee the sum passes untouched; above it, a tanh curve bends it smoothly toward
    // full scale, so a burst of effects played together thickens instead of crackling.
    constexpr float kRoom = 32767.0f - kKnee;
    const std::int32_t magnitude = sample < 0 ? -sample : sample;
    if (magnitude <= kKnee) {
        return static_cast<std::int16_t>(sample);
    }
    const float over = static_cast<float>(magnitude - kKnee) / kRoom;
    const auto bent = static_cast<std::int32_t>(kKnee + kRoom * std::tanh(over));
    return static_cast<std::int16_t>(sample < 0 ? -bent : bent);
}

// The limiter's curve above the knee, up to where it reaches full scale (some 67 000 above it;
// the bound only guards the loop): a table lookup per loud sample instead of a tanh, with the
// very same results. Built once for every mixer the program opens.
const std::vector<std::int16_t>& AudioMixer::limiterCurve() {
    static const std::vector<std::int16_t> curve = [] {
        std::vector<std::int16_t> bend;
        for (std::int32_t m = kKnee; m < kKnee + (1 << 17); ++m) {
            bend.push_back(limit(m));
            if (bend.back() == 32767) {
                break;
            }
        }
        return bend;
    }();
    return curve;
}

void AudioMixer::render(std::int16_t* out, std::size_t frames) {
    // Effects and music are summed apart and each sum scaled once by its master volume: the same
    // integers as scaling every channel, at one multiplication per sample instead of one per
    // channel and sample.
    std::int32_t* effects = accumulator_.data();
    std::int32_t* music = effects + 2 * kMixChunk;
    while (frames > 0) {
        const std::size_t n = std::min(frames, kMixChunk);
        std::fill(effects, effects + 2 * n, 0);
        std::fill(music, music + 2 * n, 0);
        for (Voice& v : voices_) {
            if (v.state.load(std::memory_order_acquire) != VoiceState::Playing) {
                continue;
            }
            if (v.module) {
                if (v.stream) {
                    mixModule(v, music, n);
                }
            } else if (v.sample) {
                mixSample(v, effects, n);
            }
        }
        if (stereo_) {
            kernels_->limitInto(out, effects, effectsVolume_, music, musicVolume_, 2 * n);
            out += 2 * n;
        } else {
            for (std::size_t i = 0; i < n; ++i) {
                const std::int32_t left =
                    effects[2 * i] * effectsVolume_ + music[2 * i] * musicVolume_;
                const std::int32_t right =
                    effects[2 * i + 1] * effectsVolume_ + music[2 * i + 1] * musicVolume_;
                out[i] = limit((left + right) >> (kVolumeShift + 1));
            }
            out += n;
        }
        frames -= n;
    }
}

}  // namespace zindara
