// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/WaveFile.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/audio/RateConverter.h"

namespace zindara {

namespace {

enum class Encoding : std::uint16_t { Pcm = 1, MsAdpcm = 2 };

constexpr int kMaxChannels = 2;
constexpr std::uint32_t kMinRate = kMinSourceRate;
constexpr std::uint32_t kMaxRate = kMaxSourceRate;
// An ADPCM block's header per channel: predictor index, delta, the two newest samples.
constexpr std::size_t kAdpcmHeaderBytes = 7;
// How the step size follows each coded nibble, in 1/256.
constexpr std::array<std::int64_t, 16> kAdpcmAdaptation = {230, 230, 230, 230, 307, 409, 512, 614,
                                                           768, 614, 512, 409, 307, 230, 230, 230};
constexpr std::int64_t kAdpcmMinDelta = 16;
// The step size is a 16-bit quantity, held there as it grows (as in SDL's decoder).
constexpr std::int64_t kAdpcmMaxDelta = 0xFFFF;

std::uint16_t u16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::int16_t s16(const std::uint8_t* p) {
    return static_cast<std::int16_t>(u16(p));
}

std::uint32_t u32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::int16_t clamp16(std::int64_t v) {
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(v, -32768, 32767));
}

struct Format {
    Encoding encoding{};
    int channels = 0;
    std::uint32_t rate = 0;
    std::size_t blockAlign = 0;
    std::size_t framesPerBlock = 0;                       // ADPCM
    std::vector<std::array<std::int64_t, 2>> predictors;  // ADPCM coefficients, in 1/256
};

std::optional<Format> readFormat(std::span<const std::uint8_t> fmt) {
    if (fmt.size() < 16) {
        return std::nullopt;
    }
    Format f;
    const std::uint16_t tag = u16(&fmt[0]);
    f.channels = u16(&fmt[2]);
    f.rate = u32(&fmt[4]);
    f.blockAlign = u16(&fmt[12]);
    const std::uint16_t bits = u16(&fmt[14]);
    if (f.channels < 1 || f.channels > kMaxChannels || f.rate < kMinRate || f.rate > kMaxRate) {
        return std::nullopt;
    }
    const auto channels = static_cast<std::size_t>(f.channels);
    if (tag == static_cast<std::uint16_t>(Encoding::Pcm)) {
        f.encoding = Encoding::Pcm;
        return bits == 16 && f.blockAlign == 2 * channels ? std::optional(f) : std::nullopt;
    }
    if (tag != static_cast<std::uint16_t>(Encoding::MsAdpcm) || bits != 4 || fmt.size() < 22) {
        return std::nullopt;
    }
    f.encoding = Encoding::MsAdpcm;
    const std::size_t headerBytes = kAdpcmHeaderBytes * channels;
    if (f.blockAlign < headerBytes) {
        return std::nullopt;
    }
    // Two frames in the header, then two nibbles a byte shared by the channels.
    const std::size_t framesThatFit = 2 + (f.blockAlign - headerBytes) * 2 / channels;
    f.framesPerBlock = u16(&fmt[18]);
    const std::size_t count = u16(&fmt[20]);
    if (f.framesPerBlock < 2 || f.framesPerBlock > framesThatFit || count < 1 || count > 256 ||
        fmt.size() < 22 + 4 * count) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < count; ++i) {
        f.predictors.push_back({s16(&fmt[22 + 4 * i]), s16(&fmt[24 + 4 * i])});
    }
    return f;
}

struct AdpcmChannel {
    std::int64_t coef1 = 0;
    std::int64_t coef2 = 0;
    std::int64_t delta = 0;
    std::int64_t newest = 0;
    std::int64_t older = 0;

    std::int16_t decode(unsigned nibble) {
        const std::int64_t signedNibble = nibble >= 8 ? static_cast<std::int64_t>(nibble) - 16
                                                      : static_cast<std::int64_t>(nibble);
        // C's division truncates toward zero: what SDL decodes (a shift would round down).
        const std::int64_t predicted = (newest * coef1 + older * coef2) / 256;
        const std::int16_t sample = clamp16(predicted + signedNibble * delta);
        older = newest;
        newest = sample;
        delta = std::clamp(kAdpcmAdaptation[nibble] * delta / 256, kAdpcmMinDelta, kAdpcmMaxDelta);
        return sample;
    }
};

// One whole block; false for a bad predictor index.
bool decodeAdpcmBlock(const Format& f, std::span<const std::uint8_t> block,
                      std::vector<std::int16_t>& out) {
    const auto channels = static_cast<std::size_t>(f.channels);
    std::array<AdpcmChannel, kMaxChannels> state;
    for (std::size_t c = 0; c < channels; ++c) {
        const std::size_t index = block[c];
        if (index >= f.predictors.size()) {
            return false;
        }
        state[c].coef1 = f.predictors[index][0];
        state[c].coef2 = f.predictors[index][1];
        state[c].delta = u16(&block[channels + 2 * c]);
        state[c].newest = s16(&block[3 * channels + 2 * c]);
        state[c].older = s16(&block[5 * channels + 2 * c]);
    }
    // The older header sample plays first.
    for (std::size_t c = 0; c < channels; ++c) {
        out.push_back(static_cast<std::int16_t>(state[c].older));
    }
    for (std::size_t c = 0; c < channels; ++c) {
        out.push_back(static_cast<std::int16_t>(state[c].newest));
    }
    const std::size_t nibbles = (f.framesPerBlock - 2) * channels;
    const std::uint8_t* coded = block.data() + kAdpcmHeaderBytes * channels;
    // The high nibble first; in stereo, high is left and low is right.
    for (std::size_t i = 0; i + channels <= nibbles; i += channels) {
        for (std::size_t c = 0; c < channels; ++c) {
            const std::size_t n = i + c;
            const unsigned nibble = n % 2 == 0 ? coded[n / 2] >> 4 : coded[n / 2] & 0x0F;
            out.push_back(state[c].decode(nibble));
        }
    }
    return true;
}

std::optional<WaveFile> decode(const Format& f, std::span<const std::uint8_t> data) {
    WaveFile wave;
    wave.rate = static_cast<int>(f.rate);
    wave.channels = f.channels;
    const auto channels = static_cast<std::size_t>(f.channels);
    if (f.encoding == Encoding::Pcm) {
        const std::size_t frames = data.size() / f.blockAlign;
        wave.samples.resize(frames * channels);
        for (std::size_t i = 0; i < wave.samples.size(); ++i) {
            wave.samples[i] = s16(&data[2 * i]);
        }
        return wave;
    }
    // A short last block is left out, as SDL does.
    const std::size_t blocks = data.size() / f.blockAlign;
    wave.samples.reserve(blocks * f.framesPerBlock * channels);
    for (std::size_t i = 0; i < blocks; ++i) {
        if (!decodeAdpcmBlock(f, data.subspan(i * f.blockAlign, f.blockAlign), wave.samples)) {
            return std::nullopt;
        }
    }
    return wave;
}

}  // namespace

std::optional<WaveFile> readWaveFile(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        return std::nullopt;
    }
    std::optional<Format> format;
    std::optional<std::span<const std::uint8_t>> data;
    // Chunks as they come; the size in the RIFF header is not trusted. A data chunk that claims
    // more than the file holds is cut where the file ends.
    std::size_t at = 12;
    while (bytes.size() - at >= 8 && !(format && data)) {
        const std::uint32_t size = u32(&bytes[at + 4]);
        const std::size_t body = at + 8;
        const std::size_t available = std::min<std::size_t>(size, bytes.size() - body);
        const auto chunk = bytes.subspan(body, available);
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && !format) {
            if (available < size) {
                return std::nullopt;
            }
            format = readFormat(chunk);
            if (!format) {
                return std::nullopt;
            }
        } else if (std::memcmp(&bytes[at], "data", 4) == 0 && !data) {
            data = chunk;
        }
        if (available < size) {
            break;
        }
        // Chunks are padded to an even length.
        at = body + available + (size & 1);
        if (at > bytes.size()) {
            break;
        }
    }
    if (!format || !data) {
        return std::nullopt;
    }
    return decode(*format, *data);
}

}  // namespace zindara
