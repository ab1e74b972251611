// SPDX-License-Identifier: GPL-3.0-or-later
// The browser edition decodes pictures with stb_image and sounds with libsndfile; built natively
// here, they must give what SDL gives the desktop for every resource the game ships.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/PngCodec.h"
#include "platform/ResourceTable.h"
#include "platform/audio/SampleData.h"

#if ZINDARA_WEB_DECODERS
#include "platform/web/SndfileWave.h"
#include "platform/web/StbPng.h"
#endif

namespace zindara {
namespace {

#if ZINDARA_WEB_DECODERS

TEST(WebDecoders, EveryPictureDecodesToTheDesktopsBytes) {
    int pictures = 0;
    for (const ResourceEntry& e : embeddedResources()) {
        if (e.type != ResourceType::Bitmap) {
            continue;
        }
        const std::span<const std::uint8_t> bytes(e.begin,
                                                  static_cast<std::size_t>(e.end - e.begin));
        const auto desktop = decodePng(bytes);
        const auto web = decodePngWithStb(bytes);
        ASSERT_TRUE(desktop && web) << "picture " << e.id;
        EXPECT_EQ(web->width, desktop->width) << "picture " << e.id;
        EXPECT_EQ(web->height, desktop->height) << "picture " << e.id;
        EXPECT_TRUE(web->rgb == desktop->rgb) << "picture " << e.id;
        ++pictures;
    }
    EXPECT_GT(pictures, 0);
}

TEST(WebDecoders, BadBytesAreNoPicture) {
    const std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0};
    const std::vector<std::uint8_t> cut = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0};
    for (const auto& bytes : {std::vector<std::uint8_t>{}, gif, cut}) {
        EXPECT_FALSE(decodePngWithStb(bytes)) << bytes.size() << " bytes";
    }
}

// The error's energy against the signal's, in dB (-inf for the same samples).
double errorDb(const SampleData& a, const SampleData& b) {
    double signal = 0;
    double error = 0;
    const std::size_t n = std::min(a.samples.size(), b.samples.size());
    for (std::size_t i = 0; i < n; ++i) {
        const double d = a.samples[i];
        signal += d * d;
        error += (b.samples[i] - d) * (b.samples[i] - d);
    }
    return 10 * std::log10(error / std::max(signal, 1.0));
}

// PCM at the mixer's rate decodes to the very same samples. libsndfile's ADPCM predictor rounds
// negative values down where SDL's truncates, a step that the adaptive predictor carries on
// (measured -31 to -56 dB against the signal); the few sounds recorded at another rate go
// through the mixer's interpolation instead of SDL's converter.
TEST(WebDecoders, EverySoundDecodesAsOnTheDesktop) {
    int sounds = 0;
    for (const ResourceEntry& e : embeddedResources()) {
        if (e.type != ResourceType::Wave) {
            continue;
        }
        const std::span<const std::uint8_t> bytes(e.begin,
                                                  static_cast<std::size_t>(e.end - e.begin));
        const auto desktop = decodeWave(bytes);
        const auto web = decodeWaveWithSndfile(bytes);
        ASSERT_TRUE(desktop && web) << "sound " << e.id;
        ASSERT_EQ(web->channels, desktop->channels) << "sound " << e.id;
        ASSERT_GE(bytes.size(), 28u);
        const int encoding = bytes[20] | bytes[21] << 8;
        const int rate = bytes[24] | bytes[25] << 8 | bytes[26] << 16;
        if (rate == kSampleRate) {
            EXPECT_EQ(web->frames(), desktop->frames()) << "sound " << e.id;
        } else {
            const double frames = static_cast<double>(desktop->frames());
            EXPECT_NEAR(static_cast<double>(web->frames()), frames, frames * 0.01 + 64)
                << "sound " << e.id;
        }
        const double db = errorDb(*desktop, *web);
        if (rate == kSampleRate && encoding == 1) {
            EXPECT_TRUE(web->samples == desktop->samples) << "sound " << e.id;
        } else {
            EXPECT_LT(db, -25.0) << "sound " << e.id;
        }
        ++sounds;
    }
    EXPECT_GT(sounds, 0);
}

TEST(WebDecoders, BadBytesAreNoSound) {
    const std::vector<std::uint8_t> riff = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'};
    for (const auto& bytes :
         {std::vector<std::uint8_t>{}, riff, std::vector<std::uint8_t>(100, 7)}) {
        EXPECT_EQ(decodeWaveWithSndfile(bytes), nullptr) << bytes.size() << " bytes";
    }
}

#else

TEST(WebDecoders, NeedStbImageAndLibsndfile) {
    GTEST_SKIP() << "emscripten's stb_image.h or libsndfile is not installed";
}

#endif

}  // namespace
}  // namespace zindara
