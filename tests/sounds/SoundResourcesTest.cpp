// SPDX-License-Identifier: GPL-3.0-or-later
// Checks every WAVE and PTMOD resource that the board and the front end play: the formats and
// lengths the game expects, that SDL decodes every WAVE and libxmp loads every module, the levels,
// that the loops and the modules wrap without a click, and that the sound tool writes the same
// bytes on every run.

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <xmp.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kResources = fs::path(ZINDARA_SOURCE_DIR) / "resources";

std::vector<uint8_t> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
}

uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t le16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

// Effect: near full scale. Stacked: sounds the board plays several at once by design (147 per
// landing cell, 135 per cell of a failed exchange, 151 once a frame in a shuffle, 267..271 per
// exploding cell, 244..248 three at a time, 212 on four frames in a row, 169 and 170 up to four
// at once in the end panel), with headroom for the sum. Ambient: the front end's sounds over its
// music. Music: under the effects.
enum class Level { Effect, Stacked, Ambient, Music };

struct WaveFormat {
    int id;
    int formatTag;  // 1 = PCM, 2 = Microsoft ADPCM
    int channels;
    int rate;
    int bits;
    double minSeconds;
    double maxSeconds;
    Level level;
    bool loops;
};

// The board's and the front end's sounds. Lengths given exactly get a window of one ADPCM block.
const WaveFormat kWaves[] = {
    {135, 1, 1, 22050, 16, 0.11, 0.39, Level::Stacked, false},
    {137, 1, 1, 22050, 16, 0.11, 0.39, Level::Effect, false},
    {151, 1, 1, 22050, 16, 0.11, 0.39, Level::Stacked, false},
    {169, 1, 1, 22050, 16, 0.11, 0.39, Level::Stacked, false},
    {170, 1, 1, 22050, 16, 0.11, 0.39, Level::Stacked, false},
    {267, 1, 1, 22050, 16, 0.11, 0.39, Level::Stacked, false},
    {268, 1, 1, 22050, 16, 0.11, 0.39, Level::Stacked, false},
    {269, 1, 1, 22050, 16, 0.11, 0.39, Level::Stacked, false},
    {270, 1, 1, 22050, 16, 0.11, 0.39, Level::Stacked, false},
    {271, 1, 1, 22050, 16, 0.11, 0.39, Level::Stacked, false},
    {147, 1, 2, 44100, 16, 0.085, 0.095, Level::Stacked, false},
    {244, 2, 1, 22050, 4, 0.15, 2.57, Level::Stacked, false},
    {245, 2, 1, 22050, 4, 0.15, 2.57, Level::Stacked, false},
    {246, 2, 1, 22050, 4, 0.15, 2.57, Level::Stacked, false},
    {247, 2, 1, 22050, 4, 0.15, 2.57, Level::Stacked, false},
    {248, 2, 1, 22050, 4, 0.15, 2.57, Level::Stacked, false},
    {249, 2, 1, 22050, 4, 0.15, 2.57, Level::Effect, false},
    {252, 2, 1, 22050, 4, 0.15, 2.57, Level::Effect, false},
    {272, 2, 1, 22050, 4, 0.15, 2.57, Level::Effect, false},
    {281, 2, 1, 22050, 4, 0.15, 2.57, Level::Effect, false},
    {282, 2, 1, 22050, 4, 0.15, 2.57, Level::Effect, false},
    {283, 2, 1, 22050, 4, 0.15, 2.57, Level::Effect, false},
    {284, 2, 1, 22050, 4, 0.15, 2.57, Level::Effect, false},
    {285, 2, 1, 22050, 4, 0.15, 2.57, Level::Effect, false},
    {291, 2, 1, 22050, 4, 0.15, 2.57, Level::Effect, false},
    {212, 1, 1, 22050, 16, 0.3, 4.0, Level::Stacked, false},
    {254, 2, 1, 22050, 4, 2.41, 2.43, Level::Effect, false},
    {289, 2, 1, 11025, 4, 14.95, 15.05, Level::Music, true},
    {290, 2, 1, 11025, 4, 10.75, 10.85, Level::Music, true},
    // The front end's sounds: the format is ours (PCM effects, ADPCM stereo music).
    {288, 2, 2, 22050, 4, 4.0, 12.0, Level::Music, false},
    {287, 2, 2, 22050, 4, 4.0, 12.0, Level::Music, false},
    {286, 2, 2, 22050, 4, 15.0, 60.0, Level::Music, true},
    {238, 1, 1, 22050, 16, 0.3, 1.5, Level::Ambient, false},
    {239, 1, 1, 22050, 16, 0.3, 1.5, Level::Ambient, false},
    {240, 1, 1, 22050, 16, 0.3, 1.5, Level::Ambient, false},
    {241, 1, 1, 22050, 16, 1.0, 5.0, Level::Ambient, false},
    {314, 1, 1, 22050, 16, 0.3, 1.5, Level::Ambient, false},
    {243, 1, 1, 22050, 16, 0.3, 2.0, Level::Ambient, false},
    {274, 1, 1, 22050, 16, 0.04, 0.3, Level::Effect, false},
    {275, 1, 1, 22050, 16, 0.04, 0.3, Level::Effect, false},
    {276, 1, 1, 22050, 16, 0.04, 0.3, Level::Effect, false},
};

struct ModuleLayout {
    int id;
    int positions;  // 0: any
    int patterns;   // 0: any
};
const ModuleLayout kModules[] = {{296, 24, 0}, {297, 44, 0}, {298, 26, 0}, {299, 0, 1}};

fs::path wavePath(int id) {
    return kResources / "wave" / (std::to_string(id) + ".wav");
}
fs::path modPath(int id) {
    return kResources / "ptmod" / (std::to_string(id) + ".mod");
}

struct RiffInfo {
    bool ok = false;
    int formatTag = 0, channels = 0, rate = 0, bits = 0, blockAlign = 0, framesPerBlock = 0;
    uint32_t dataBytes = 0;
    int64_t factFrames = -1;
    int64_t frames() const {
        if (factFrames >= 0)
            return factFrames;
        if (formatTag == 1)
            return dataBytes / blockAlign;
        return static_cast<int64_t>(dataBytes / blockAlign) * framesPerBlock;
    }
};

RiffInfo parseRiff(const std::vector<uint8_t>& b) {
    RiffInfo r;
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 8, b.begin() + 12) != "WAVE") {
        return r;
    }
    size_t at = 12;
    bool fmt = false, data = false;
    while (at + 8 <= b.size()) {
        const std::string tag(b.begin() + at, b.begin() + at + 4);
        const uint32_t size = le32(b, at + 4);
        const size_t body = at + 8;
        if (body + size > b.size())
            break;
        if (tag == "fmt ") {
            r.formatTag = le16(b, body);
            r.channels = le16(b, body + 2);
            r.rate = static_cast<int>(le32(b, body + 4));
            r.blockAlign = le16(b, body + 12);
            r.bits = le16(b, body + 14);
            if (r.formatTag == 2 && size >= 20)
                r.framesPerBlock = le16(b, body + 18);
            fmt = true;
        } else if (tag == "fact") {
            r.factFrames = le32(b, body);
        } else if (tag == "data") {
            r.dataBytes = size;
            data = true;
        }
        at = body + size + (size & 1);
    }
    r.ok = fmt && data;
    return r;
}

// Decodes a WAVE with SDL (as the game does), to 16-bit samples.
bool sdlDecode(const std::vector<uint8_t>& bytes, SDL_AudioSpec& format,
               std::vector<int16_t>& pcm) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV_RW(rw, 1, &format, &buf, &len))
        return false;
    if (format.format != AUDIO_S16SYS) {
        SDL_FreeWAV(buf);
        return false;
    }
    pcm.assign(reinterpret_cast<int16_t*>(buf), reinterpret_cast<int16_t*>(buf) + len / 2);
    SDL_FreeWAV(buf);
    return true;
}

// The 99.9th percentile of the sample-to-sample steps of one channel: "ordinary motion".
double ordinaryStep(const std::vector<int16_t>& pcm, int channels, int channel) {
    std::vector<int> steps;
    for (size_t i = channel + channels; i < pcm.size(); i += channels) {
        steps.push_back(std::abs(pcm[i] - pcm[i - channels]));
    }
    if (steps.empty())
        return 0;
    const size_t k = steps.size() * 999 / 1000;
    std::nth_element(steps.begin(), steps.begin() + k, steps.end());
    return steps[k];
}

class SoundResources : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { SDL_Init(0); }
};

TEST_F(SoundResources, EveryWaveIsARiffFileOfItsFormatAndLength) {
    for (const WaveFormat& w : kWaves) {
        SCOPED_TRACE("WAVE " + std::to_string(w.id));
        ASSERT_TRUE(fs::exists(wavePath(w.id)));
        const RiffInfo r = parseRiff(readFile(wavePath(w.id)));
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.formatTag, w.formatTag);
        EXPECT_EQ(r.channels, w.channels);
        EXPECT_EQ(r.rate, w.rate);
        EXPECT_EQ(r.bits, w.bits);
        const double seconds = static_cast<double>(r.frames()) / r.rate;
        EXPECT_GE(seconds, w.minSeconds);
        EXPECT_LE(seconds, w.maxSeconds);
    }
}

TEST_F(SoundResources, SdlDecodesEveryWaveToItsLength) {
    for (const WaveFormat& w : kWaves) {
        SCOPED_TRACE("WAVE " + std::to_string(w.id));
        const std::vector<uint8_t> bytes = readFile(wavePath(w.id));
        const RiffInfo r = parseRiff(bytes);
        SDL_AudioSpec format{};
        std::vector<int16_t> pcm;
        ASSERT_TRUE(sdlDecode(bytes, format, pcm)) << SDL_GetError();
        EXPECT_EQ(format.freq, w.rate);
        EXPECT_EQ(format.channels, w.channels);
        const int64_t frames = static_cast<int64_t>(pcm.size()) / w.channels;
        // SDL decodes whole ADPCM blocks; a loop is a whole number of blocks, so nothing is added.
        EXPECT_GE(frames, r.frames());
        EXPECT_LT(frames, r.frames() + std::max(1, r.framesPerBlock));
        if (w.loops) {
            EXPECT_EQ(frames, r.frames());
        }
    }
}

TEST_F(SoundResources, EffectsPeakNearFullScaleWithoutClippingAndMusicSitsLower) {
    for (const WaveFormat& w : kWaves) {
        SCOPED_TRACE("WAVE " + std::to_string(w.id));
        SDL_AudioSpec format{};
        std::vector<int16_t> pcm;
        ASSERT_TRUE(sdlDecode(readFile(wavePath(w.id)), format, pcm));
        int peak = 0, rails = 0;
        for (int16_t v : pcm) {
            peak = std::max(peak, std::abs(static_cast<int>(v)));
            if (v >= 32767 || v <= -32767)
                ++rails;
        }
        EXPECT_EQ(rails, 0);
        if (w.level == Level::Effect) {
            EXPECT_GE(peak, 0.85 * 32767);  // within 1.5 dB of full scale
        } else if (w.level == Level::Stacked) {
            // -14 to -2.5 dBFS: headroom for the copies that sound together (147, a whole
            // column landing, gets the most).
            EXPECT_GE(peak, 0.20 * 32767);
            EXPECT_LE(peak, 0.75 * 32767);
        } else if (w.level == Level::Ambient) {
            EXPECT_GE(peak, 0.45 * 32767);  // within 7 dB: they play over the front end's music
            EXPECT_LE(peak, 0.70 * 32767);
        } else {
            // Music sits under the effects: at most about where the board's modules sit at
            // music volume 25 of 64, and not so low that it is lost.
            EXPECT_GE(peak, 0.25 * 32767);
            EXPECT_LE(peak, 0.45 * 32767);
        }
        // Every sound starts and ends near the zero line (no click at its edges).
        if (!w.loops) {
            for (int c = 0; c < w.channels; ++c) {
                EXPECT_LE(std::abs(pcm[c]), 600);
                EXPECT_LE(std::abs(pcm[pcm.size() - w.channels + c]), 600);
            }
        }
    }
}

TEST_F(SoundResources, LoopingWavesWrapWithoutAClick) {
    for (const WaveFormat& w : kWaves) {
        if (!w.loops)
            continue;
        SCOPED_TRACE("WAVE " + std::to_string(w.id));
        SDL_AudioSpec format{};
        std::vector<int16_t> pcm;
        ASSERT_TRUE(sdlDecode(readFile(wavePath(w.id)), format, pcm));
        const size_t frames = pcm.size() / w.channels;
        for (int c = 0; c < w.channels; ++c) {
            const int seam = std::abs(pcm[c] - pcm[(frames - 1) * w.channels + c]);
            EXPECT_LE(seam, ordinaryStep(pcm, w.channels, c)) << "channel " << c;
        }
        // No gap on either side of the seam: the music goes on through it (a downbeat at the
        // start is music; silence before the wrap would be a hole in the loop).
        auto rms = [&](size_t from, size_t count) {
            double s = 0;
            for (size_t i = from * w.channels; i < (from + count) * w.channels; ++i)
                s += double(pcm[i]) * pcm[i];
            return std::sqrt(s / (count * w.channels));
        };
        const size_t win = static_cast<size_t>(w.rate / 5);
        const double whole = rms(0, frames);
        EXPECT_GT(rms(0, win), whole / 6);
        EXPECT_GT(rms(frames - win, win), whole / 6);
    }
}

TEST_F(SoundResources, LibxmpLoadsEveryModuleWithEightChannels) {
    for (const ModuleLayout& m : kModules) {
        SCOPED_TRACE("PTMOD " + std::to_string(m.id));
        std::vector<uint8_t> bytes = readFile(modPath(m.id));
        ASSERT_GT(bytes.size(), 1084u);
        EXPECT_EQ(std::string(bytes.begin() + 1080, bytes.begin() + 1084), "8CHN");
        xmp_context ctx = xmp_create_context();
        ASSERT_EQ(xmp_load_module_from_memory(ctx, bytes.data(), static_cast<long>(bytes.size())),
                  0);
        xmp_module_info mi;
        xmp_get_module_info(ctx, &mi);
        EXPECT_EQ(mi.mod->chn, 8);
        if (m.positions) {
            EXPECT_EQ(mi.mod->len, m.positions);
        }
        if (m.patterns) {
            EXPECT_EQ(mi.mod->pat, m.patterns);
        }
        xmp_release_module(ctx);
        xmp_free_context(ctx);
    }
}

// Our module writer's output, read back byte by byte: the ProTracker layout with the "8CHN"
// signature, so any tracker (not only libxmp) reads it the same way.
TEST_F(SoundResources, ModulesAreWellFormedEightChannelProTrackerFiles) {
    static const int kPeriods[] = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
                                   428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
                                   214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};
    for (const ModuleLayout& m : kModules) {
        SCOPED_TRACE("PTMOD " + std::to_string(m.id));
        const std::vector<uint8_t> b = readFile(modPath(m.id));
        ASSERT_GT(b.size(), 1084u);
        auto be16 = [&](size_t at) { return (b[at] << 8) | b[at + 1]; };
        size_t sampleBytes = 0;
        for (int smp = 0; smp < 31; ++smp) {
            const size_t at = 20 + 30 * smp;
            const int words = be16(at + 22);
            EXPECT_LE(b[at + 24], 15);  // finetune nibble
            EXPECT_LE(b[at + 25], 64);  // volume
            const int loopStart = be16(at + 26), loopWords = be16(at + 28);
            if (words > 0 && loopWords > 1) {
                EXPECT_LE(loopStart + loopWords, words);
            }
            sampleBytes += static_cast<size_t>(words) * 2;
        }
        const int length = b[950];
        if (m.positions) {
            EXPECT_EQ(length, m.positions);
        }
        int patterns = 0;
        for (int i = 0; i < 128; ++i) {
            if (i < length)
                patterns = std::max(patterns, b[952 + i] + 1);
            if (i >= length) {
                EXPECT_EQ(b[952 + i], 0);
            }
        }
        EXPECT_EQ(std::string(b.begin() + 1080, b.begin() + 1084), "8CHN");
        EXPECT_EQ(b.size(), 1084u + static_cast<size_t>(patterns) * 64 * 8 * 4 + sampleBytes);
        for (int p = 0; p < patterns; ++p) {
            for (int cell = 0; cell < 64 * 8; ++cell) {
                const size_t at = 1084 + (static_cast<size_t>(p) * 64 * 8 + cell) * 4;
                const int sample = (b[at] & 0xF0) | (b[at + 2] >> 4);
                const int period = ((b[at] & 0x0F) << 8) | b[at + 1];
                EXPECT_LE(sample, 31);
                if (period != 0) {
                    EXPECT_NE(std::find(std::begin(kPeriods), std::end(kPeriods), period),
                              std::end(kPeriods))
                        << "pattern " << p << " cell " << cell << " period " << period;
                }
            }
        }
    }
}

// Renders a module through its end and into its second pass; the wrap must not jump more than
// ordinary motion, and the music must not clip at full volume.
TEST_F(SoundResources, ModulesLoopSeamlesslyAndDoNotClip) {
    for (const ModuleLayout& m : kModules) {
        SCOPED_TRACE("PTMOD " + std::to_string(m.id));
        std::vector<uint8_t> bytes = readFile(modPath(m.id));
        xmp_context ctx = xmp_create_context();
        ASSERT_EQ(xmp_load_module_from_memory(ctx, bytes.data(), static_cast<long>(bytes.size())),
                  0);
        ASSERT_EQ(xmp_start_player(ctx, 22050, 0), 0);
        std::vector<int16_t> pcm;
        size_t wrap = 0;
        xmp_frame_info fi;
        while (xmp_play_frame(ctx) == 0) {
            xmp_get_frame_info(ctx, &fi);
            if (fi.loop_count > 0 && wrap == 0)
                wrap = pcm.size() / 2;
            if (wrap && pcm.size() / 2 > wrap + 22050)
                break;
            const int16_t* s = static_cast<const int16_t*>(fi.buffer);
            pcm.insert(pcm.end(), s, s + fi.buffer_size / 2);
        }
        xmp_end_player(ctx);
        xmp_release_module(ctx);
        xmp_free_context(ctx);
        ASSERT_GT(wrap, 0u);
        int peak = 0;
        for (int16_t v : pcm) peak = std::max(peak, std::abs(static_cast<int>(v)));
        // Rendered at full volume the modules peak clear of clipping (about -2.5 dBFS).
        EXPECT_LT(peak, 0.85 * 32767);
        EXPECT_GT(peak, 0.5 * 32767);
        for (int c = 0; c < 2; ++c) {
            const int seam = std::abs(pcm[wrap * 2 + c] - pcm[(wrap - 1) * 2 + c]);
            EXPECT_LE(seam, ordinaryStep(pcm, 2, c)) << "channel " << c;
        }
    }
}

// The power-weighted spectral centroid of the first channel, in Hz.
double spectralCentroid(const std::vector<int16_t>& pcm, int channels, int rate) {
    constexpr int kN = 1024;
    const size_t frames = pcm.size() / channels;
    double num = 0, den = 0;
    std::vector<std::complex<double>> a(kN);
    for (size_t f = 0; f + kN <= frames; f += kN / 2) {
        for (int i = 0; i < kN; ++i) {
            const double w = 0.5 - 0.5 * std::cos(2 * M_PI * i / kN);
            a[i] = pcm[(f + i) * channels] * w;
        }
        for (size_t i = 1, j = 0; i < kN; ++i) {
            size_t bit = kN >> 1;
            for (; j & bit; bit >>= 1) j ^= bit;
            j ^= bit;
            if (i < j)
                std::swap(a[i], a[j]);
        }
        for (size_t len = 2; len <= kN; len <<= 1) {
            const std::complex<double> wl(std::cos(-2 * M_PI / len), std::sin(-2 * M_PI / len));
            for (size_t i = 0; i < kN; i += len) {
                std::complex<double> w(1);
                for (size_t j = 0; j < len / 2; ++j) {
                    const auto u = a[i + j], v = a[i + j + len / 2] * w;
                    a[i + j] = u + v;
                    a[i + j + len / 2] = u - v;
                    w *= wl;
                }
            }
        }
        for (int i = 1; i < kN / 2; ++i) {
            const double p = std::norm(a[i]);
            num += p * i * rate / kN;
            den += p;
        }
    }
    return den > 0 ? num / den : 0;
}

// Spectral sanity: booms are low, coins are bright, gulls sit in a gull's range, nothing
// carries a DC offset.
TEST_F(SoundResources, EffectsHaveTheirCharacter) {
    struct Band {
        int id;
        double lo, hi;
    };
    const Band bands[] = {
        {267, 60, 1500},   {268, 60, 1500},   {269, 60, 1500},   {270, 60, 1500},
        {271, 60, 1500},   {252, 100, 1500},  {244, 2000, 6000}, {245, 2000, 6000},
        {246, 2000, 6000}, {247, 2000, 6000}, {248, 2000, 6000}, {238, 1000, 4000},
        {239, 1000, 4000}, {240, 1000, 4000}, {272, 500, 3000},  {249, 500, 4000}};
    for (const Band& b : bands) {
        SCOPED_TRACE("WAVE " + std::to_string(b.id));
        SDL_AudioSpec format{};
        std::vector<int16_t> pcm;
        ASSERT_TRUE(sdlDecode(readFile(wavePath(b.id)), format, pcm));
        const double c = spectralCentroid(pcm, format.channels, format.freq);
        EXPECT_GE(c, b.lo);
        EXPECT_LE(c, b.hi);
    }
    for (const WaveFormat& w : kWaves) {
        SCOPED_TRACE("WAVE " + std::to_string(w.id));
        SDL_AudioSpec format{};
        std::vector<int16_t> pcm;
        ASSERT_TRUE(sdlDecode(readFile(wavePath(w.id)), format, pcm));
        double sum = 0;
        for (int16_t v : pcm) sum += v;
        EXPECT_LT(std::fabs(sum / pcm.size()), 0.01 * 32768);
    }
}

TEST_F(SoundResources, ResourcesStayModestInSize) {
    uintmax_t total = 0;
    for (const WaveFormat& w : kWaves) total += fs::file_size(wavePath(w.id));
    for (const ModuleLayout& m : kModules) total += fs::file_size(modPath(m.id));
    EXPECT_LT(total, 6u * 1024 * 1024);
}

// Runs the sound tool into a temporary folder and compares every file with the committed one.
TEST_F(SoundResources, TheToolWritesTheSameBytesEveryRun) {
    const fs::path tool = fs::path(ZINDARA_BINARY_DIR) / "tools" / "sounds" / "zindara-sounds";
    if (!fs::exists(tool))
        GTEST_SKIP() << "zindara-sounds not built (configure with -DZINDARA_TOOLS=ON)";
    const fs::path out =
        fs::temp_directory_path() / ("zindara-sounds-test-" + std::to_string(::getpid()));
    fs::remove_all(out);
    const std::string command = "\"" + tool.string() + "\" \"" + out.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const WaveFormat& w : kWaves) {
        SCOPED_TRACE("WAVE " + std::to_string(w.id));
        EXPECT_EQ(readFile(out / "wave" / (std::to_string(w.id) + ".wav")),
                  readFile(wavePath(w.id)));
    }
    for (const ModuleLayout& m : kModules) {
        SCOPED_TRACE("PTMOD " + std::to_string(m.id));
        EXPECT_EQ(readFile(out / "ptmod" / (std::to_string(m.id) + ".mod")),
                  readFile(modPath(m.id)));
    }
    fs::remove_all(out);
}

}  // namespace
