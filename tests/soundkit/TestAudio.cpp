// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestAudio.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace zindara::testaudio {

namespace {

// Builds small sound files in memory: 16-bit PCM samples, RIFF WAVE images in PCM and Microsoft
// ADPCM, and an 8-channel module. The two WAVE builders each fill a format body and a data body
// with the little-endian helpers, then hand both to one function that adds the chunk headers. The
// ADPCM encoder decodes its own output as it goes, so its predictor follows the decoder's. The
// module is laid out at fixed byte offsets instead, with big-endian fields. Nothing is shared
// between calls except constant tables.
void put16(std::vector<std::uint8_t>& out, int v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, static_cast<int>(v & 0xFFFF));
    put16(out, static_cast<int>(v >> 16));
}
void putTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(tag[i]));
    }
}

// The RIFF size leaves out its own 8 bytes: 100 mono PCM samples give 4 + 8 + 16 + 8 + 200 = 236.
// No pad byte is written after a chunk, so both bodies must have an even length, as both callers
// ensure.
std::vector<std::uint8_t> riff(const std::vector<std::uint8_t>& fmt,
                               const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> out;
    putTag(out, "RIFF");
    put32(out, static_cast<std::uint32_t>(4 + 8 + fmt.size() + 8 + data.size()));
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, static_cast<std::uint32_t>(fmt.size()));
    out.insert(out.end(), fmt.begin(), fmt.end());
    putTag(out, "data");
    put32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Step-size factors in 256ths, indexed by the nibble's raw four bits: entries 8 to 15 serve -8 to
// -1.
constexpr int kAdaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614,
                                 768, 614, 512, 409, 307, 230, 230, 230};
constexpr int kCoefficients[7][2] = {{256, 0}, {512, -256}, {0, 0},     {192, 64},
                                     {240, 0}, {460, -208}, {392, -232}};

}  // namespace

std::vector<std::int16_t> sine(int frames, double hz, int rate, double amplitude) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        out[static_cast<std::size_t>(i)] =
            static_cast<std::int16_t>(std::lround(amplitude * std::sin(2 * M_PI * hz * i / rate)));
    }
    return out;
}

std::vector<std::uint8_t> pcmWave(const std::vector<std::int16_t>& interleaved, int channels,
                                  int rate) {
    std::vector<std::uint8_t> fmt;
    put16(fmt, 1);
    put16(fmt, channels);
    put32(fmt, static_cast<std::uint32_t>(rate));
    put32(fmt, static_cast<std::uint32_t>(rate * channels * 2));
    put16(fmt, channels * 2);
    put16(fmt, 16);
    std::vector<std::uint8_t> data;
    for (std::int16_t s : interleaved) {
        put16(data, s);
    }
    return riff(fmt, data);
}

std::vector<std::uint8_t> adpcmWave(const std::vector<std::int16_t>& mono, int rate) {
    constexpr int kBlockAlign = 256;
    // The 7-byte block header carries two whole samples and the other 249 bytes two each, so a
    // block holds 500.
    constexpr int kSamplesPerBlock = (kBlockAlign - 7) * 2 + 2;
    std::vector<std::uint8_t> fmt;
    put16(fmt, 2);
    put16(fmt, 1);
    put32(fmt, static_cast<std::uint32_t>(rate));
    put32(fmt, static_cast<std::uint32_t>(rate * kBlockAlign / kSamplesPerBlock));
    put16(fmt, kBlockAlign);
    put16(fmt, 4);
    // Bytes of format data that follow: 2 + 2 + 7 pairs of 4 = 32.
    put16(fmt, 32);
    put16(fmt, kSamplesPerBlock);
    put16(fmt, 7);
    for (const auto& c : kCoefficients) {
        put16(fmt, c[0]);
        put16(fmt, c[1]);
    }

    std::vector<std::int16_t> padded = mono;
    // Rounds up, so 501 samples take two blocks; empty input takes none.
    const std::size_t blocks = (mono.size() + kSamplesPerBlock - 1) / kSamplesPerBlock;
    padded.resize(blocks * kSamplesPerBlock, 0);
    std::vector<std::uint8_t> data;
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::int16_t* s = padded.data() + b * kSamplesPerBlock;
        // Predictor 0 (the last sample) leaves no rounding for the decoder to differ on.
        const int c1 = kCoefficients[0][0];
        const int c2 = kCoefficients[0][1];
        int delta = 16;
        int sample2 = s[0];
        int sample1 = s[1];
        data.push_back(0);
        put16(data, delta);
        // The newer sample is stored first, although sample2 plays before it.
        put16(data, sample1);
        put16(data, sample2);
        int pending = -1;
        for (int i = 2; i < kSamplesPerBlock; ++i) {
            const int predicted = (sample1 * c1 + sample2 * c2) / 256;
            const int error = s[i] - predicted;
            int nibble = static_cast<int>(
                std::lround(static_cast<double>(error) / static_cast<double>(delta)));
            nibble = std::clamp(nibble, -8, 7);
            // Prediction continues from the decoded value, not the input, so quantization errors
            // don't build up. From silence with delta 16, an input of 100 gives nibble 6, decodes
            // to 96 and raises delta to 32.
            const int decoded = std::clamp(predicted + nibble * delta, -32768, 32767);
            sample2 = sample1;
            sample1 = decoded;
            delta = std::max(16, (kAdaptation[nibble & 0xF] * delta) / 256);
            if (pending < 0) {
                pending = nibble & 0xF;
            } else {
                // The earlier sample takes the high nibble. A block has 498 nibbles, an even
                // number, so none is left pending at its end.
                data.push_back(static_cast<std::uint8_t>((pending << 4) | (nibble & 0xF)));
                pending = -1;
            }
        }
    }
    return riff(fmt, data);
}

std::vector<std::uint8_t> oneNoteModule() {
    constexpr int kChannels = 8;
    constexpr int kSampleWords = 64;
    // The zero fill leaves the other 30 sample slots empty.
    std::vector<std::uint8_t> out(1084, 0);
    std::memcpy(out.data(), "test song", 9);
    // Sample 1: name, length in words, finetune, volume, loop start, loop length (words).
    std::uint8_t* s = out.data() + 20;
    std::memcpy(s, "square", 6);
    s[22] = 0;
    s[23] = kSampleWords;
    s[24] = 0;
    s[25] = 64;
    s[26] = 0;
    s[27] = 0;
    s[28] = 0;
    // The loop spans the whole sample, so the note sustains.
    s[29] = kSampleWords;
    out[950] = 1;    // song length
    out[951] = 127;  // restart byte, unused
    out[952] = 0;    // the one pattern
    std::memcpy(out.data() + 1080, "8CHN", 4);

    std::vector<std::uint8_t> pattern(64 * kChannels * 4, 0);
    // Row 0, channel 1: sample 1 at period 428 (C-2).
    const int period = 428;
    // Period 428 is 0x1AC: 1 goes in this byte's low nibble and 0xAC in the next. The sample
    // number is split too, its low nibble going to the top of the third byte.
    pattern[0] = static_cast<std::uint8_t>((1 & 0xF0) | (period >> 8));
    pattern[1] = static_cast<std::uint8_t>(period & 0xFF);
    pattern[2] = static_cast<std::uint8_t>((1 & 0x0F) << 4);
    pattern[3] = 0;
    out.insert(out.end(), pattern.begin(), pattern.end());
    // One square cycle of signed 8-bit samples: 64 high, then 64 low.
    for (int i = 0; i < kSampleWords * 2; ++i) {
        out.push_back(static_cast<std::uint8_t>(i < kSampleWords ? 100 : -100));
    }
    return out;
}

}  // namespace zindara::testaudio
