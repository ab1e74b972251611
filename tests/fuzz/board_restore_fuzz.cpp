// SPDX-License-Identifier: GPL-3.0-or-later
// Builds boards from an arbitrary settings file: a timed and a practice board are set up, played
// for a few dozen frames with a few taps and torn down, as the game does with whatever file it
// finds. A timed board left through the back menu is restored once more and must come back as
// it was stored.
//
// Input: when the first byte has its high bit clear the whole input is the settings file (so
// files written by the game are seeds as they are). Otherwise a header follows that byte and the
// rest is the file; the header's values are then written over the file through the store itself
// as a stored timed game, so that most inputs reach the restore:
//   mode (the first byte): 0x01 the practice section claims a stored game too, 0x02 practice
//       board first, 0x04 leave the timed board through the back menu, 0x08 taps on cells,
//       0x10 with the sea (its picture takes half of a board's set-up and reads nothing of the
//       file, so the other inputs go without it)
//   8 x (selector, 4 bytes): MAXTIME CURTIME INCSTEPS COMBOMAX COMBOVAL TOTPOINTS LEVEL PLAYTIME
//   8 bytes bonus mask, 8 bytes floor mask, 64 item bytes (column first)
//   6 x 2 bytes: taps
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "board/GameFloor.h"
#include "board/GameGrid.h"
#include "platform/Picture.h"
#include "platform/Random.h"
#include "platform/ResourceTable.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/RecordingSoundKit.h"
#include "settings/SettingsFile.h"

namespace {

using namespace zindara;

constexpr std::uint8_t kKey = 0x4B;  // the game's scrambling key
constexpr int kFrames = 36;
constexpr int kTaps = 6;
constexpr int kSeaPicture = 220;

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "board restore: %s\n", what);
        std::abort();
    }
}

std::string& scratchFolder() {
    static std::string folder;
    return folder;
}

void removeScratch() {
    const std::string file = scratchFolder() + "/zindara.dat";
    std::remove(file.c_str());
    rmdir(scratchFolder().c_str());
}

// Memory-backed when possible, and gone when the fuzzer ends.
const std::string& scratchPath() {
    static const std::string path = [] {
        char shm[] = "/dev/shm/zindara-board-fuzz-XXXXXX";
        char tmp[] = "/tmp/zindara-board-fuzz-XXXXXX";
        const char* made = mkdtemp(shm);
        if (made == nullptr) {
            made = mkdtemp(tmp);
        }
        check(made != nullptr, "no scratch folder");
        scratchFolder() = made;
        std::atexit(removeScratch);
        return scratchFolder() + "/zindara.dat";
    }();
    return path;
}

class Bytes {
  public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint32_t next32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            v = (v << 8) | next();
        }
        return v;
    }
    std::uint64_t next64() { return (std::uint64_t{next32()} << 32) | next32(); }
    std::string rest() const {
        return at_ < size_ ? std::string(reinterpret_cast<const char*>(data_ + at_), size_ - at_)
                           : std::string();
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

struct Tap {
    int x;
    int y;
};

struct Plan {
    bool practiceSaved = false;
    bool practiceFirst = false;
    bool leaveTimed = true;
    bool withSea = false;
    std::vector<Tap> taps;
};

void writeFile(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    check(file != nullptr, "cannot write the scratch file");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// Writes one scalar of the snapshot as the selector says: left out, any number, a small one,
// an edge value, or text that is no number.
void putScalar(SettingsFile& store, const char* section, const char* key, Bytes& in) {
    static const std::int32_t kEdges[] = {0,     1,     -1,      2,           120,     255,
                                          256,   300,   3000,    32767,       -32768,  65535,
                                          65536, 99999, INT_MAX, INT_MIN + 1, INT_MIN, 7};
    const std::uint8_t selector = in.next();
    const std::uint32_t raw = in.next32();
    switch (selector % 5) {
        case 0:
            break;
        case 1:
            store.SetInt(section, key, static_cast<std::int32_t>(raw));
            break;
        case 2:
            store.SetInt(section, key, static_cast<std::int32_t>(raw & 0xFF));
            break;
        case 3:
            store.SetInt(section, key, kEdges[raw % (sizeof kEdges / sizeof kEdges[0])]);
            break;
        default: {
            const char text[5] = {static_cast<char>(raw >> 24), static_cast<char>(raw >> 16),
                                  static_cast<char>(raw >> 8), static_cast<char>(raw), '\0'};
            store.SetString(section, key, text);
            break;
        }
    }
}

void applyOverrides(const std::string& path, Bytes& in, bool practiceToo) {
    static const char* const kScalars[] = {"MAXTIME",  "CURTIME",   "INCSTEPS", "COMBOMAX",
                                           "COMBOVAL", "TOTPOINTS", "LEVEL",    "PLAYTIME"};
    SettingsFile store(path, false);
    store.SetKey(kKey);
    store.Load();
    std::vector<const char*> sections = {"Save-Countdown"};
    if (practiceToo) {
        sections.push_back("Save-Normal");
    }
    for (const char* key : kScalars) {
        // The same bytes for both sections: the practice restore sees the same damage.
        const Bytes mark = in;
        for (const char* section : sections) {
            in = mark;
            putScalar(store, section, key, in);
        }
    }
    const std::uint64_t bonus = in.next64();
    const std::uint64_t floor = in.next64();
    char key[32];
    for (int col = 0; col < 8; ++col) {
        for (int row = 0; row < 8; ++row) {
            const int bit = col * 8 + row;
            const auto item = static_cast<std::int8_t>(in.next());
            for (const char* section : sections) {
                std::snprintf(key, sizeof key, "P-ID-%d-%d", col, row);
                store.SetInt(section, key, item);
                std::snprintf(key, sizeof key, "P-BONUS-%d-%d", col, row);
                store.SetFlag(section, key, static_cast<int>((bonus >> bit) & 1));
                std::snprintf(key, sizeof key, "P-FLOOR-%d-%d", col, row);
                store.SetFlag(section, key, static_cast<int>((floor >> bit) & 1));
            }
        }
    }
    for (const char* section : sections) {
        store.SetFlag(section, "SAVED", 1);
    }
    store.Save();
}

std::unique_ptr<GameGrid> build(Rasterizer& rasterizer, SoundKit& kit, bool practice,
                                SettingsFile& store) {
    // The first level's values, as the shell passes them.
    GridParams params;
    params.difficulty = practice ? LevelParams{30, 0, 50, 0, 1} : LevelParams{60, 3000, 50, 0, 1};
    return GRIDINIT(rasterizer, kit, params, &store);
}

// Every slot holds exactly one cell of the board's own, each piece within its pictures.
void checkBoard(const GameGrid& b, bool atRest) {
    check(b.gridCols == 8 && b.gridRows == 8, "grid size changed");
    check(b.cells.size() == 8, "columns");
    std::array<const Cell*, 64> seen{};
    for (int col = 0; col < 8; ++col) {
        check(b.cells[col].size() == 8, "rows");
        for (int row = 0; row < 8; ++row) {
            const Cell* c = b.cells[col][row];
            check(c != nullptr, "empty slot");
            seen[col * 8 + row] = c;
            if (atRest) {
                check(c->isBonus ? c->item >= 0 && c->item < b.bonusKinds
                                 : c->item >= 0 && c->item < b.itemKinds,
                      "piece outside its picture");
            }
        }
    }
    std::sort(seen.begin(), seen.end());
    check(std::adjacent_find(seen.begin(), seen.end()) == seen.end(), "a cell in two slots");
    check(b.floor == nullptr || b.floor->removedCount() <= 64, "more than 64 tiles removed");
}

struct Stored {
    std::vector<int> items;
    std::vector<int> bonus;
    std::vector<int> floor;
    int level = 0;
    std::uint16_t comboMax = 0;
    std::uint8_t incSteps = 0;
    std::int32_t points = 0;
};

Stored storedState(const GameGrid& b) {
    Stored s;
    for (int col = 0; col < 8; ++col) {
        for (int row = 0; row < 8; ++row) {
            const Cell& c = b.cell(col, row);
            s.items.push_back(c.item);
            s.bonus.push_back(c.isBonus);
            s.floor.push_back(b.floor ? b.floor->isTileRemoved(col, row) : 0);
        }
    }
    s.level = b.level;
    s.comboMax = b.comboMax;
    s.incSteps = b.incSteps;
    s.points = b.totalPoints();
    return s;
}

// Runs the board for a few dozen frames with the planned taps; true when it was left through
// the back menu.
bool play(GameGrid& b, Rasterizer& rasterizer, const Plan& plan, bool leave) {
    int tap = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        if (frame >= 4 && frame % 4 == 0 && tap < static_cast<int>(plan.taps.size())) {
            b.stylusDown(plan.taps[tap].x, plan.taps[tap].y);
            ++tap;
        } else if (frame % 4 == 1) {
            b.stylusUp();
        }
        if (leave && frame == kFrames - 12) {
            b.stylusDown(158, 274);  // back button
            b.stylusUp();
        }
        if (leave && frame == kFrames - 3) {
            b.stylusDown(90, 151);  // YES
            b.stylusUp();
        }
        b.updateAndDraw(rasterizer);
        checkBoard(b, false);
    }
    return b.quitToMenu != 0;
}

}  // namespace

// The game decodes its pictures at every set-up; here that would be a third of the time, and
// the pictures are no input, so they are decoded once.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    keepDecodedPicturesForTesting(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = scratchPath();
    Bytes in(data, size);
    Plan plan;
    if (size > 0 && (data[0] & 0x80) != 0) {
        const std::uint8_t mode = in.next();
        plan.practiceSaved = (mode & 0x01) != 0;
        plan.practiceFirst = (mode & 0x02) != 0;
        plan.leaveTimed = (mode & 0x04) != 0;
        const bool onCells = (mode & 0x08) != 0;
        plan.withSea = (mode & 0x10) != 0;
        // The header is read in full before the file, whatever its length.
        Bytes header = in;
        for (int i = 0; i < 8 * 5 + 16 + 64; ++i) {
            in.next();
        }
        for (int i = 0; i < kTaps; ++i) {
            const int a = in.next();
            const int b = in.next();
            plan.taps.push_back(onCells ? Tap{9 + 28 * (a % 9) + b % 28, 10 + 28 * (b % 9) + a % 28}
                                        : Tap{a * 240 / 256, b * 320 / 256});
        }
        writeFile(path, in.rest());
        applyOverrides(path, header, plan.practiceSaved);
    } else {
        writeFile(path, in.rest());
        plan.taps = {{23, 24},  {51, 24}, {23, 52}, {120, 160}, {9 + 28 * 4, 10 + 28 * 4},
                     {230, 300}};
    }

    hideResourcesForTesting(ResourceType::Bitmap,
                            plan.withSea ? std::vector<int>{} : std::vector<int>{kSeaPicture});
    RecordingSoundKit kit;
    HeadlessHost host(kit);
    setRandomClock(&host.clock());
    gameSrand(1);
    Rasterizer& rasterizer = host.display().lock();
    SettingsFile store(path, false);
    store.SetKey(kKey);

    for (int pass = 0; pass < 2; ++pass) {
        const bool practice = (pass == 0) == plan.practiceFirst;
        auto board = build(rasterizer, kit, practice, store);
        check(board != nullptr, "no board");
        checkBoard(*board, true);
        const bool left = play(*board, rasterizer, plan, !practice && plan.leaveTimed);
        if (!left) {
            board.reset();
            continue;
        }
        // Left through the back menu: the snapshot must restore what the board held.
        const Stored before = storedState(*board);
        board.reset();
        auto restored = build(rasterizer, kit, false, store);
        checkBoard(*restored, true);
        const Stored after = storedState(*restored);
        for (std::size_t i = 0; i < before.items.size(); ++i) {
            const bool drawable =
                before.bonus[i] ? before.items[i] >= 0 && before.items[i] < restored->bonusKinds
                                : before.items[i] >= 0 && before.items[i] < restored->itemKinds;
            if (drawable) {
                check(after.items[i] == before.items[i], "a piece changed on restore");
                check(after.bonus[i] == before.bonus[i], "a bonus piece changed on restore");
            }
            check(after.floor[i] == before.floor[i], "a floor tile changed on restore");
        }
        check(after.level == (before.level & 0xFF), "level changed on restore");
        check(after.comboMax == before.comboMax, "combo capacity changed on restore");
        check(after.incSteps == before.incSteps, "time per piece changed on restore");
        check(after.points == before.points, "points changed on restore");
        play(*restored, rasterizer, plan, false);
    }
    return 0;
}
