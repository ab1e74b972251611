// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Picture.h"

#include <algorithm>
#include <map>

#include "platform/PngCodec.h"
#include "platform/ResourceTable.h"

namespace zindara {

// Turns PNG resources into RGB565 surfaces, and surfaces back into PNG files. A loader finds the
// resource's bytes by id and normally returns a surface that has its size at once but decodes its
// pixels through a callback when they are first needed. A switch for tests makes loadPicture
// decode immediately instead and keep one surface per resource in shared static state, handing out
// copies. Pictures for a language fall back to the general one of the same id. Callers must expect
// null where no picture can be made.
std::unique_ptr<Surface> decodePicture(std::span<const std::uint8_t> png) {
    const std::optional<RgbImage> image = decodePng(png);
    if (!image || image->width <= 0 || image->height <= 0) {
        return nullptr;
    }
    auto surface = std::make_unique<Surface>(image->width, image->height);
    // The source pointer runs on across rows without a reset, as the RGB bytes are packed three to
    // a pixel, while the target row is fetched anew each time.
    const std::uint8_t* src = image->rgb.data();
    for (int y = 0; y < image->height; ++y) {
        Pixel* dst = surface->row(y);
        for (int x = 0; x < image->width; ++x, src += 3) {
            dst[x] = rgb565(src[0], src[1], src[2]);
        }
    }
    return surface;
}

namespace {

// The size from a PNG's header, without decoding it; false when the bytes start no PNG.
bool pngSize(std::span<const std::uint8_t> png, int& width, int& height) {
    static constexpr std::uint8_t kStart[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                                0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    // 33 bytes are the 8 of the signature and the whole IHDR chunk: 4 length, 4 type, 13 data and
    // 4 checksum. This also covers the reads up to byte 23 below.
    if (png.size() < 33 || !std::equal(kStart, kStart + 16, png.begin())) {
        return false;
    }
    // PNG stores numbers with the high byte first. Widening before the shift keeps a byte of 0x80
    // or more from being shifted into the sign of an int.
    auto be32 = [&png](std::size_t at) {
        return (std::uint32_t{png[at]} << 24) | (std::uint32_t{png[at + 1]} << 16) |
               (std::uint32_t{png[at + 2]} << 8) | png[at + 3];
    };
    const std::uint32_t w = be32(16);
    const std::uint32_t h = be32(20);
    // The upper limit also makes the casts to int below lossless.
    if (w == 0 || h == 0 || w > 8192 || h > 8192) {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// Decoded when first drawn; the bytes live as long as the program. Its size comes from the
// resource's row where the row knows it (the bytes may not have arrived yet), or else from the
// picture's header.
std::unique_ptr<Surface> lazyPicture(std::span<const std::uint8_t> png, int width, int height) {
    // One missing dimension is enough to read the header, which then replaces both. A complete
    // size from the row leaves the bytes untouched here.
    if ((width <= 0 || height <= 0) && !pngSize(png, width, height)) {
        return nullptr;
    }
    // The callback holds only a view of the bytes, not a copy of them.
    return std::make_unique<Surface>(width, height, [png](Surface& target) {
        const std::unique_ptr<Surface> decoded = decodePicture(png);
        // A picture damaged past its header stays black.
        if (decoded && decoded->width() == target.width() && decoded->height() == target.height()) {
            // One copy for all rows is valid only because both sizes were found equal; a row or
            // header that disagreed with the decoded picture would otherwise run past a buffer.
            std::copy(
                decoded->data(),
                decoded->data() + static_cast<std::ptrdiff_t>(target.width()) * target.height(),
                target.data());
        }
    });
}

std::span<const std::uint8_t> bytesOf(const unsigned char* begin, const unsigned char* end) {
    return {begin, static_cast<std::size_t>(end - begin)};
}

struct DecodedPictures {
    bool keep = false;
    std::map<const std::uint8_t*, std::unique_ptr<Surface>> byResource;
};

DecodedPictures& decodedPictures() {
    static DecodedPictures pictures;
    return pictures;
}

}  // namespace

// Switching off drops the kept surfaces; those already handed out are copies and stay valid.
void keepDecodedPicturesForTesting(bool keep) {
    decodedPictures().keep = keep;
    if (!keep) {
        decodedPictures().byResource.clear();
    }
}

std::unique_ptr<Surface> loadPicture(int id) {
    const ResourceEntry* entry = findResourceEntry(ResourceType::Bitmap, id);
    if (entry == nullptr) {
        return nullptr;
    }
    const std::span<const std::uint8_t> bytes = bytesOf(entry->begin, entry->end);
    DecodedPictures& kept = decodedPictures();
    if (!kept.keep) {
        return lazyPicture(bytes, entry->width, entry->height);
    }
    // By the resource's bytes, so a hidden resource stays hidden.
    auto& decoded = kept.byResource[bytes.data()];
    // Null means a new entry or an earlier failed decode, so a damaged picture is tried again on
    // each call.
    if (decoded == nullptr) {
        decoded = decodePicture(bytes);
    }
    // The caller gets its own copy, so a colour key set on it, as loadKeyedPicture does, can't
    // leak into the kept surface.
    return decoded != nullptr ? std::make_unique<Surface>(*decoded) : nullptr;
}

std::unique_ptr<Surface> loadKeyedPicture(int id, Pixel key) {
    auto picture = loadPicture(id);
    if (picture) {
        picture->setColorKey(key);
    }
    return picture;
}

std::unique_ptr<Surface> loadLanguagePicture(int id, std::string_view language, bool keyed) {
    // A picture found for the language bypasses the kept surfaces and is decoded lazily even while
    // the test switch is on.
    const LanguagePictureEntry* entry = findLanguagePictureEntry(language, id);
    std::unique_ptr<Surface> picture =
        entry != nullptr
            ? lazyPicture(bytesOf(entry->begin, entry->end), entry->width, entry->height)
            : loadPicture(id);
    if (picture && keyed) {
        picture->setColorKey(kMagenta);
    }
    return picture;
}

bool savePng(const Surface& surface, const char* path) {
    RgbImage image;
    image.width = surface.width();
    image.height = surface.height();
    // The cast comes first so that the whole product is computed in size_t rather than int.
    image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
    std::uint8_t* dst = image.rgb.data();
    for (int y = 0; y < surface.height(); ++y) {
        const Pixel* src = surface.row(y);
        for (int x = 0; x < surface.width(); ++x, dst += 3) {
            // Pixels hold 5, 6 and 5 bits per colour, so a PNG loaded and saved again need not
            // have its original values.
            dst[0] = red8(src[x]);
            dst[1] = green8(src[x]);
            dst[2] = blue8(src[x]);
        }
    }
    return writePng(image, path);
}

}  // namespace zindara
