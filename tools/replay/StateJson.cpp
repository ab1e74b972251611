#include "tools/replay/StateJson.h"

#include <sstream>

#include "app/PuzzleApp.h"

#if __has_include("board/BoardJson.h")
#include "board/BoardJson.h"
#define ZINDARA_HAVE_BOARD_JSON 1
#endif
#if __has_include("frontend/FrontEndJson.h")
#include "frontend/FrontEndJson.h"
#define ZINDARA_HAVE_FRONTEND_JSON 1
#endif

namespace zindara {

std::string stateToJson(const PuzzleApp& app, std::uint64_t frame, bool quit) {
    std::ostringstream out;
    out << "{\"frame\":" << frame << ",\"mode\":" << app.mode << ",\"frontEnd\":";
    if (const FrontEnd* fe = app.frontEnd()) {
#ifdef ZINDARA_HAVE_FRONTEND_JSON
        out << frontEndToJson(*fe);
#else
        out << "{\"tick\":" << fe->tick << ",\"startGameRequested\":" << int{fe->startGameRequested}
            << ",\"practiceModeChosen\":" << int{fe->practiceModeChosen}
            << ",\"quitRequested\":" << int{fe->quitRequested} << "}";
#endif
    } else {
        out << "null";
    }
    out << ",\"board\":";
    if (const GameGrid* board = app.board()) {
#ifdef ZINDARA_HAVE_BOARD_JSON
        out << boardToJson(*board);
#else
        out << "{\"level\":" << board->level << ",\"timed\":" << int{board->timed}
            << ",\"incSteps\":" << int{board->incSteps} << ",\"maxTime\":" << board->maxTime
            << ",\"comboMax\":" << board->comboMax << ",\"finished\":" << int{board->finished}
            << ",\"levelComplete\":" << int{board->levelComplete}
            << ",\"quitToMenu\":" << int{board->quitToMenu} << "}";
#endif
    } else {
        out << "null";
    }
    out << ",\"quit\":" << (quit ? "true" : "false") << "}";
    return out.str();
}

}  // namespace zindara
