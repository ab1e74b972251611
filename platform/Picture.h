// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "platform/Surface.h"

namespace zindara {

// Decodes a PNG into an RGB565 surface; null when the bytes are no picture.
std::unique_ptr<Surface> decodePicture(std::span<const std::uint8_t> png);

// The program's bitmap resource of that number, or null when it is missing or no PNG. Its pixels
// are decoded when first used (a picture damaged past its header then stays black).
std::unique_ptr<Surface> loadPicture(int id);

// Test seam for the fuzzers, which build thousands of boards a minute: from now on every
// picture is decoded once and handed out as copies. Never called by the game.
void keepDecodedPicturesForTesting(bool keep);

// The same with its colour key set, so that pixels of the key are not drawn.
std::unique_ptr<Surface> loadKeyedPicture(int id, Pixel key = kMagenta);

// The bitmap `id` as drawn for `language`, with its colour key set when `keyed`; the English
// one (loadPicture) when the language has no picture of that number.
std::unique_ptr<Surface> loadLanguagePicture(int id, std::string_view language, bool keyed);

// Writes a surface as a 24-bit PNG (screenshots, tools); false on failure.
bool savePng(const Surface& surface, const char* path);

}  // namespace zindara
