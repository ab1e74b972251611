// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/replay/StateJson.h"

#include <sstream>

#include "app/PuzzleApp.h"
#include "board/BoardJson.h"
#include "frontend/FrontEndJson.h"

namespace zindara {

// Writes the whole state as one JSON object, leaving the front end and the board to their own
// writers. Either pointer may be null, and its key then stays with the value null, so readers find
// the same keys in each dump.
std::string stateToJson(const PuzzleApp& app, std::uint64_t frame, bool quit) {
    std::ostringstream out;
    out << "{\"frame\":" << frame << ",\"mode\":" << app.mode << ",\"language\":\""
        << app.translation().language << "\",\"frontEnd\":";
    if (const FrontEnd* fe = app.frontEnd()) {
        out << frontEndToJson(*fe);
    } else {
        out << "null";
    }
    out << ",\"board\":";
    if (const GameGrid* board = app.board()) {
        out << boardToJson(*board);
    } else {
        out << "null";
    }
    out << ",\"quit\":" << (quit ? "true" : "false") << "}";
    return out.str();
}

}  // namespace zindara
