// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/HighscoreTable.h"

#include <utility>

namespace zindara {

// Keeps scores sorted best first, where ascending makes the lowest points the best. insert puts an
// entry at the front and sorts at once, so positionFor and the index lookups can rely on the
// order. count_ changes together with entries_ and bounds every lookup.
HighscoreTable::HighscoreTable(std::uint8_t ascendingOrder) : ascending(ascendingOrder) {}

HighscoreTable::~HighscoreTable() {
    clear();
}

void HighscoreTable::clear() {
    entries_.clear();
    count_ = 0;
}

void HighscoreTable::insert(std::string_view name, std::uint32_t points, std::int32_t level,
                            std::int32_t time) {
    entries_.push_front(HighscoreEntry{std::string(name), points, level, time});
    ++count_;
    if (count_ < 2) {
        return;
    }
    // Bubble sort over a range that loses its last entry after each pass. Equal points never
    // swap, so the new entry stays in front of older ones with the same points.
    for (int end = count_; end >= 2; --end) {
        auto front = entries_.begin();
        for (int i = 0; i + 1 < end; ++i) {
            auto behind = std::next(front);
            // The swap exchanges contents, not list positions, so the iterators stay in order.
            // Descending, 200 put before 300, 200, 100 gives 300, new 200, old 200, 100.
            bool swap = ascending ? front->points > behind->points : front->points < behind->points;
            if (swap) {
                std::swap(*front, *behind);
            }
            front = behind;
        }
    }
}

// Returns the index of the first entry the score beats, or count_ if it beats none. Ties are
// passed over: 200 against 300, 200, 100 gives 2.
std::uint16_t HighscoreTable::positionFor(std::uint32_t points) const {
    std::uint16_t index = 0;
    for (const HighscoreEntry& entry : entries_) {
        bool beaten = ascending ? entry.points > points : entry.points < points;
        if (beaten) {
            return index;
        }
        ++index;
    }
    return count_;
}

// The pointer looks into the table: clear ends its life, and an insert may move another entry's
// contents under it.
const HighscoreEntry* HighscoreTable::entryAt(std::uint16_t index) const {
    if (index >= count_) {
        return nullptr;
    }
    auto it = entries_.begin();
    for (std::uint16_t i = 0; i < index; ++i) {
        ++it;
    }
    return &*it;
}

const char* HighscoreTable::nameAt(std::uint16_t index) const {
    const HighscoreEntry* entry = entryAt(index);
    return entry ? entry->name.c_str() : nullptr;
}

// Zero also stands for an index past the end; nameAt tells the two apart by returning null.
std::uint32_t HighscoreTable::pointsAt(std::uint16_t index) const {
    const HighscoreEntry* entry = entryAt(index);
    return entry ? entry->points : 0;
}

std::int32_t HighscoreTable::levelAt(std::uint16_t index) const {
    const HighscoreEntry* entry = entryAt(index);
    return entry ? entry->level : 0;
}

std::int32_t HighscoreTable::timeAt(std::uint16_t index) const {
    const HighscoreEntry* entry = entryAt(index);
    return entry ? entry->time : 0;
}

}  // namespace zindara
