// SPDX-License-Identifier: GPL-3.0-or-later
// The browser edition decodes sounds with our own WAVE reader; built natively here, it must give
// what SDL gives the desktop, sample for sample.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/ResourceTable.h"
#include "platform/audio/SampleData.h"
#include "platform/audio/WaveFile.h"
#include "platform/web/PortableWave.h"

namespace zindara {
namespace {

std::span<const std::uint8_t> bytesOf(const ResourceEntry& e) {
    return {e.begin, static_cast<std::size_t>(e.end - e.begin)};
}

// What SDL_LoadWAV gives, before any conversion; nothing when SDL refuses the file.
std::optional<WaveFile> loadWithSdl(std::span<const std::uint8_t> bytes) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_AudioSpec spec{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (rw == nullptr || !SDL_LoadWAV_RW(rw, 1, &spec, &data, &length)) {
        return std::nullopt;
    }
    WaveFile wave;
    wave.rate = spec.freq;
    wave.channels = spec.channels;
    if (spec.format == AUDIO_S16LSB) {
        wave.samples.resize(length / sizeof(std::int16_t));
        if (!wave.samples.empty()) {
            std::memcpy(wave.samples.data(), data, wave.samples.size() * sizeof(std::int16_t));
        }
    }
    SDL_FreeWAV(data);
    return wave;
}

// The error's energy against the signal's, in dB (-inf for the same samples).
double errorDb(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b) {
    double signal = 0;
    double error = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        signal += static_cast<double>(a[i]) * a[i];
        error += static_cast<double>(b[i] - a[i]) * (b[i] - a[i]);
    }
    return 10 * std::log10(error / std::max(signal, 1.0));
}

int largestDifference(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b) {
    int largest = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        largest = std::max(largest, std::abs(a[i] - b[i]));
    }
    return largest;
}

// Every sound decodes to SDL's very frames, PCM and Microsoft ADPCM, mono and stereo, and both
// editions bring a sound recorded at another rate (147 at 44100 Hz, the end loops 289 and 290 at
// 11025 Hz) to the mixer's with the same conversion: both play the same samples.
TEST(WebWave, EverySoundDecodesToSdlsSamples) {
    int sounds = 0;
    int converted = 0;
    for (const ResourceEntry& e : embeddedResources()) {
        if (e.type != ResourceType::Wave) {
            continue;
        }
        const auto sdl = loadWithSdl(bytesOf(e));
        const auto ours = readWaveFile(bytesOf(e));
        ASSERT_TRUE(sdl && ours) << "sound " << e.id;
        EXPECT_EQ(ours->rate, sdl->rate) << "sound " << e.id;
        EXPECT_EQ(ours->channels, sdl->channels) << "sound " << e.id;
        EXPECT_EQ(ours->samples.size(), sdl->samples.size()) << "sound " << e.id;
        EXPECT_TRUE(ours->samples == sdl->samples)
            << "sound " << e.id << ": " << errorDb(sdl->samples, ours->samples)
            << " dB, samples up to " << largestDifference(sdl->samples, ours->samples) << " apart";

        const auto desktop = decodeWave(bytesOf(e));
        const auto web = decodeWavePortably(bytesOf(e));
        ASSERT_TRUE(desktop && web) << "sound " << e.id;
        EXPECT_EQ(web->channels, desktop->channels) << "sound " << e.id;
        EXPECT_TRUE(web->samples == desktop->samples)
            << "sound " << e.id << ": " << web->frames() << " frames against " << desktop->frames()
            << ", " << errorDb(desktop->samples, web->samples) << " dB, samples up to "
            << largestDifference(desktop->samples, web->samples) << " apart";
        if (ours->rate != kSampleRate) {
            // The length the ratio says.
            EXPECT_EQ(
                desktop->frames(),
                (ours->samples.size() / static_cast<std::size_t>(ours->channels) * kSampleRate +
                 static_cast<std::size_t>(ours->rate) / 2) /
                    static_cast<std::size_t>(ours->rate))
                << "sound " << e.id;
            ++converted;
        }
        ++sounds;
    }
    EXPECT_GT(sounds, 0);
    EXPECT_EQ(converted, 3);
}

void put16(std::vector<std::uint8_t>& b, std::size_t at, unsigned v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

// Damaged files: never a read outside the bytes (the sanitizer build watches), never a crash;
// what cannot be read is no sound, a file cut short plays its whole blocks or frames. Where SDL
// reads the same damaged file, both give the same frames.
TEST(WebWave, DamagedFilesAreNoSoundOrWhatTheyHold) {
    // Mono ADPCM in blocks of 512 bytes; stereo ADPCM; PCM.
    const ResourceEntry* adpcm = findResourceEntry(ResourceType::Wave, 249);
    const ResourceEntry* stereo = findResourceEntry(ResourceType::Wave, 288);
    const ResourceEntry* pcm = findResourceEntry(ResourceType::Wave, 137);
    ASSERT_TRUE(adpcm && stereo && pcm);
    const std::vector<std::uint8_t> a(adpcm->begin, adpcm->end);
    const std::vector<std::uint8_t> s(stereo->begin, stereo->end);
    const std::vector<std::uint8_t> p(pcm->begin, pcm->end);
    // The committed ADPCM files: fmt at 12 (50 bytes: frames per block at 38, the coefficient
    // count at 40, the coefficients from 42), fact at 70, data at 82 with its blocks from 90.
    // PCM: fmt at 12 (16 bytes), data at 36, samples from 44.
    constexpr std::size_t kAdpcmData = 90;
    constexpr std::size_t kPcmData = 44;
    ASSERT_EQ(std::memcmp(&a[82], "data", 4), 0);
    ASSERT_EQ(std::memcmp(&p[36], "data", 4), 0);

    enum class Expect { Nothing, Fewer, All };
    struct Case {
        std::string name;
        std::vector<std::uint8_t> base;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        Expect expect;
    };
    const auto cut = [](std::size_t size) {
        return [size](std::vector<std::uint8_t>& b) { b.resize(size); };
    };
    const std::vector<Case> cases = {
        {"empty", a, cut(0), Expect::Nothing},
        {"RIFF header only", a, cut(12), Expect::Nothing},
        {"fmt chunk cut short", a, cut(40), Expect::Nothing},
        {"no data chunk", a, cut(kAdpcmData - 8), Expect::Nothing},
        {"data cut mid-block", a, cut(kAdpcmData + 512 * 3 + 100), Expect::Fewer},
        {"data cut inside a block header", a, cut(kAdpcmData + 512 + 5), Expect::Fewer},
        {"stereo data cut mid-block", s, cut(kAdpcmData + 2048 + 501), Expect::Fewer},
        {"PCM cut inside a frame", p, cut(kPcmData + 1001), Expect::Fewer},
        {"data size beyond the file", a, [](auto& b) { put32(b, 86, 0xFFFFFFFF); }, Expect::All},
        {"RIFF size beyond the file", a, [](auto& b) { put32(b, 4, 0xFFFFFFFF); }, Expect::All},
        {"fmt size beyond the file", a, [](auto& b) { put32(b, 16, 0xFFFFFFF0); }, Expect::Nothing},
        {"fact size beyond the file", a, [](auto& b) { put32(b, 74, 0xFFFFFFF0); },
         Expect::Nothing},
        {"not WAVE", a, [](auto& b) { b[8] = 'A'; }, Expect::Nothing},
        {"no channels", a, [](auto& b) { put16(b, 22, 0); }, Expect::Nothing},
        {"three channels", a, [](auto& b) { put16(b, 22, 3); }, Expect::Nothing},
        {"rate 0", a, [](auto& b) { put32(b, 24, 0); }, Expect::Nothing},
        {"rate 4 GHz", a, [](auto& b) { put32(b, 24, 0xFFFFFFFF); }, Expect::Nothing},
        {"block align 0", a, [](auto& b) { put16(b, 32, 0); }, Expect::Nothing},
        {"block align below the header", a, [](auto& b) { put16(b, 32, 6); }, Expect::Nothing},
        {"block align 65535", a, [](auto& b) { put16(b, 32, 0xFFFF); }, Expect::Fewer},
        {"more frames per block than fit", a, [](auto& b) { put16(b, 38, 1013); }, Expect::Nothing},
        {"one frame per block", a, [](auto& b) { put16(b, 38, 1); }, Expect::Nothing},
        {"8-bit ADPCM", a, [](auto& b) { put16(b, 34, 8); }, Expect::Nothing},
        {"no coefficients", a, [](auto& b) { put16(b, 40, 0); }, Expect::Nothing},
        {"more coefficients than the chunk", a, [](auto& b) { put16(b, 40, 8); }, Expect::Nothing},
        {"predictor index past the coefficients", a, [](auto& b) { b[kAdpcmData + 512] = 7; },
         Expect::Nothing},
        {"extreme coefficients", a,
         [](auto& b) {
             for (std::size_t i = 42; i < 70; i += 2) {
                 put16(b, i, i % 4 == 0 ? 0x8000 : 0x7FFF);
             }
         },
         Expect::All},
        {"extreme deltas and samples", a,
         [](auto& b) {
             for (std::size_t at = kAdpcmData; at + 7 <= b.size(); at += 512) {
                 put16(b, at + 1, 0x7FFF);
                 put16(b, at + 3, 0x8000);
                 put16(b, at + 5, 0x7FFF);
             }
             std::fill(b.begin() + kAdpcmData + 7, b.begin() + kAdpcmData + 512, 0x77);
         },
         Expect::All},
        {"negative delta", a, [](auto& b) { put16(b, kAdpcmData + 1, 0x8000); }, Expect::All},
        {"8-bit PCM", p, [](auto& b) { put16(b, 34, 8); }, Expect::Nothing},
        {"garbage", std::vector<std::uint8_t>(100, 7), [](auto&) {}, Expect::Nothing},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = c.base;
        c.damage(bytes);
        const auto ours = readWaveFile(bytes);
        const auto played = decodeWavePortably(bytes);
        EXPECT_EQ(ours.has_value(), played != nullptr) << c.name;
        if (c.expect == Expect::Nothing) {
            EXPECT_FALSE(ours) << c.name;
            continue;
        }
        ASSERT_TRUE(ours) << c.name;
        const std::size_t whole = readWaveFile(c.base)->samples.size();
        EXPECT_EQ(ours->samples.size() % static_cast<std::size_t>(ours->channels), 0u) << c.name;
        if (c.expect == Expect::All) {
            EXPECT_EQ(ours->samples.size(), whole) << c.name;
        } else {
            EXPECT_LT(ours->samples.size(), whole) << c.name;
        }
        if (const auto sdl = loadWithSdl(bytes)) {
            EXPECT_TRUE(sdl->samples == ours->samples)
                << c.name << ": SDL gives " << sdl->samples.size() << " samples, ours "
                << ours->samples.size();
        }
    }
}

}  // namespace
}  // namespace zindara
