// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/BoardJson.h"

#include <sstream>

#include "board/GameComboBar.h"
#include "board/GameFloor.h"
#include "board/GameGrid.h"
#include "board/GameTimer.h"
#include "board/NameEntry.h"
#include "board/PointsDisplay.h"

namespace zindara {

// Writes a board's state as one JSON object into a string stream, in a single pass, and returns
// the text; the board is only read. Level and score values come first, then the timer, the floor
// as one string per row, the cells as one array per column, and last the idle, menu and
// end-of-level values with the cursor and the name entry. A helper object that is null still gets
// its key, with 0, null or dots as its value, so a reader finds the same top-level keys every
// time.
std::string boardToJson(const GameGrid& g) {
    std::ostringstream out;
    // Byte-sized fields, such as those of a cell, go through int{...} because a stream would print
    // them as characters, not numbers.
    out << "{\"level\":" << g.level << ",\"timed\":" << int{g.timed}
        << ",\"incSteps\":" << int{g.incSteps} << ",\"maxTime\":" << g.maxTime
        << ",\"comboMax\":" << g.comboMax << ",\"points\":" << g.totalPoints()
        << ",\"chainCounter\":" << (g.points ? g.points->chainCounter : 0)
        << ",\"gauge\":" << (g.comboBar ? g.comboBar->value() : 0) << ",\"timer\":";
    if (g.timer) {
        out << "{\"max\":" << g.timer->timerMax() << ",\"elapsed\":" << g.timer->rawElapsed()
            << ",\"running\":" << int{g.timer->running} << ",\"stage\":" << g.timer->frame() << "}";
    } else {
        out << "null";
    }
    out << ",\"floorRemoved\":" << (g.floor ? g.floor->removedCount() : 0) << ",\"floor\":[";
    for (int row = 0; row < g.gridRows; ++row) {
        out << (row > 0 ? "," : "") << '"';
        for (int col = 0; col < g.gridCols; ++col) {
            // Removed wins over visible: a tile with both set prints 'x', one that is only visible
            // prints '#', and a board without a floor prints dots in the full grid size.
            char c = '.';
            if (g.floor) {
                const FloorTile& t = g.floor->tile(col, row);
                c = t.removed != 0 ? 'x' : (t.visible != 0 ? '#' : '.');
            }
            out << c;
        }
        out << '"';
    }
    out << "],\"cells\":[";
    // Columns are the outer array here, the reverse of the floor above: the slot at column 2, row
    // 5 is cells[2][5] but character 2 of floor[5].
    for (int col = 0; col < g.gridCols; ++col) {
        out << (col > 0 ? "," : "") << '[';
        for (int row = 0; row < g.gridRows; ++row) {
            const Cell& c = g.cell(col, row);
            out << (row > 0 ? "," : "") << "{\"item\":" << int{c.item}
                << ",\"isBonus\":" << int{c.isBonus} << ",\"x\":" << c.x << ",\"y\":" << c.y
                << ",\"falling\":" << int{c.falling} << ",\"swapState\":" << int{c.swapState}
                << ",\"explodeStep\":" << int{c.explodeStep} << ",\"selected\":" << int{c.selected}
                << ",\"visible\":" << int{c.visible} << "}";
        }
        out << ']';
    }
    out << "],\"hintCol\":" << g.hintCol << ",\"hintRow\":" << g.hintRow
        << ",\"idleFrames\":" << g.idleFrames << ",\"shuffling\":" << int{g.shuffling}
        << ",\"paused\":" << int{g.paused} << ",\"BackMenuState\":" << g.BackMenuState
        << ",\"inputEnabled\":" << int{g.inputEnabled}
        << ",\"startPending\":" << int{g.startPending} << ",\"fadeInAlpha\":" << int{g.fadeInAlpha}
        << ",\"playTime\":" << g.playTime << ",\"finished\":" << int{g.finished}
        << ",\"levelComplete\":" << int{g.levelComplete} << ",\"quitToMenu\":" << int{g.quitToMenu}
        << ",\"itemSet\":\"" << g.itemSet << '"' << ",\"settleDelay\":" << g.settleDelay
        << ",\"soundOn\":" << int{g.soundOn}
        << ",\"popups\":" << (g.points ? g.points->popups().size() : 0)
        << ",\"finalPoints\":" << g.finalPoints << ",\"cursor\":{\"col\":" << g.cursorCol
        << ",\"row\":" << g.cursorRow << ",\"shown\":" << int{g.cursorShown} << "},\"nameEntry\":";
    // An entry that exists but has not started reads as null, the same as no entry.
    if (g.nameEntry && g.nameEntry->started()) {
        out << "{\"active\":" << int{g.nameEntry->active()}
            << ",\"finished\":" << int{g.nameEntry->finished()} << ",\"name\":\""
            << g.nameEntry->enteredName() << "\"}";
    } else {
        out << "null";
    }
    out << '}';
    return out.str();
}

}  // namespace zindara
