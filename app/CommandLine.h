// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <string>

namespace zindara {

// What the command line asks for: run the game, or leave at once with an exit code.
struct CommandLine {
    bool run = true;
    int exitCode = 0;
    // --language: the language to show for this run, one of availableLanguages(); empty when
    // the environment chooses.
    std::string language;
};

// Reads the options. --help and --version print to `out` and leave with 0; an unknown option, a
// language the game does not have, or any argument prints the reason and the usage to `err` and
// leaves with 2.
CommandLine readCommandLine(int argc, char** argv, std::FILE* out, std::FILE* err);

// The language the process's locale variables ask for (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), as
// chooseDesktopLanguage reads them: what a run without --language shows.
std::string environmentLanguage();

}  // namespace zindara
