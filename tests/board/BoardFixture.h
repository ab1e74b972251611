// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "board/Cell.h"
#include "board/Coins.h"
#include "board/EndPanel.h"
#include "board/ExplosionEngine.h"
#include "board/GameComboBar.h"
#include "board/GameFloor.h"
#include "board/GameGrid.h"
#include "board/GameLevelBoard.h"
#include "board/GameTimer.h"
#include "board/NameEntry.h"
#include "board/ParticleFire.h"
#include "board/PointsDisplay.h"
#include "board/RingEffect.h"
#include "board/ScreenFader.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/RecordingSoundKit.h"
#include "scores/HighscoreTable.h"
#include "settings/SettingsFile.h"

namespace zindara::test {

// Gives the board tests a real game grid that they step frame by frame with repeatable results. A
// test builds the grid, usually settles it so that the starting cells come to rest, lays out known
// items, and then mixes taps, keys and frames. Clock, display, sound kit and settings belong to
// the fixture, and the grid works on them, so it has to go before they do. The defaults here equal
// the first level of a timed game.
struct BoardParams {
    std::uint8_t incSteps = 60;
    std::uint32_t maxTime = 3000;
    std::uint16_t comboMax = 50;
    std::uint32_t totalPoints = 0;
    std::uint16_t level = 1;
};

// A real board on the memory display with a fixed clock and seed; effects are recorded.
class BoardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setRandomClock(&clock_);
        gameSrand(12345);
    }
    void TearDown() override {
        // The grid was handed a plain pointer to the settings, so it is destroyed before them. The
        // random clock is then unhooked, because it points at a member of this fixture.
        grid.reset();
        settings_.reset();
        setRandomClock(nullptr);
        if (!dir_.empty()) {
            std::filesystem::remove_all(dir_);
        }
    }

    // Creates the store on first use and returns the same one afterwards, so tests without
    // settings touch no folder.
    SettingsFile* useSettingsFile() {
        if (!settings_) {
            dir_ = std::filesystem::temp_directory_path() /
                   ("zindara-board-" +
                    std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                    "-" + std::to_string(::getpid()));
            // Clears what an earlier run with the same process id may have left behind.
            std::filesystem::remove_all(dir_);
            std::filesystem::create_directories(dir_);
            settings_ = std::make_unique<SettingsFile>((dir_ / "zindara.dat").string(), false);
            settings_->SetKey(0x5A);
        }
        return settings_.get();
    }

    // Whether the settings store keeps what it is given.
    bool storeWorks() {
        SettingsFile* s = useSettingsFile();
        s->Load();
        s->SetInt("probe", "value", 4242);
        s->Save();
        // Loading again after the save makes the value come back from the file. The default of 0
        // below cannot be mistaken for 4242.
        s->Load();
        const bool works = s->GetInt("probe", "value", 0) == 4242;
        s->Save();
        return works;
    }

    void build(const BoardParams& p = {}, SettingsFile* settings = nullptr) {
        // Ends the old board first, so two grids never exist at once.
        grid.reset();
        GridParams params;
        params.difficulty = LevelParams{p.incSteps, p.maxTime, p.comboMax, p.totalPoints, p.level};
        grid = GRIDINIT(display_.lock(), sounds_, params, settings);
        // Attached after construction, so sounds played while the grid is being built are not
        // recorded.
        grid->effectObserver = [this](SoundEffect e) { effects.push_back(static_cast<int>(e)); };
    }

    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            // Time moves before the update, by about a thirtieth of a second, so each frame sees a
            // new clock value without any real waiting.
            clock_.advance(33);
            grid->updateAndDraw(display_.lock());
        }
    }

    bool atRest() const {
        for (int c = 0; c < 8; ++c) {
            for (int r = 0; r < 8; ++r) {
                if (!grid->cell(c, r).atRest()) {
                    return false;
                }
            }
        }
        return true;
    }

    // Runs frames until every cell rests; returns the frames it took.
    int settle(int limit = 2000) {
        int n = 0;
        // Runs at least one frame even on a board at rest. A result equal to the limit can mean
        // that it never settled.
        do {
            frame();
            ++n;
        } while ((!atRest() || grid->startPending != 0) && n < limit);
        return n;
    }

    // Puts every cell at home and at rest with the given items: rows top to bottom, one
    // character per column; '0'..'6' items, 'a'..'c' bonus kinds 0..2.
    void layout(const std::vector<std::string>& rows) {
        for (int r = 0; r < 8; ++r) {
            for (int c = 0; c < 8; ++c) {
                Cell& cell = grid->cell(c, r);
                // Rows come first in the strings but columns come first in cell().
                const char ch = rows[r][c];
                cell.isBonus = ch >= 'a' && ch <= 'c' ? 1 : 0;
                // '4' gives plain item 4, and 'b' gives bonus kind 1.
                cell.item = static_cast<std::int8_t>(cell.isBonus ? ch - 'a' : ch - '0');
                // Cells are 28 pixels apart: column 2, row 1 sits at (65, 38).
                cell.x = static_cast<std::int16_t>(9 + 28 * c);
                cell.y = static_cast<std::int16_t>(10 + 28 * r);
                cell.falling = 0;
                cell.swapState = 0;
                cell.explodeStep = 0;
                cell.selected = 0;
                cell.visible = 1;
                cell.partner = nullptr;
                cell.shuffleDelay = 0;
            }
        }
        grid->fadeInAlpha = 0;
        grid->startPending = 0;
        // Counting starts afresh here, without the sounds of the start and of settling.
        effects.clear();
    }

    // A board with no run and no possible move: item (c + 3r) mod 7.
    static std::vector<std::string> deadRows() {
        std::vector<std::string> rows(8, std::string(8, '0'));
        for (int r = 0; r < 8; ++r) {
            for (int c = 0; c < 8; ++c) {
                // Neighbours differ by 1 across and by 3 down, modulo 7, so no two equal items
                // touch.
                rows[r][c] = static_cast<char>('0' + (c + 3 * r) % 7);
            }
        }
        return rows;
    }

    // The dead board with one possible move in the bottom-right corner, so that it rests
    // without shuffling.
    static std::vector<std::string> quietRows() {
        auto rows = deadRows();
        // Swapping the last two items of row 7, a 6 and a 0, puts three 0s in column 6, rows 5 to
        // 7.
        rows[6] = "45601200";
        return rows;
    }

    void tapCell(int col, int row) {
        // Adds half the 28-pixel spacing to hit the middle of the cell: cell (0, 0) is tapped at
        // (23, 24).
        grid->stylusDown(9 + 28 * col + 14, 10 + 28 * row + 14);
        grid->stylusUp();
    }

    int countEffect(int e) const {
        return static_cast<int>(std::count(effects.begin(), effects.end(), e));
    }

    // Declared first, so it would be destroyed last, after the things it uses. TearDown therefore
    // resets it by hand.
    std::unique_ptr<GameGrid> grid;
    std::vector<int> effects;
    VirtualClock clock_{1000};
    RecordingSoundKit sounds_;
    MemoryDisplay display_;
    std::unique_ptr<SettingsFile> settings_;
    std::filesystem::path dir_;
};

}  // namespace zindara::test
