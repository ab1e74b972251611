// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace zindara {

class PuzzleApp;

// The replay tool's `dump`: the shell's state with the active screen's, as one line of JSON.
std::string stateToJson(const PuzzleApp& app, std::uint64_t frame, bool quit);

}  // namespace zindara
