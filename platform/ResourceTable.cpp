// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ResourceTable.h"

#include <algorithm>
#include <utility>

namespace zindara {

namespace {

std::vector<int>& hiddenIds(ResourceType type) {
    static std::vector<int> hidden[3];
    return hidden[static_cast<int>(type)];
}

}  // namespace

std::optional<std::span<const std::uint8_t>> findResource(ResourceType type, int id) {
    const std::vector<int>& hidden = hiddenIds(type);
    if (std::find(hidden.begin(), hidden.end(), id) != hidden.end()) {
        return std::nullopt;
    }
    for (const ResourceEntry& e : embeddedResources()) {
        if (e.type == type && e.id == id) {
            return std::span<const std::uint8_t>(e.begin,
                                                 static_cast<std::size_t>(e.end - e.begin));
        }
    }
    return std::nullopt;
}

std::optional<std::span<const std::uint8_t>> findLanguagePicture(std::string_view language,
                                                                 int id) {
    const std::vector<int>& hidden = hiddenIds(ResourceType::Bitmap);
    if (std::find(hidden.begin(), hidden.end(), id) != hidden.end()) {
        return std::nullopt;
    }
    for (const LanguagePictureEntry& e : languagePictures()) {
        if (e.id == id && e.language == language) {
            return std::span<const std::uint8_t>(e.begin,
                                                 static_cast<std::size_t>(e.end - e.begin));
        }
    }
    return std::nullopt;
}

void hideResourcesForTesting(ResourceType type, std::vector<int> ids) {
    hiddenIds(type) = std::move(ids);
}

}  // namespace zindara
