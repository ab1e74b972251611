// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include <getopt.h>

#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/Version.h"
#include "lang/Language.h"

namespace zindara {

namespace {

// Kept apart from the 1 that main returns when no display or window can be opened, so a script can
// tell a mistyped command from a failed start.
constexpr int kBadUsage = 2;

void printUsage(std::FILE* to) {
    // The text ends without a newline so that the language codes follow "Languages:" on the same
    // line; the last fputs ends it.
    std::fputs(
        "Usage: zindara [OPTION]\n"
        "A pirate-themed tile-matching puzzle. Without options it opens the game's window.\n"
        "\n"
        "  -l, --language=LANG  show the game in LANG for this run (otherwise LANGUAGE,\n"
        "                       LC_ALL, LC_MESSAGES or LANG choose)\n"
        "  -h, --help           show this help and exit\n"
        "  -V, --version        show the version and exit\n"
        "\n"
        "Languages:",
        to);
    for (const std::string& code : availableLanguages()) {
        std::fprintf(to, " %s", code.c_str());
    }
    std::fputs("\n", to);
}

std::string_view variable(const char* name) {
    // getenv gives null for an unset variable, and a string_view must not be built from null.
    // Unset and empty therefore look alike to the caller. The view points into the environment
    // itself, so it holds only until that variable is changed.
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

std::string environmentLanguage() {
    const LocaleEnvironment env{variable("LANGUAGE"), variable("LC_ALL"), variable("LC_MESSAGES"),
                                variable("LANG")};
    return chooseDesktopLanguage(env, availableLanguages());
}

CommandLine readCommandLine(int argc, char** argv, std::FILE* out, std::FILE* err) {
    // With a null flag pointer, getopt_long returns the last field, so each long option reaches
    // the same case as its short letter. The all-zero row ends the table.
    static const option kOptions[] = {
        {"help", no_argument, nullptr, 'h'},
        {"language", required_argument, nullptr, 'l'},
        {"version", no_argument, nullptr, 'V'},
        {nullptr, 0, nullptr, 0},
    };
    // getopt keeps its place between calls; zero starts it afresh. Its own messages are ours.
    optind = 0;
    opterr = 0;
    CommandLine command;
    for (;;) {
        // The leading '+' stops at the first word that is not an option, and the ':' after it
        // makes a missing value come back as ':' instead of '?'.
        const int option = getopt_long(argc, argv, "+:hVl:", kOptions, nullptr);
        if (option == -1) {
            break;
        }
        switch (option) {
            case 'h':
                printUsage(out);
                // Options act in order: "-h --bogus" exits with 0, "--bogus -h" with 2.
                return CommandLine{false, 0, {}};
            case 'V':
                std::fprintf(out, "zindara %s\n", kVersionString);
                return CommandLine{false, 0, {}};
            case 'l': {
                const std::vector<std::string> available = availableLanguages();
                // A repeated option replaces the earlier choice, but an unmatched one ends the run
                // at once.
                command.language = matchLanguage(optarg, available);
                if (command.language.empty()) {
                    std::fprintf(err, "zindara: no language '%s'\n", optarg);
                    printUsage(err);
                    return CommandLine{false, kBadUsage, {}};
                }
                break;
            }
            case ':':
                std::fprintf(err, "zindara: option '%s' needs a value\n", argv[optind - 1]);
                printUsage(err);
                return CommandLine{false, kBadUsage, {}};
            default: {
                // A long option has been stepped over; a short one may sit inside a cluster.
                const char* last = optind > 0 ? argv[optind - 1] : "";
                if (last[0] == '-' && last[1] == '-') {
                    std::fprintf(err, "zindara: unknown option '%s'\n", last);
                } else {
                    std::fprintf(err, "zindara: unknown option '-%c'\n", optopt);
                }
                printUsage(err);
                return CommandLine{false, kBadUsage, {}};
            }
        }
    }
    // For "-l de foo", argc is 4 and optind stops at 3, so "foo" is reported.
    if (optind < argc) {
        std::fprintf(err, "zindara: unexpected argument '%s'\n", argv[optind]);
        printUsage(err);
        return CommandLine{false, kBadUsage, {}};
    }
    return command;
}

}  // namespace zindara
