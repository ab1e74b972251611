// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard (and the gamepad, whose buttons stand for keys) through the replay tool's key
// commands: the same game as with taps, a level and a name with keys alone, the menu, and a
// game kept across a close.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "board/GameFloor.h"
#include "board/GameGrid.h"
#include "board/GameTimer.h"
#include "board/NameEntry.h"
#include "frontend/FrontEnd.h"
#include "platform/Random.h"
#include "platform/headless/RecordingSoundKit.h"
#include "settings/SettingsFile.h"
#include "tools/replay/Autoplay.h"
#include "tools/replay/Replay.h"

namespace zindara {
namespace {

// Plays whole games by feeding command lines to a Replay and checks what the app, its board, its
// front end and the settings file then show. A test calls start for a Run that the fixture owns,
// and helpers such as press, keyTo and tapAt turn a step into a script for exec. The Run mirrors
// the keyboard cursor, so keyTo can work out its arrows from the last cell it visited. Where a
// test reads the settings file, the game has first been quit, destroyed or left for the menu.
constexpr int kTitleHold = 541;
constexpr int kMenuHold = 591;
constexpr int kDialogHold = 700;
constexpr int kHighscoresHold = 2027;

struct Slot {
    int col;
    int row;
};

// The middle of a 28-pixel cell in the board's own pixels: column 2 gives 9 + 56 + 14 = 79.
int cellX(int col) {
    return 9 + 28 * col + 14;
}
int cellY(int row) {
    return 10 + 28 * row + 14;
}

// What a stored game has to bring back.
struct BoardPicture {
    std::vector<int> items;
    std::vector<int> bonus;
    std::vector<int> floor;
    std::int32_t points = 0;
    int level = 0;
    std::int32_t elapsed = 0;
    bool operator==(const BoardPicture&) const = default;
};

// The three lists are filled in the same order, so the cell at (col, row) sits at index col *
// gridRows + row in each. The result holds copies only and outlives the board.
BoardPicture pictureOf(const GameGrid& b) {
    BoardPicture p;
    for (int col = 0; col < b.gridCols; ++col) {
        for (int row = 0; row < b.gridRows; ++row) {
            p.items.push_back(b.cell(col, row).item);
            p.bonus.push_back(b.cell(col, row).isBonus);
            p.floor.push_back(b.floor->isTileRemoved(col, row));
        }
    }
    p.points = b.totalPoints();
    p.level = b.level;
    p.elapsed = b.timer->elapsedTime();
    return p;
}

class KeyboardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Test name and process id together keep tests running side by side out of each other's
        // folders. Removing the folder first clears what an earlier process with the same id may
        // have left.
        dir_ = std::filesystem::temp_directory_path() /
               ("zindara-keys-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        // The games go first, while the folder with their settings files still exists.
        replays_.clear();
        std::filesystem::remove_all(dir_);
    }

    std::string path(const char* name = "zindara.dat") const { return (dir_ / name).string(); }

    // The replay is declared after the sounds, the log and the stream, so it is destroyed before
    // them: it was built on two of them, and the sound sink writes to the third.
    struct Run {
        RecordingSoundKit sounds;
        std::vector<std::string> soundLog;
        std::ostringstream out;
        std::unique_ptr<Replay> replay;
        // The keyboard cursor as a player sees it: where it is, and whether a key showed it.
        Slot cursor{3, 3};
        bool cursorShown = false;
    };

    // With `practice` false a timed board starts, with true a practice one, and without a value
    // the opening and the menu come first. The Run lives on the heap because the sink and the
    // Replay refer to its members: when `replays_` grows, only the pointers move. The returned
    // reference is good until `replays_` is cleared.
    Run& start(std::optional<bool> practice, const std::string& settings) {
        auto run = std::make_unique<Run>();
        Run& r = *run;
        r.sounds.setLogSink([&r](const std::string& line) { r.soundLog.push_back(line); });
        ReplayOptions options;
        options.settingsPath = settings;
        options.startPractice = practice;
        r.replay = std::make_unique<Replay>(options, r.sounds, r.out);
        replays_.push_back(std::move(run));
        return r;
    }

    // One command a line. ASSERT_TRUE needs a void function and leaves only this one: after a
    // refused command the rest of the script is dropped, but the calling test goes on.
    static void exec(Run& r, const std::string& script) {
        std::istringstream lines(script);
        std::string line;
        while (std::getline(lines, line)) {
            std::string error;
            ASSERT_TRUE(r.replay->execute(line, error)) << line << ": " << error;
        }
    }

    // A key pressed before the next frame and released before the one after, as a tap.
    static void press(Run& r, const std::string& key) {
        exec(r, "key " + key + "\nframes 1\nkeyup " + key + "\nframes 1");
    }

    // Arrow keys to the slot, then Return on it.
    static void keyTo(Run& r, Slot s) {
        std::string keys;
        if (!r.cursorShown) {
            keys += "key up\n";  // the first arrow only shows the cursor
            r.cursorShown = true;
        }
        // Columns first, then rows, with the mirror moved along with each key. From {3,3} to {5,2}
        // this sends right, right, up. No frame runs between the arrows, so the length of the way
        // costs no game time.
        for (; r.cursor.col < s.col; ++r.cursor.col) {
            keys += "key right\n";
        }
        for (; r.cursor.col > s.col; --r.cursor.col) {
            keys += "key left\n";
        }
        for (; r.cursor.row < s.row; ++r.cursor.row) {
            keys += "key down\n";
        }
        for (; r.cursor.row > s.row; --r.cursor.row) {
            keys += "key up\n";
        }
        exec(r, keys + "key return\nframes 1\nkeyup return\nframes 1");
    }

    // Two frames follow, as many as press and keyTo run, which keeps a game of taps in step with
    // the same game played by keys.
    static void tapAt(Run& r, int x, int y) {
        exec(r, "tap " + std::to_string(x) + " " + std::to_string(y) + "\nframes 2");
    }
    static void tapCell(Run& r, Slot s) { tapAt(r, cellX(s.col), cellY(s.row)); }

    // A board that does not exist yet counts as not at rest, so this also waits for a new game to
    // appear. At the limit it returns quietly, with the limit as its result.
    static int framesUntilRest(Run& r, int limit = 3000) {
        int n = 0;
        while (n < limit && !(r.replay->app().board() && boardAtRest(*r.replay->app().board()))) {
            exec(r, "frames 1");
            ++n;
        }
        return n;
    }

    // Looks before it runs a frame, so a tick already reached costs none. The match is exact: a
    // tick jumped over within one frame would not be seen. While there is no front end, the frames
    // simply go on.
    static void untilTick(Run& r, int tick, int limit = 3000) {
        for (int n = 0; n < limit; ++n) {
            const FrontEnd* fe = r.replay->app().frontEnd();
            if (fe && fe->tick == tick) {
                return;
            }
            exec(r, "frames 1");
        }
        FAIL() << "the front end never reached tick " << tick;
    }

    // Plain string surgery: GCC 12's std::regex trips -Wmaybe-uninitialized under the sanitizers.
    static std::string withoutFocus(std::string dump) {
        // Takes the leading comma and everything to the first closing brace, so the cursor object
        // must hold no other object. {"a":1,"cursor":{"col":3},"b":2} becomes {"a":1,"b":2}.
        // Without a closing brace the rest of the string goes, which also ends the loop.
        for (std::size_t at; (at = dump.find(",\"cursor\":{")) != std::string::npos;) {
            const std::size_t end = dump.find('}', at);
            dump.erase(at, end == std::string::npos ? std::string::npos : end + 1 - at);
        }
        // Here the comma after the value goes instead: "focus":3,"tick":541 becomes "tick":541.
        for (std::size_t at; (at = dump.find("\"focus\":")) != std::string::npos;) {
            const std::size_t end = dump.find(',', at);
            dump.erase(at, end == std::string::npos ? std::string::npos : end + 1 - at);
        }
        return dump;
    }

    std::filesystem::path dir_;
    std::vector<std::unique_ptr<Run>> replays_;
};

// What one way of playing leaves behind, for comparison with the other. The -1 values stand for
// flags not read from the file.
struct Outcome {
    std::vector<std::string> dumps;
    std::vector<std::string> soundLog;
    int soundEnabled = -1;
    int saved = -1;
    std::string points;
};

TEST_F(KeyboardTest, KeysMakeTheSameGameAsTheTapsTheyStandFor) {
    const auto play = [this](bool keys) {
        // The shared random function starts alike, and only one game runs at a time.
        gameSrand(1);
        // Each way of playing has its own file, so the second game does not find what the first
        // one saved.
        const std::string settings = path(keys ? "keys.dat" : "taps.dat");
        Run& r = start(false, settings);
        Outcome out;
        // Keys show a cursor and a focus that taps do not, so these are cut out before the dumps
        // are compared.
        const auto note = [&] { out.dumps.push_back(withoutFocus(r.replay->dump())); };
        const auto cell = [&](Slot s) { keys ? keyTo(r, s) : tapCell(r, s); };
        const auto button = [&](int x, int y, const char* key) {
            keys ? press(r, key) : tapAt(r, x, y);
        };
        framesUntilRest(r);
        note();
        // Looked up before the selecting and deselecting below, which exchanges nothing, so the
        // move is still there when its turn comes.
        const Autoplay::Move m = Autoplay::findMoves(*r.replay->app().board()).front();
        // Select, deselect, a diagonal neighbour moves the selection, deselect again.
        for (Slot s : {Slot{2, 2}, Slot{2, 2}, Slot{3, 3}, Slot{3, 3}}) {
            cell(s);
            note();
        }
        // An exchange that makes a run, then at once a cell in its column, which is refused.
        for (Slot s :
             {Slot{m.col1, m.row1}, Slot{m.col2, m.row2}, Slot{m.col1, (m.row1 + 4) % 8}}) {
            // The third cell's row wraps round the eight rows: row 1 gives 5 and row 6 gives 2, on
            // the board and four away from the exchanged cell.
            cell(s);
            note();
        }
        exec(r, "frames 60");
        // The speaker button, the back menu answered NO, then opened by Start and left by YES.
        button(128, 274, "s");
        note();
        button(158, 274, "escape");
        exec(r, "frames 10");
        button(157, 152, "n");
        note();
        exec(r, "frames 10");
        EXPECT_TRUE(r.replay->app().keepsScreenAwake());
        button(158, 274, "menu");
        exec(r, "frames 10");
        EXPECT_FALSE(r.replay->app().keepsScreenAwake());  // the sign stops the clock
        button(90, 150, "y");
        note();
        EXPECT_FALSE(r.replay->app().keepsScreenAwake());
        exec(r, "frames 120");
        EXPECT_EQ(r.replay->app().mode, 0u);
        note();
        out.soundLog = r.soundLog;
        // Destroys the Run that `r` and `note` refer to, so the sound log is copied out before
        // this and neither is used after it.
        replays_.clear();
        SettingsFile file(settings, false);
        // The key is set before the first value is read. The fallbacks -1 and "?" are values the
        // checks below can tell from a stored flag or score.
        file.SetKey(kSettingsKey);
        out.soundEnabled = file.GetFlag("options", "soundenabled", -1);
        out.saved = file.GetFlag("Save-Countdown", "SAVED", -1);
        out.points = file.GetString("Save-Countdown", "TOTPOINTS", "?");
        return out;
    };
    const Outcome taps = play(false);
    const Outcome keys = play(true);
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ(taps.dumps.size(), keys.dumps.size());
    for (std::size_t i = 0; i < taps.dumps.size(); ++i) {
        EXPECT_EQ(taps.dumps[i], keys.dumps[i]) << "step " << i;
    }
    EXPECT_EQ(taps.soundLog, keys.soundLog);
    // Two empty logs would be equal as well, so the comparison above counts only with this.
    EXPECT_FALSE(keys.soundLog.empty());
    EXPECT_EQ(keys.soundEnabled, 0);
    EXPECT_EQ(keys.saved, 1);
    EXPECT_EQ(taps.points, keys.points);
    EXPECT_NE(keys.points, "0");
}

TEST_F(KeyboardTest, AWholeLevelAndTheNextOneStartWithTheKeyboardAlone) {
    Run& r = start(true, path());
    exec(r, "frames 1");
    int moves = 0;
    // The choice of moves has its own generator, which leaves the game's shared random function
    // alone and makes the choices repeatable.
    std::uint32_t seed = 7;
    for (int frames = 0; frames < 40000; ++frames) {
        const GameGrid* b = r.replay->app().board();
        ASSERT_NE(b, nullptr);
        if (b->levelComplete) {
            break;
        }
        if (!boardAtRest(*b)) {
            exec(r, "frames 1");
            continue;
        }
        const std::vector<Autoplay::Move> found = Autoplay::findMoves(*b);
        ASSERT_FALSE(found.empty());
        // Wraps modulo 2^32, and the upper half picks the move, as the low bits of such a
        // generator repeat quickly. Seed 7 becomes 3429651764, whose upper half is 52332: with 10
        // moves found, that is index 2.
        seed = seed * 1103515245u + 12345u;
        const Autoplay::Move pick = found[(seed >> 16) % found.size()];
        keyTo(r, Slot{pick.col1, pick.row1});
        keyTo(r, Slot{pick.col2, pick.row2});
        ++moves;
    }
    const GameGrid* b = r.replay->app().board();
    ASSERT_TRUE(b && b->levelComplete)
        << "after " << moves << " moves: " << (b ? b->floor->removedCount() : 0) << " tiles, "
        << (b ? b->totalPoints() : 0) << " points";
    EXPECT_EQ(b->level, 1);
    // The end panel lands, then Return bursts it as a tap would, and level 2 follows.
    for (int frames = 0; frames < 3000 && r.replay->app().board()->level == 1; ++frames) {
        press(r, frames % 2 == 0 ? "return" : "space");
    }
    ASSERT_NE(r.replay->app().board(), nullptr);
    EXPECT_EQ(r.replay->app().board()->level, 2);
}

TEST_F(KeyboardTest, ALostGamesNameIsTypedAndConfirmedWithKeysAndThePad) {
    Run& r = start(false, path());
    framesUntilRest(r);
    const Autoplay::Move m = Autoplay::findMoves(*r.replay->app().board()).front();
    keyTo(r, Slot{m.col1, m.row1});
    keyTo(r, Slot{m.col2, m.row2});
    // Then the time runs out; Return bursts the sign as a tap would and the sheet opens.
    const auto sheetOpen = [&] {
        // Asked afresh each time, since the board may have no name entry yet, or one that is not
        // active.
        const GameGrid* b = r.replay->app().board();
        return b && b->nameEntry && b->nameEntry->active();
    };
    for (int n = 0; n < 8000 && !sheetOpen(); ++n) {
        const GameGrid* b = r.replay->app().board();
        ASSERT_NE(b, nullptr);
        // A paused board has its sign up and waits for a key; otherwise time has to pass by
        // frames.
        if (b->paused) {
            press(r, "return");
        } else {
            exec(r, "frames 1");
        }
    }
    ASSERT_TRUE(sheetOpen());
    const NameEntry& entry = *r.replay->app().board()->nameEntry;
    // JACK loses its K to backspace and gains an S.
    exec(r, "key j\nkey a\nkey c\nkey k\nkey backspace\nkey s\nframes 1");
    EXPECT_EQ(entry.enteredName(), "JACS");  // a letter on the sheet, not the speaker
    // Backspace leaves JAC; the pad's moves then bring in the Q without `pad a`, which is kept for
    // confirming the sheet.
    exec(r, "key backspace\nframes 1\npad left\nframes 2\npad left\nframes 2\npad up\nframes 2");
    EXPECT_EQ(entry.enteredName(), "JACQ");
    // B on the pad deletes as backspace does: JACQ, JAC, then K from the keyboard.
    exec(r, "pad b\nframes 2\nkey k\nframes 1");
    EXPECT_EQ(entry.enteredName(), "JACK");
    EXPECT_FALSE(entry.finished());
    exec(r, "pad a\nframes 2");
    EXPECT_TRUE(entry.finished());
    for (int n = 0; n < 300 && r.replay->app().mode == 1; ++n) {
        exec(r, "frames 1");
    }
    ASSERT_EQ(r.replay->app().mode, 0u);
    SettingsFile file(path(), false);
    file.SetKey(kSettingsKey);
    EXPECT_EQ(file.GetString("Names-Countdown", "Pos1", "@"), "JACK");
    EXPECT_GT(file.GetInt("Points-Countdown", "Pos1", 0), 0);
}

TEST_F(KeyboardTest, ClosingDuringATimedBoardKeepsItForLoadOnTheNextStart) {
    for (const bool load : {true, false}) {
        SCOPED_TRACE(load ? "LOAD" : "NEW");
        // A file for each case, so NEW meets only the game stored in its own round.
        const std::string settings = path(load ? "load.dat" : "new.dat");
        BoardPicture closed;
        {
            Run& r = start(false, settings);
            framesUntilRest(r);
            const GameGrid& b = *r.replay->app().board();
            const Autoplay::Move m = Autoplay::findMoves(b).front();
            keyTo(r, Slot{m.col1, m.row1});
            keyTo(r, Slot{m.col2, m.row2});
            framesUntilRest(r);
            // Lets the clock run on after the exchange, so the picture has elapsed time to compare
            // as well as points.
            exec(r, "frames 45");
            // Copied now, because `b` belongs to the game that is destroyed a few lines down.
            closed = pictureOf(b);
            ASSERT_GT(closed.points, 0);
            r.replay->quit();  // what the window's close, Ctrl+Q and SIGTERM end in
            replays_.clear();
        }
        Run& r = start(std::nullopt, settings);
        press(r, "space");  // skips the opening
        untilTick(r, kTitleHold);
        EXPECT_EQ(r.replay->app().frontEnd()->focus(), 0);  // MENU
        press(r, "return");
        untilTick(r, kMenuHold);
        // A key was used, so the highlight shows, on the topmost button.
        EXPECT_TRUE(r.replay->app().frontEnd()->focusShown());
        EXPECT_EQ(r.replay->app().frontEnd()->focus(), 1);
        press(r, "return");
        // The press's own two frames take the front end from the menu's tick to the dialog's, so
        // there is nothing to wait for.
        ASSERT_EQ(r.replay->app().frontEnd()->tick, kDialogHold);
        press(r, load ? "l" : "n");
        for (int n = 0; n < 100 && r.replay->app().mode == 0; ++n) {
            exec(r, "frames 1");
        }
        const GameGrid* b = r.replay->app().board();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->timed, 1);
        if (load) {
            EXPECT_EQ(pictureOf(*b), closed);
        } else {
            EXPECT_EQ(b->totalPoints(), 0);
            EXPECT_EQ(b->floor->removedCount(), 0u);
        }
        replays_.clear();
    }
}

TEST_F(KeyboardTest, AClosedPracticeGameIsNotKept) {
    Run& r = start(true, path());
    framesUntilRest(r);
    r.replay->quit();
    SettingsFile file(path(), false);
    file.SetKey(kSettingsKey);
    // The two results differ on purpose: 0 is a stored flag saying no practice game is kept, while
    // -1 is the fallback, as nothing was written for the timed game.
    EXPECT_EQ(file.GetFlag("Save-Normal", "SAVED", -1), 0);
    EXPECT_EQ(file.GetFlag("Save-Countdown", "SAVED", -1), -1);
}

TEST_F(KeyboardTest, TheMenuAndItsScreensWithKeys) {
    Run& r = start(std::nullopt, path());
    exec(r, "key right\nframes 1\nkeyup right");  // any key skips the opening
    untilTick(r, kTitleHold);
    press(r, "return");
    untilTick(r, kMenuHold);
    // The highlight shows on NORMAL MODE; two down: HIGHSCORES; Return opens it, Esc comes back.
    EXPECT_EQ(r.replay->app().frontEnd()->focus(), 1);
    press(r, "down");
    press(r, "down");
    EXPECT_EQ(r.replay->app().frontEnd()->focus(), 3);
    press(r, "return");
    untilTick(r, kHighscoresHold);
    press(r, "escape");
    untilTick(r, kMenuHold);
    // The highlight is back on HIGHSCORES; B moves it to QUIT, and a second B quits.
    EXPECT_EQ(r.replay->app().frontEnd()->focus(), 3);
    exec(r, "pad b\nframes 2");
    EXPECT_EQ(r.replay->app().frontEnd()->focus(), 6);
    EXPECT_FALSE(r.replay->finished());
    exec(r, "pad b\nframes 2");
    EXPECT_TRUE(r.replay->finished());
}

TEST_F(KeyboardTest, ThePadAndAnUnknownKeyName) {
    Run& r = start(std::nullopt, path());
    std::string error;
    EXPECT_FALSE(r.replay->execute("key f13", error));
    // Checked before the next command, which is given the same error string.
    EXPECT_NE(error.find("f13"), std::string::npos);
    EXPECT_FALSE(r.replay->execute("pad x", error));
    EXPECT_FALSE(r.replay->execute("key", error));
    EXPECT_EQ(keyNamed("enter"), kKeyReturn);
    EXPECT_EQ(keyNamed("esc"), kKeyEscape);
    // A letter's key code is the character itself.
    EXPECT_EQ(keyNamed("q"), 'q');
    EXPECT_EQ(keyForPadButtonNamed("start"), kKeyMenu);
    EXPECT_EQ(keyForPadButtonNamed("a"), kKeyReturn);
}

TEST_F(KeyboardTest, ASuspendedBoardIsCoveredAtOnceAndStaysPausedOnResume) {
    Run& r = start(false, path());
    framesUntilRest(r);
    exec(r, "frames 20");
    PuzzleApp& app = r.replay->app();
    const GameGrid& b = *app.board();
    const int presents = r.replay->host().memoryDisplay().presentCount();
    const std::int32_t elapsed = b.timer->rawElapsed();
    app.onSuspend();
    // No frame has run since the suspend, so the one new picture was presented by onSuspend
    // itself.
    EXPECT_EQ(r.replay->host().memoryDisplay().presentCount(), presents + 1);
    EXPECT_EQ(b.BackMenuState, 1);
    // The board is veiled: no piece can be made out.
    const Surface& shown = r.replay->host().memoryDisplay().presented();
    // Steps of 7 pixels put four samples across each 28-pixel cell in both directions, so a piece
    // showing through could not fall between them.
    for (int y = 12; y < 232; y += 7) {
        for (int x = 10; x < 232; x += 7) {
            if (x >= 50 && x < 198 && y >= 50 && y < 190) {
                continue;  // the sign
            }
            // Holds for pixel values below 4096: 4095 >> 11 is 1, while 4096 >> 11 is 2.
            EXPECT_LE(shown.pixel(x, y) >> 11, 1) << x << "," << y;
        }
    }
    app.onResume();
    exec(r, "frames 30");
    EXPECT_EQ(b.BackMenuState, 1);
    // Thirty frames after the resume the clock has not moved: resuming alone does not restart it,
    // only the answer below does.
    EXPECT_EQ(b.timer->rawElapsed(), elapsed);
    press(r, "escape");  // NO
    exec(r, "frames 30");
    EXPECT_EQ(b.BackMenuState, 0);
    EXPECT_NE(b.timer->rawElapsed(), elapsed);
}

}  // namespace
}  // namespace zindara
