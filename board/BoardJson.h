// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace zindara {

class GameGrid;

// The replay tool's view of a board: one line of JSON.
std::string boardToJson(const GameGrid& grid);

}  // namespace zindara
