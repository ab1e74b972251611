// SPDX-License-Identifier: GPL-3.0-or-later
#include "scores/HighscoreTable.h"

#include <cstdio>
#include <iterator>
#include <string>
#include <utility>

#include "settings/SettingsFile.h"

namespace zindara {

// Keeps scores in a singly linked list that is sorted on insertion, and moves them to and from a
// settings file. Loading reads each place's four columns and passes them through insert, so the
// list is ordered by points again whatever order the file had. Storing walks the list from the
// front and numbers the places from 1. The count is kept beside the list and bounds every lookup
// by index.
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
    const std::uint16_t place = positionFor(points);
    HighscoreEntry entry{std::string(name), points, level, time};
    if (place == 0) {
        entries_.push_front(std::move(entry));
    } else {
        // A forward_list can only insert behind a node, so this stops one short of the place. With
        // 900, 700, 400 a new 700 gets place 2: one step reaches the old 700 and the entry goes in
        // after it.
        auto before = entries_.begin();
        std::advance(before, place - 1);
        entries_.insert_after(before, std::move(entry));
    }
    ++count_;
}

std::uint16_t HighscoreTable::positionFor(std::uint32_t points) const {
    std::uint16_t index = 0;
    for (const HighscoreEntry& entry : entries_) {
        // The comparison is strict, so equal points do not count as beaten and the earlier entry
        // stays ahead.
        bool beaten = ascending ? entry.points > points : entry.points < points;
        if (beaten) {
            return index;
        }
        ++index;
    }
    // Nothing was beaten, or the table is empty: the place is the one after the last entry.
    return count_;
}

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

HighscoreSections highscoreSections(bool timed) {
    if (timed) {
        return {"Names-Countdown", "Points-Countdown", "Level-Countdown", "Time-Countdown"};
    }
    return {"Names-Normal", "Points-Normal", "Level-Normal", "Time-Normal"};
}

namespace {
// Even the longest int gives 14 characters and the terminator, which fits in 16.
void placeKey(char (&key)[16], int place) {
    std::snprintf(key, sizeof key, "Pos%d", place);
}
}  // namespace

void loadHighscores(HighscoreTable& table, SettingsFile& settings, bool timed) {
    const HighscoreSections sections = highscoreSections(timed);
    for (int place = 1; place <= kHighscorePlaces; ++place) {
        char key[16];
        placeKey(key, place);
        // "@" is also the default, so a missing key and a stored "@" are both skipped below.
        const std::string name = settings.GetString(sections.names, key, "@", 512);
        const std::int32_t points = settings.GetInt(sections.points, key, 0);
        const std::int32_t level = settings.GetInt(sections.level, key, 0);
        const std::int32_t time = settings.GetInt(sections.time, key, 0);
        if (name != "@") {
            table.insert(name, static_cast<std::uint32_t>(points), level, time);
        }
    }
}

void storeHighscores(const HighscoreTable& table, SettingsFile& settings, bool timed) {
    const HighscoreSections sections = highscoreSections(timed);
    for (std::uint16_t i = 0; i < table.count(); ++i) {
        const char* name = table.nameAt(i);
        if (name == nullptr) {
            continue;
        }
        char key[16];
        placeKey(key, i + 1);
        settings.SetString(sections.names, key, name);
        // Points above INT32_MAX are written as negative numbers, and the cast in loadHighscores
        // restores them: 4294967295 is stored as -1 and comes back unchanged.
        settings.SetInt(sections.points, key, static_cast<std::int32_t>(table.pointsAt(i)));
        settings.SetInt(sections.level, key, table.levelAt(i));
        settings.SetInt(sections.time, key, table.timeAt(i));
    }
}

}  // namespace zindara
