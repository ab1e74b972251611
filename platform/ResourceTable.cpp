// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ResourceTable.h"

#include <algorithm>
#include <utility>

namespace zindara {

namespace {

// Finds resources by linear scan, the first match winning, past two test lists per type. Hidden
// ids drop out of the lookups, while held ids only make resourceArrived say no. Each ForTesting
// call replaces its type's whole list.
std::vector<int>& hiddenIds(ResourceType type) {
    static std::vector<int> hidden[3];
    // Indexed by the enum's value, 0 to 2: a fourth ResourceType needs a longer array here and in
    // heldIds.
    return hidden[static_cast<int>(type)];
}

std::vector<int>& heldIds(ResourceType type) {
    static std::vector<int> held[3];
    return held[static_cast<int>(type)];
}

bool hidden(ResourceType type, int id) {
    const std::vector<int>& ids = hiddenIds(type);
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

const ResourceEntry* findResourceEntry(ResourceType type, int id) {
    if (hidden(type, id)) {
        return nullptr;
    }
    for (const ResourceEntry& e : embeddedResources()) {
        if (e.type == type && e.id == id) {
            return &e;
        }
    }
    return nullptr;
}

const LanguagePictureEntry* findLanguagePictureEntry(std::string_view language, int id) {
    if (hidden(ResourceType::Bitmap, id)) {
        return nullptr;
    }
    for (const LanguagePictureEntry& e : languagePictures()) {
        // Compares the text exactly: "pt" does not find a "pt_BR" row.
        if (e.id == id && e.language == language) {
            return &e;
        }
    }
    return nullptr;
}

std::optional<std::span<const std::uint8_t>> findResource(ResourceType type, int id) {
    const ResourceEntry* e = findResourceEntry(type, id);
    if (e == nullptr) {
        return std::nullopt;
    }
    // Views the table's own memory without a copy; begin equal to end gives an empty span, not
    // nullopt.
    return std::span<const std::uint8_t>(e->begin, static_cast<std::size_t>(e->end - e->begin));
}

void hideResourcesForTesting(ResourceType type, std::vector<int> ids) {
    hiddenIds(type) = std::move(ids);
}

bool resourceArrived(ResourceType type, int id) {
    const std::vector<int>& held = heldIds(type);
    // The hidden list plays no part here, so a hidden id may still count as arrived.
    return std::find(held.begin(), held.end(), id) == held.end() && resourceBytesArrived(type, id);
}

void holdResourcesForTesting(ResourceType type, std::vector<int> ids) {
    heldIds(type) = std::move(ids);
}

}  // namespace zindara
