// SPDX-License-Identifier: GPL-3.0-or-later
// The browser edition decodes pictures with stb_image; built natively here, it must give what
// the desktop gives for every picture the game ships.
#include <gtest/gtest.h>

#include "platform/PngCodec.h"
#include "platform/ResourceTable.h"
#include "support/Wanting.h"

#if ZINDARA_WEB_DECODERS
#include "platform/web/StbPng.h"
#endif

namespace zindara {
namespace {

#if ZINDARA_WEB_DECODERS

// Each embedded bitmap goes through both decoders, and the two results must agree in width, height
// and RGB bytes; the stb decoder alone is then given input that it must refuse by returning an
// empty result. Both tests call the decoders directly on bytes in memory and share no state, so
// they can run in any order.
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
        // Stops the whole test at the first picture either decoder refuses, because the checks
        // below dereference both results.
        ASSERT_TRUE(desktop && web) << "picture " << e.id;
        EXPECT_EQ(web->width, desktop->width) << "picture " << e.id;
        EXPECT_EQ(web->height, desktop->height) << "picture " << e.id;
        EXPECT_TRUE(web->rgb == desktop->rgb) << "picture " << e.id;
        ++pictures;
    }
    // Without this, a table holding no bitmaps would pass with nothing compared.
    EXPECT_GT(pictures, 0);
}

TEST(WebDecoders, BadBytesAreNoPicture) {
    const std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0};
    // The full eight-byte PNG signature, then only two of the four bytes of the first chunk's
    // length: it starts as a PNG but ends before any header.
    const std::vector<std::uint8_t> cut = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0};
    for (const auto& bytes : {std::vector<std::uint8_t>{}, gif, cut}) {
        // The sizes 0, 13 and 10 tell which of the three inputs failed.
        EXPECT_FALSE(decodePngWithStb(bytes)) << bytes.size() << " bytes";
    }
}

#else

// Takes the place of both tests above when ZINDARA_WEB_DECODERS is off, so their absence shows in
// the results.
TEST(WebDecoders, NeedStbImage) {
    SKIP_WANTING("emscripten's stb_image.h is not installed");
}

#endif

}  // namespace
}  // namespace zindara
