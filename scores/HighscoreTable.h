// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <forward_list>
#include <string>
#include <string_view>

namespace zindara {

class SettingsFile;

struct HighscoreEntry {
    std::string name;
    std::uint32_t points = 0;
    std::int32_t level = 0;
    std::int32_t time = 0;  // play time in seconds
};

// The five best games of one mode, best first. A table can briefly hold a sixth entry (after an
// insert into a full table); it is written back with the others and dropped at the next load.
class HighscoreTable {
  public:
    // ascending 0: highest points first (the game's use); non-zero: lowest first.
    explicit HighscoreTable(std::uint8_t ascending = 0);
    virtual ~HighscoreTable();
    HighscoreTable(const HighscoreTable&) = delete;
    HighscoreTable& operator=(const HighscoreTable&) = delete;

    // Adds a copy of the entry at its place: behind every entry with at least as many points, so
    // an entry that is not beaten keeps its place.
    void insert(std::string_view name, std::uint32_t points, std::int32_t level, std::int32_t time);
    // The 0-based place a score would reach: behind every entry with at least as many points.
    std::uint16_t positionFor(std::uint32_t points) const;

    // Null (or 0) for an index at or beyond count().
    const char* nameAt(std::uint16_t index) const;
    std::uint32_t pointsAt(std::uint16_t index) const;
    std::int32_t levelAt(std::uint16_t index) const;
    std::int32_t timeAt(std::uint16_t index) const;

    std::uint16_t count() const { return count_; }
    void clear();

    std::uint8_t ascending = 0;

  private:
    const HighscoreEntry* entryAt(std::uint16_t index) const;

    std::forward_list<HighscoreEntry> entries_;
    std::uint16_t count_ = 0;
};

// The settings sections of one mode's table, one per column; the key of place N is "PosN".
struct HighscoreSections {
    const char* names;
    const char* points;
    const char* level;
    const char* time;
};
HighscoreSections highscoreSections(bool timed);

constexpr int kHighscorePlaces = 5;

// Places 1 to 5 of a mode's table, in their stored order; a place named "@" is empty. Runs
// inside the caller's Load ... Save bracket.
void loadHighscores(HighscoreTable& table, SettingsFile& settings, bool timed);
// Every entry, best first, as places 1, 2, ...; places beyond the table keep what the file held.
void storeHighscores(const HighscoreTable& table, SettingsFile& settings, bool timed);

}  // namespace zindara
