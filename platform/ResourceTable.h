// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace zindara {

// The three kinds of program resource, addressed by number.
enum class ResourceType { Bitmap, Wave, PtMod };

struct ResourceEntry {
    ResourceType type;
    int id;
    const unsigned char* begin;
    const unsigned char* end;
    // A picture's size where the program knows it before its bytes (see resourceArrived);
    // 0 where the picture's own header tells it.
    int width;
    int height;
};

// Every resource of the program: embedded at build time, or (the browser's) in memory kept for
// it, where the bytes arrive after the start.
std::span<const ResourceEntry> embeddedResources();

// A picture with words in another language than English, in place of the bitmap of that number.
struct LanguagePictureEntry {
    const char* language;  // as the catalogue's ("de", "pt_BR")
    int id;
    const unsigned char* begin;
    const unsigned char* end;
    int width;  // as ResourceEntry's
    int height;
};

// Those of the languages the program has loaded (the browser's loads one).
std::span<const LanguagePictureEntry> languagePictures();

// The bytes of a resource, or nothing when the program has no such resource.
std::optional<std::span<const std::uint8_t>> findResource(ResourceType type, int id);

// The same with the rest of its row; null when there is none (or it is hidden).
const ResourceEntry* findResourceEntry(ResourceType type, int id);
// The row of the bitmap `id` drawn for `language`; null when that language has none (or the
// bitmap is hidden for testing, as in every language).
const LanguagePictureEntry* findLanguagePictureEntry(std::string_view language, int id);

// Whether the bytes of a resource are in memory yet. Always, where they are embedded; in the
// browser, once the file of its stage has arrived (its row and size are known before).
bool resourceArrived(ResourceType type, int id);
// The same, as the platform's table knows it (resourceArrived adds the test seam below).
bool resourceBytesArrived(ResourceType type, int id);
// Whether every resource of the stages up to this one has arrived (see frontend/ResourceStages.h).
bool resourceStageArrived(int stage);

// Test seam: from now on findResource acts as if the program had no resources of this type with
// these ids, so tests can play the game with a picture, sound or module missing. An empty list
// brings every resource of the type back. Never called by the game.
void hideResourcesForTesting(ResourceType type, std::vector<int> ids);
// Test seam: from now on resourceArrived says these resources' bytes are still on their way
// (their rows and bytes stay findable, as the browser's are before they arrive). An empty list
// lets every resource of the type arrive. Never called by the game.
void holdResourcesForTesting(ResourceType type, std::vector<int> ids);

}  // namespace zindara
