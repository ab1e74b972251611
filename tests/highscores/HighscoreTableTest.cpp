// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "scores/HighscoreTable.h"

namespace zindara {
namespace {

using Row = std::pair<std::string, std::uint32_t>;

// Flattens the table to name and points pairs, so one comparison checks order, content and length
// together. Level and time are left out, and tests that care read them by index. The loop must
// stop at count(), because nameAt() gives null past the end and a std::string cannot be built from
// null.
std::vector<Row> rows(const HighscoreTable& table) {
    std::vector<Row> out;
    for (std::uint16_t i = 0; i < table.count(); ++i) {
        out.emplace_back(table.nameAt(i), table.pointsAt(i));
    }
    return out;
}

TEST(HighscoreTable, StartsEmptyAndOutOfRangeReadsGiveNothing) {
    HighscoreTable table;
    EXPECT_EQ(table.count(), 0);
    EXPECT_EQ(table.nameAt(0), nullptr);
    EXPECT_EQ(table.pointsAt(0), 0u);
    EXPECT_EQ(table.positionFor(0), 0);
    // With one entry stored, index 1 is the first one out of range, and 65535 is the largest index
    // a 16-bit argument can carry.
    table.insert("ANNE", 10, 2, 30);
    EXPECT_EQ(table.nameAt(1), nullptr);
    EXPECT_EQ(table.pointsAt(1), 0u);
    EXPECT_EQ(table.levelAt(1), 0);
    EXPECT_EQ(table.timeAt(65535), 0);
}

TEST(HighscoreTable, InsertKeepsTheBestFirstWithEveryColumn) {
    HighscoreTable table;
    table.insert("LOW", 100, 1, 11);
    table.insert("TOP", 300, 3, 33);
    table.insert("MID", 200, 2, 22);
    table.insert("ZERO", 0, 1, 1);
    // Read as a signed 32-bit number this would be -294967296 and would sort below ZERO.
    table.insert("BIG", 4000000000u, 9, 99);  // unsigned comparison
    EXPECT_EQ(rows(table),
              (std::vector<Row>{
                  {"BIG", 4000000000u}, {"TOP", 300}, {"MID", 200}, {"LOW", 100}, {"ZERO", 0}}));
    // Place 1 is TOP, which was inserted second, and place 3 is LOW, which was inserted first.
    // Level and time must therefore have moved along with their row.
    EXPECT_EQ(table.levelAt(1), 3);
    EXPECT_EQ(table.timeAt(1), 33);
    EXPECT_EQ(table.levelAt(3), 1);
    EXPECT_EQ(table.timeAt(3), 11);
}

TEST(HighscoreTable, AnEntryThatIsNotBeatenKeepsItsPlace) {
    // A tie goes below the earlier entries, so inserting stored places in order keeps that order.
    HighscoreTable table;
    table.insert("FIRST", 500, 1, 1);
    table.insert("OTHER", 900, 1, 1);
    table.insert("SECOND", 500, 1, 1);
    table.insert("LOW", 100, 1, 1);
    table.insert("THIRD", 500, 1, 1);
    table.insert("BEST", 901, 1, 1);
    EXPECT_EQ(rows(table), (std::vector<Row>{{"BEST", 901},
                                             {"OTHER", 900},
                                             {"FIRST", 500},
                                             {"SECOND", 500},
                                             {"THIRD", 500},
                                             {"LOW", 100}}));
}

TEST(HighscoreTable, TheNameIsCopied) {
    HighscoreTable table;
    std::string name = "JACK";
    table.insert(name, 1, 1, 1);
    name = "XXXXXXXX";
    EXPECT_STREQ(table.nameAt(0), "JACK");
    // An empty name is still an entry, so it reads back as "" and not as the null that marks an
    // index out of range.
    table.insert("", 0, 1, 1);
    EXPECT_STREQ(table.nameAt(1), "");
}

HighscoreTable& fullTable(HighscoreTable& table) {
    const std::uint32_t points[] = {900, 800, 700, 600, 500};
    for (std::uint32_t p : points) {
        // Named, because a literal on the left of a temporary string trips a false -Wrestrict
        // of GCC 12.
        const std::string number = std::to_string(p);
        table.insert("P" + number, p, 1, 1);
    }
    return table;
}

TEST(HighscoreTable, PositionForPutsAnEqualScoreBehind) {
    HighscoreTable table;
    fullTable(table);
    // The expected place is the number of stored scores that are at least as high. 701 has 900 and
    // 800 above it and gets 2, while 700 also counts its equal and gets 3. A result of 5 lies
    // behind all five entries.
    const std::pair<std::uint32_t, int> cases[] = {
        {1000, 0}, {900, 1}, {899, 1}, {701, 2}, {700, 3}, {501, 4}, {500, 5}, {1, 5}, {0, 5},
    };
    for (auto [points, place] : cases) {
        EXPECT_EQ(table.positionFor(points), place) << points;
    }
}

TEST(HighscoreTable, AnyScoreQualifiesWhileFewerThanFivePlacesAreTaken) {
    HighscoreTable table;
    for (int i = 0; i < 4; ++i) {
        table.insert("X", 1000, 1, 1);
    }
    // Index 4 is the fifth place. A tie with the four stored scores lands there just as a far
    // lower score does.
    EXPECT_EQ(table.positionFor(1), 4);
    EXPECT_EQ(table.positionFor(1000), 4);
}

TEST(HighscoreTable, InsertIntoAFullTableMakesASixthPlace) {
    HighscoreTable table;
    fullTable(table);
    ASSERT_LT(table.positionFor(501), 5);
    table.insert("NEW", 501, 3, 77);
    // insert() does not trim the table to five, so the old last entry moves to index 5 and stays
    // readable.
    ASSERT_EQ(table.count(), 6);
    EXPECT_STREQ(table.nameAt(4), "NEW");
    EXPECT_STREQ(table.nameAt(5), "P500");
    EXPECT_EQ(table.pointsAt(5), 500u);
}

TEST(HighscoreTable, AscendingTablesPutTheLowestFirst) {
    // The argument 1 turns the order round. Ties still go behind, so 10 is placed at 2, after both
    // A and A2.
    HighscoreTable table(1);
    table.insert("B", 20, 1, 1);
    table.insert("A", 10, 1, 1);
    table.insert("C", 30, 1, 1);
    table.insert("A2", 10, 1, 1);
    EXPECT_EQ(rows(table), (std::vector<Row>{{"A", 10}, {"A2", 10}, {"B", 20}, {"C", 30}}));
    EXPECT_EQ(table.positionFor(10), 2);
    EXPECT_EQ(table.positionFor(5), 0);
    EXPECT_EQ(table.positionFor(31), 4);
}

TEST(HighscoreTable, ClearEmptiesTheTable) {
    HighscoreTable table;
    fullTable(table);
    table.clear();
    EXPECT_EQ(table.count(), 0);
    EXPECT_EQ(table.nameAt(0), nullptr);
    // A cleared table must take new entries, with nothing of the old five showing up behind them.
    table.insert("AGAIN", 5, 1, 1);
    EXPECT_EQ(rows(table), (std::vector<Row>{{"AGAIN", 5}}));
}

}  // namespace
}  // namespace zindara
