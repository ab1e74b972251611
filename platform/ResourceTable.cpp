#include "platform/ResourceTable.h"

namespace zindara {

std::optional<std::span<const std::uint8_t>> findResource(ResourceType type, int id) {
    for (const ResourceEntry& e : embeddedResources()) {
        if (e.type == type && e.id == id) {
            return std::span<const std::uint8_t>(e.begin, static_cast<std::size_t>(e.end - e.begin));
        }
    }
    return std::nullopt;
}

}  // namespace zindara
