// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>

namespace zindara {

// What the command line asks for: run the game, or leave at once with an exit code.
struct CommandLine {
    bool run = true;
    int exitCode = 0;
};

// Reads the options. --help and --version print to `out` and leave with 0; an unknown option or
// any argument prints the reason and the usage to `err` and leaves with 2.
CommandLine readCommandLine(int argc, char** argv, std::FILE* out, std::FILE* err);

}  // namespace zindara
