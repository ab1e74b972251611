// SPDX-License-Identifier: GPL-3.0-or-later
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Picture.h"
#include "platform/ResourceTable.h"

namespace zindara {
namespace {

// The whole file is read as raw bytes. A file that cannot be opened yields an empty vector, since
// the stream iterator is then at its end from the start, so callers notice a failure by checking
// for emptiness or by a failed decode.
std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

struct Rgb {
    std::uint8_t r, g, b;
};

// A PNG written by SDL_image itself from 24-bit pixels, or with an alpha channel.
std::vector<std::uint8_t> makePng(const std::vector<Rgb>& pixels, bool alpha) {
    // The picture is a single row, one pixel per entry, so the row pitch never enters the indexing
    // below.
    const int w = static_cast<int>(pixels.size());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(
        0, w, 1, alpha ? 32 : 24, alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24);
    EXPECT_NE(s, nullptr);
    // Both formats name a byte order in memory, red first, so writing byte by byte gives the same
    // picture on little and big endian machines.
    auto* p = static_cast<std::uint8_t*>(s->pixels);
    const int bpp = alpha ? 4 : 3;
    for (int x = 0; x < w; ++x) {
        p[bpp * x] = pixels[x].r;
        p[bpp * x + 1] = pixels[x].g;
        p[bpp * x + 2] = pixels[x].b;
        if (alpha) {
            // Fully opaque, so the two variants carry the same colours and differ only in having
            // the channel.
            p[bpp * x + 3] = 255;
        }
    }
    // The process id keeps test processes that run side by side from overwriting each other's
    // file.
    const std::string path =
        ::testing::TempDir() + "zindara-picture-" + std::to_string(getpid()) + ".png";
    EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
    auto bytes = readFile(path);
    std::remove(path.c_str());
    return bytes;
}

TEST(Picture, KeyColoursLandExactlyOnTheir565Values) {
    const std::vector<Rgb> pixels = {{255, 0, 255},   {255, 0, 0}, {0, 255, 0},   {0, 0, 255},
                                     {255, 255, 255}, {0, 0, 0},   {250, 5, 250}, {7, 3, 200}};
    // Full and zero channels have exact values: red fills the top five bits (0xF800), green the
    // middle six (0x07E0), blue the low five (0x001F), so magenta is 0xF81F. The last two colours
    // lie in between and are held to what rgb565 gives.
    const std::vector<Pixel> expected = {
        0xF81F, 0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, rgb565(250, 5, 250), rgb565(7, 3, 200)};
    for (const bool alpha : {false, true}) {
        const auto png = makePng(pixels, alpha);
        ASSERT_FALSE(png.empty());
        const auto picture = decodePicture(png);
        ASSERT_NE(picture, nullptr);
        ASSERT_EQ(picture->width(), 8);
        ASSERT_EQ(picture->height(), 1);
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(picture->pixel(x, 0), expected[static_cast<std::size_t>(x)])
                << "pixel " << x << (alpha ? " with alpha" : "");
        }
        // Decoding alone sets no key, even though the first pixel is magenta.
        EXPECT_FALSE(picture->colorKey().has_value());
    }
}

TEST(Picture, SavedScreenshotsDecodeToTheSamePixels) {
    Surface all(256, 256);  // every RGB565 value once
    // The low byte of the value picks the column and the high byte the row: 0x1234 goes to x 52, y
    // 18.
    for (int i = 0; i < 65536; ++i) {
        all.setPixel(i % 256, i / 256, static_cast<Pixel>(i));
    }
    const std::string path =
        ::testing::TempDir() + "zindara-shot-" + std::to_string(getpid()) + ".png";
    ASSERT_TRUE(savePng(all, path.c_str()));
    const auto again = decodePicture(readFile(path));
    std::remove(path.c_str());
    ASSERT_NE(again, nullptr);
    for (int i = 0; i < 65536; ++i) {
        // Any two values merged or shifted on the way through the PNG would show here. ASSERT
        // stops at the first, instead of reporting up to 65536 of them.
        ASSERT_EQ(again->pixel(i % 256, i / 256), i);
    }
}

TEST(Picture, BytesThatAreNoPictureGiveNull) {
    const auto png = makePng({{1, 2, 3}, {4, 5, 6}}, false);
    const std::vector<std::uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
    // From nothing at all, through bytes of another kind, to a real PNG cut off after its
    // signature or halfway.
    const std::vector<std::vector<std::uint8_t>> cases = {
        {},
        text,
        std::vector<std::uint8_t>(png.begin(), png.begin() + 8),  // the signature alone
        std::vector<std::uint8_t>(png.begin(), png.begin() + static_cast<long>(png.size() / 2)),
    };
    for (const auto& bytes : cases) {
        EXPECT_EQ(decodePicture(bytes), nullptr) << bytes.size() << " bytes";
    }
}

TEST(Picture, ResourcesDecodeWhenFirstUsedToTheSamePixels) {
    for (const ResourceEntry& e : embeddedResources()) {
        if (e.type != ResourceType::Bitmap) {
            continue;
        }
        const auto eager = decodePicture(
            std::span<const std::uint8_t>(e.begin, static_cast<std::size_t>(e.end - e.begin)));
        const auto lazy = loadPicture(e.id);
        ASSERT_NE(eager, nullptr);
        ASSERT_NE(lazy, nullptr);
        EXPECT_EQ(lazy->width(), eager->width());
        EXPECT_EQ(lazy->height(), eager->height());
        // The order matters: only the sizes have been asked for so far. Were a pixel of lazy read
        // first, the copy would be taken from pixels already decoded, and its own decoding would
        // go untested.
        const Surface copy = *lazy;  // a copy made before the decode decodes on its own
        EXPECT_EQ(lazy->pixel(1, 1), eager->pixel(1, 1)) << e.id;
        EXPECT_TRUE(
            std::equal(copy.data(), copy.data() + copy.width() * copy.height(), eager->data()))
            << e.id;
    }
}

TEST(Surface, MakesItsPixelsOnceOnFirstUseAndNotWhenFilled) {
    int made = 0;
    // The maker holds a reference to the counter, which is declared first and so outlives both
    // surfaces.
    Surface lazy(3, 2, [&made](Surface& s) {
        ++made;
        s.setPixel(2, 1, 0x1234);  // the maker's own accesses do not make it again
    });
    EXPECT_EQ(made, 0);
    EXPECT_EQ(lazy.width(), 3);
    EXPECT_EQ(made, 0);
    // This first read runs the maker. The next two find a pixel it left alone and one outside the
    // 3 by 2 area; both read as 0, and the count stays at one.
    EXPECT_EQ(lazy.pixel(2, 1), 0x1234);
    EXPECT_EQ(lazy.pixel(0, 0), 0);
    EXPECT_EQ(lazy.pixel(9, 9), 0);
    EXPECT_EQ(made, 1);
    Surface filled(2, 2, [&made](Surface&) { ++made; });
    // Filling replaces every pixel, so the maker has nothing left to add. The count remains 1,
    // from the first surface.
    filled.fill(0x00FF);
    EXPECT_EQ(filled.pixel(1, 1), 0x00FF);
    EXPECT_EQ(made, 1);
}

// A language's own picture stands in for the English one of its number, keyed as asked; a
// language or a number without one gets the English picture, and a hidden number stays hidden.
TEST(Picture, LanguagePicturesFallBackToTheEnglishOnes) {
    // With an empty table the loop would check nothing and still pass.
    ASSERT_FALSE(languagePictures().empty());
    for (const LanguagePictureEntry& e : languagePictures()) {
        const auto own = loadLanguagePicture(e.id, e.language, true);
        const auto english = loadPicture(e.id);
        ASSERT_NE(own, nullptr) << e.language << " " << e.id;
        ASSERT_NE(english, nullptr) << e.id;
        EXPECT_EQ(own->colorKey(), std::optional<Pixel>(kMagenta));
        EXPECT_EQ(own->width(), english->width());
        EXPECT_EQ(own->height(), english->height());
        // A silent fallback to the English picture would pass the size and key checks above; only
        // differing pixels prove that the language's own was loaded.
        EXPECT_FALSE(
            std::equal(own->data(), own->data() + own->width() * own->height(), english->data()))
            << e.language << " " << e.id;
    }
    // The first pair has a language without pictures, the second a number without one in that
    // language. Passing false asks for no key.
    for (const auto& [id, language] : {std::pair{315, "xx"}, std::pair{310, "de"}}) {
        const auto shown = loadLanguagePicture(id, language, false);
        const auto plain = loadPicture(id);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->colorKey(), std::nullopt);
        EXPECT_TRUE(std::equal(shown->data(), shown->data() + shown->width() * shown->height(),
                               plain->data()))
            << id << " " << language;
    }
    hideResourcesForTesting(ResourceType::Bitmap, {315});
    EXPECT_EQ(loadLanguagePicture(315, "de", true), nullptr);
    // The hidden list outlasts this test, so it is emptied for those that run later in the same
    // process. The check before it is an EXPECT, so a failure there still reaches this line.
    hideResourcesForTesting(ResourceType::Bitmap, {});
}

TEST(Picture, MissingResourcesAreNull) {
    EXPECT_EQ(loadPicture(-1), nullptr);
    EXPECT_EQ(loadKeyedPicture(999999), nullptr);
}

}  // namespace
}  // namespace zindara
