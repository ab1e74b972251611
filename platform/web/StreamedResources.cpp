// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web/StreamedResources.h"

#include <memory>
#include <vector>

namespace zindara {

namespace {

// Builds the resource tables over memory that is filled later. Reserving allocates a block for
// each file taken and lists its resources by address at once, so an entry does not tell whether
// its bytes are in. The page then writes through packMemory and reports with packArrived, and the
// queries by resource or by stage read those reports. It all shares one Packs, whose memory and
// arrived are indexed by pack number.
struct Packs {
    std::vector<std::unique_ptr<std::uint8_t[]>> memory;
    std::vector<bool> arrived;
    std::vector<ResourceEntry> entries;
    std::vector<LanguagePictureEntry> languageEntries;
};

Packs& packs() {
    static Packs p;
    return p;
}

// A file left out for its language keeps a null block, so a number in range can still be
// unreserved.
bool reserved(int pack) {
    const Packs& p = packs();
    return pack >= 0 && static_cast<std::size_t>(pack) < p.memory.size() && p.memory[pack];
}

}  // namespace

void reserveResourcePacks(const std::string& language, bool everyLanguage) {
    Packs& p = packs();
    const std::span<const StreamedPack> files = streamedPacks();
    p.memory.clear();
    p.memory.resize(files.size());
    p.arrived.assign(files.size(), false);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string_view own = files[i].language;
        if (own.empty() || everyLanguage || own == language) {
            // One byte more, so that an empty file has an address too.
            p.memory[i] = std::make_unique<std::uint8_t[]>(files[i].size + 1);
        }
    }
    p.entries.clear();
    p.languageEntries.clear();
    for (const StreamedResource& r : streamedResources()) {
        if (!reserved(r.pack)) {
            continue;
        }
        // The blocks stay put once allocated, so these addresses hold until another reserve frees
        // them.
        const unsigned char* begin = p.memory[r.pack].get() + r.offset;
        const char* own = files[r.pack].language;
        if (own[0] == '\0') {
            p.entries.push_back(
                ResourceEntry{r.type, r.id, begin, begin + r.size, r.width, r.height});
        } else {
            p.languageEntries.push_back(
                LanguagePictureEntry{own, r.id, begin, begin + r.size, r.width, r.height});
        }
    }
}

std::uint8_t* packMemory(int pack) {
    return reserved(pack) ? packs().memory[pack].get() : nullptr;
}

void packArrived(int pack) {
    if (reserved(pack)) {
        packs().arrived[pack] = true;
    }
}

std::span<const ResourceEntry> embeddedResources() {
    return packs().entries;
}

std::span<const LanguagePictureEntry> languagePictures() {
    return packs().languageEntries;
}

// Language files are passed over, so a picture listed only there counts as not arrived.
bool resourceBytesArrived(ResourceType type, int id) {
    const std::span<const StreamedPack> files = streamedPacks();
    for (const StreamedResource& r : streamedResources()) {
        if (r.type == type && r.id == id && files[r.pack].language[0] == '\0') {
            return reserved(r.pack) && packs().arrived[r.pack];
        }
    }
    return false;
}

// Needs reserveResourcePacks to have run, as memory is indexed here without a bounds check.
bool resourceStageArrived(int stage) {
    const Packs& p = packs();
    const std::span<const StreamedPack> files = streamedPacks();
    for (std::size_t i = 0; i < files.size(); ++i) {
        // Unreserved files hold nothing up, and earlier stages count too: stage 1 waits for the
        // reserved files of stages 0 and 1.
        if (files[i].stage <= stage && p.memory[i] && !p.arrived[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace zindara
