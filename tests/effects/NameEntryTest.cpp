// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/NameEntry.h"
#include "platform/Keys.h"
#include "scores/HighscoreTable.h"
#include "tests/effects/EffectsTestSupport.h"

namespace zindara {
namespace {

using testing::Screen;
using testing::solidPicture;
using testing::SoundRig;

// Supplies generated pictures for a name entry that taps and keys operate alike: they move a
// current letter, put it into a name of at most seven, delete the last one, or confirm. Confirming
// writes one row with the name, points, level and time to the table and finishes the entry, after
// which input is ignored. startNameEntry must come first, and it finishes at once if a picture is
// missing. All pictures but the small letters are filled with the key colour, so the entered name
// is all that shows.
NameEntryPictures pictures() {
    NameEntryPictures p;
    p.sheet = solidPicture(240, 200, kMagenta);
    p.bigLetters = solidPicture(1482, 300, kMagenta);
    p.buttons = solidPicture(110, 100, kMagenta);
    p.smallLetters = testing::framedPicture(20, 17, 26, 1);  // letter k in frameColor(k)
    return p;
}

// Tap targets on the screen, with the sheet at (0, 94).
struct Point {
    int x, y;
};
constexpr Point kLeft{20, 170};
constexpr Point kRight{210, 170};
constexpr Point kBig{110, 170};
constexpr Point kCross{160, 280};
constexpr Point kTick{190, 280};

void tap(NameEntry& entry, Point p, int times = 1) {
    for (int i = 0; i < times; ++i) {
        entry.tapNameEntry(p.x, p.y);
    }
}

struct Fixture {
    Screen screen;
    HighscoreTable table;
    NameEntry entry{screen.rasterizer, kMagenta, nullptr, &table};
    // The entry uses the rasterizer and the table, so both are declared above it: members are
    // built in that order and destroyed in reverse. The numbers are the points, level and time the
    // stored row must carry.
    Fixture() { entry.startNameEntry(pictures(), 1500, 4, 321); }
};

TEST(NameEntry, StartsActiveAtItsPlace) {
    Fixture f;
    EXPECT_TRUE(f.entry.started());
    EXPECT_TRUE(f.entry.active());
    EXPECT_FALSE(f.entry.finished());
    EXPECT_EQ(f.entry.x(), 0);
    EXPECT_EQ(f.entry.y(), 94);
    // Letters are counted from 0 for A to 25 for Z.
    EXPECT_EQ(f.entry.letter(), 0);
}

// Taps made in order from a fresh entry at A, and the name that a final tap on the tick must then
// store.
struct TapCase {
    const char* what;
    std::vector<Point> taps;
    std::string name;
};

class NameEntryTaps : public ::testing::TestWithParam<TapCase> {};

TEST_P(NameEntryTaps, StoresTheEnteredNameAtConfirmation) {
    Fixture f;
    for (Point p : GetParam().taps) {
        tap(f.entry, p);
    }
    EXPECT_FALSE(f.entry.finished());
    // Nothing reaches the table while the name is being typed; the row is added by the tick.
    EXPECT_EQ(f.table.count(), 0);
    tap(f.entry, kTick);
    EXPECT_TRUE(f.entry.finished());
    // Must hold before row 0 is read. A row is stored even when no letter was entered, with an
    // empty name.
    ASSERT_EQ(f.table.count(), 1);
    EXPECT_STREQ(f.table.nameAt(0), GetParam().name.c_str());
    EXPECT_EQ(f.table.pointsAt(0), 1500u);
    EXPECT_EQ(f.table.levelAt(0), 4);
    EXPECT_EQ(f.table.timeAt(0), 321);
}

std::vector<Point> repeat(Point p, int n) {
    return std::vector<Point>(static_cast<std::size_t>(n), p);
}
// Chains tap lists in the order given, so a case can mix single taps with repeated ones.
std::vector<Point> join(std::vector<std::vector<Point>> parts) {
    std::vector<Point> all;
    for (auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Traced for "three": A goes in, two steps right reach C, which goes in, and one step left reaches
// B, giving ACB. Forty steps right stop at Z, so one step left gives Y. The taps beside the
// targets miss by one pixel: the left arrow ends at column 37, the right one begins at 200 and the
// big letter begins at row 139.
INSTANTIATE_TEST_SUITE_P(
    Cases, NameEntryTaps,
    ::testing::Values(
        TapCase{"nothing", {}, ""},
        TapCase{"three", join({{kBig}, repeat(kRight, 2), {kBig}, {kLeft}, {kBig}}), "ACB"},
        TapCase{"seven at most", repeat(kBig, 9), "AAAAAAA"},
        TapCase{"no wrap below A", join({repeat(kLeft, 3), {kBig}}), "A"},
        TapCase{"no wrap past Z", join({repeat(kRight, 40), {kBig}, {kLeft}, {kBig}}), "ZY"},
        TapCase{"cross deletes the last", join({{kBig, kRight, kBig, kCross, kRight, kBig}}), "AC"},
        TapCase{"cross on nothing", join({{kCross, kCross, kBig}}), "A"},
        TapCase{"delete all", join({{kBig, kBig, kCross, kCross, kCross}}), ""},
        TapCase{"full, then delete and add", join({repeat(kBig, 7), {kCross, kRight, kBig, kBig}}),
                "AAAAAAB"},
        TapCase{"taps beside the targets", {{38, 170}, {199, 170}, {110, 138}, {0, 0}}, ""}),
    [](const auto& info) {
        // Test names may hold just letters, digits and underscores, so the spaces and commas of
        // the description are replaced.
        std::string n = info.param.what;
        for (char& c : n) {
            // The cast matters where char is signed: isalnum is undefined for negative values
            // other than EOF.
            if (!std::isalnum(static_cast<unsigned char>(c))) {
                c = '_';
            }
        }
        return n;
    });

TEST(NameEntry, TargetEdgesAreIncluded) {
    // The expected letter and count are those after the tap, and they build on the earlier rows,
    // because one entry takes all the taps. Reordering the rows changes what each must expect: the
    // letter goes 0, 1, 2, 1 and stays, while the count rises to 2 and falls back to 0.
    struct Edge {
        Point at;
        int letter;
        int count;
    } edges[] = {
        {{15, 156}, 0, 0},   // left arrow's corner: at A, nothing
        {{200, 156}, 1, 0},  // right arrow's top-left
        {{222, 181}, 2, 0},  // and bottom-right
        {{37, 181}, 1, 0},   // left arrow's bottom-right
        {{90, 139}, 1, 1},   // big letter's top-left
        {{147, 199}, 1, 2},  // and bottom-right
        {{172, 293}, 1, 1},  // cross's bottom-right
        {{150, 268}, 1, 0},  // cross's top-left
    };
    Fixture f;
    for (const Edge& e : edges) {
        f.entry.tapNameEntry(e.at.x, e.at.y);
        EXPECT_EQ(f.entry.letter(), e.letter) << e.at.x << "," << e.at.y;
        EXPECT_EQ(f.entry.count(), e.count) << e.at.x << "," << e.at.y;
    }
    // The name is empty again by now, and the tick still confirms it.
    f.entry.tapNameEntry(202, 293);  // tick's bottom-right
    EXPECT_TRUE(f.entry.finished());
}

TEST(NameEntry, NothingHappensAfterConfirmation) {
    Fixture f;
    tap(f.entry, kBig);
    tap(f.entry, kTick);
    tap(f.entry, kBig);
    tap(f.entry, kTick);
    // The second letter is refused and the second tick adds no further row.
    EXPECT_EQ(f.entry.count(), 1);
    EXPECT_EQ(f.table.count(), 1);
}

TEST(NameEntry, EnteredLettersShowInSmallType) {
    Fixture f;
    tap(f.entry, kRight, 2);
    tap(f.entry, kBig);  // C
    tap(f.entry, kLeft);
    tap(f.entry, kBig);  // B
    // Ten steps right from B, letter 1, reach L, letter 11.
    tap(f.entry, kRight, 10);
    tap(f.entry, kBig);  // L
    f.screen.clear();
    f.entry.drawNameEntry(f.screen.rasterizer);
    EXPECT_EQ(f.screen.at(80, 244), testing::frameColor(2));
    // The far corner of the first letter. Letters are 20 x 17 and start at (80, 244), so it ends
    // at (99, 260) and the next one begins at column 100.
    EXPECT_EQ(f.screen.at(99, 260), testing::frameColor(2));
    EXPECT_EQ(f.screen.at(100, 244), testing::frameColor(1));
    EXPECT_EQ(f.screen.at(120, 244), testing::frameColor(11));
    // The place of a fourth letter stays empty, as does the column left of the first.
    EXPECT_EQ(f.screen.at(140, 244), kBlack);
    EXPECT_EQ(f.screen.at(79, 244), kBlack);
}

TEST(NameEntry, WithoutATableItStillFinishes) {
    Screen screen;
    NameEntry entry(screen.rasterizer, kMagenta, nullptr, nullptr);
    entry.startNameEntry(pictures(), 10, 1, 5);
    tap(entry, kBig);
    tap(entry, kTick);
    // The table is optional: without one, confirming stores nothing but must still let the game go
    // on.
    EXPECT_TRUE(entry.finished());
}

TEST(NameEntry, IsInactiveAndDrawsNothingBeforeItStarts) {
    Screen screen;
    screen.clear();
    HighscoreTable table;
    NameEntry entry(screen.rasterizer, kMagenta, nullptr, &table);
    EXPECT_FALSE(entry.active());
    EXPECT_FALSE(entry.started());
    // Taps before the start are dropped, even one on the tick, so they can neither finish the
    // entry nor add a row.
    tap(entry, kBig);
    tap(entry, kTick);
    entry.drawNameEntry(screen.rasterizer);
    EXPECT_FALSE(entry.finished());
    EXPECT_EQ(table.count(), 0);
    EXPECT_TRUE(screen.allBlack());
}

class NameEntryMissingPicture : public ::testing::TestWithParam<int> {};

TEST_P(NameEntryMissingPicture, FinishesAtOnceAndStoresNothing) {
    Screen screen;
    HighscoreTable table;
    NameEntry entry(screen.rasterizer, kMagenta, nullptr, &table);
    NameEntryPictures p = pictures();
    // Addresses of the four picture pointers, so that the parameter can choose the one to empty.
    // They refer to p and are not used after it has been moved from.
    std::unique_ptr<Surface>* slots[] = {&p.sheet, &p.bigLetters, &p.buttons, &p.smallLetters};
    slots[GetParam()]->reset();
    entry.startNameEntry(std::move(p), 900, 2, 60);
    // Started and finished hold together here, so a caller waiting for the end is released without
    // any input.
    EXPECT_TRUE(entry.started());
    EXPECT_FALSE(entry.active());
    EXPECT_TRUE(entry.finished());
    tap(entry, kBig);
    tap(entry, kTick);
    EXPECT_EQ(table.count(), 0);
}

// The end of the range is left out, so this gives 0 to 3, one for each picture.
INSTANTIATE_TEST_SUITE_P(EachPicture, NameEntryMissingPicture, ::testing::Range(0, 4));

TEST(NameEntry, UnknownPictureIdsFinishAtOnce) {
    Screen screen;
    HighscoreTable table;
    NameEntry entry(screen.rasterizer, kMagenta, nullptr, &table);
    // Numbers without pictures lead to the same end as empty picture pointers.
    entry.startNameEntry(-1, -2, -3, -4, 900, 2, 60);
    EXPECT_TRUE(entry.finished());
    EXPECT_EQ(table.count(), 0);
}

TEST(NameEntry, Sounds) {
    SoundRig rig;
    ZINDARA_REQUIRE_SOUND(rig);
    Screen screen;
    HighscoreTable table;
    NameEntry entry(screen.rasterizer, kMagenta, rig.bank.get(), &table);
    entry.startNameEntry(pictures(), 1, 1, 1);
    tap(entry, kLeft);    // at A: silent
    tap(entry, kRight);   // 137
    tap(entry, kLeft);    // 135
    tap(entry, kCross);   // nothing to delete: silent
    tap(entry, kBig, 8);  // seven times 281, the eighth silent
    tap(entry, kCross);   // 169
    tap(entry, kTick);    // 249
    // Fourteen taps leave eleven sounds: the arrow at A, the cross on an empty name and the eighth
    // letter change nothing and stay silent.
    std::vector<int> expected = {137, 135, 281, 281, 281, 281, 281, 281, 281, 169, 249};
    EXPECT_EQ(rig.played(), expected);
}

}  // namespace
}  // namespace zindara

namespace zindara {
namespace {

// Keys pressed in order on a fresh entry, and the name they must leave before Return confirms it.
struct KeyCase {
    const char* what;
    std::vector<int> keys;
    std::string name;
};

TEST(NameEntry, KeysTypeDeleteAndConfirmWithTheEntrysLimits) {
    // In the arrow case two steps right reach C, up puts it in, left reaches B and space puts that
    // in. In the case after it, typing m also moves the current letter to M, so after the delete
    // one step right gives N. Letter keys count in lower case; the capital S of the last case is
    // ignored.
    const KeyCase cases[] = {
        {"typed letters", {'j', 'a', 'c', 'k'}, "JACK"},
        {"seven at most", {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i'}, "ABCDEFG"},
        {"backspace deletes the last", {'a', 'b', kKeyBackspace, 'z'}, "AZ"},
        {"backspace on nothing", {kKeyBackspace, kKeyEscape, 'q'}, "Q"},
        {"arrows pick, up and space put in",
         {kKeyRight, kKeyRight, kKeyUp, kKeyLeft, kKeySpace},
         "CB"},
        {"down deletes, and typing moves the big letter", {'m', kKeyDown, kKeyRight, kKeyUp}, "N"},
        {"keys that mean nothing here", {kKeyMenu, kKeyNone, '0', 's' - 32}, ""},
    };
    for (const KeyCase& c : cases) {
        // A new fixture for each case, since an entry that has been confirmed takes no more input.
        Fixture f;
        for (int key : c.keys) {
            f.entry.keyDown(key);
        }
        EXPECT_EQ(f.entry.enteredName(), c.name) << c.what;
        EXPECT_FALSE(f.entry.finished()) << c.what;
        f.entry.keyDown(kKeyReturn);
        EXPECT_TRUE(f.entry.finished()) << c.what;
        ASSERT_EQ(f.table.count(), 1) << c.what;
        EXPECT_STREQ(f.table.nameAt(0), c.name.c_str()) << c.what;
        // Both a letter and a second Return come after the confirmation, and neither may change
        // the name or add a row.
        f.entry.keyDown('x');
        f.entry.keyDown(kKeyReturn);
        EXPECT_EQ(f.table.count(), 1) << c.what << ": nothing after the confirmation";
        EXPECT_EQ(f.entry.enteredName(), c.name) << c.what;
    }
}

TEST(NameEntry, ATypedLetterSoundsAsATapOnTheBigLetter) {
    SoundRig rig;
    ZINDARA_REQUIRE_SOUND(rig);
    Screen screen;
    HighscoreTable table;
    NameEntry entry(screen.rasterizer, kMagenta, rig.bank.get(), &table);
    entry.startNameEntry(pictures(), 1, 1, 1);
    // Five keys give four sounds, because the second backspace finds nothing to delete. Typing z
    // has moved the current letter to Z, so the left arrow can step and sounds; at A it would be
    // silent.
    for (int key : std::vector<int>{'z', kKeyBackspace, kKeyBackspace, kKeyLeft, kKeyReturn}) {
        entry.keyDown(key);
    }
    EXPECT_EQ(rig.played(), (std::vector<int>{281, 169, 135, 249}));
}

}  // namespace
}  // namespace zindara
