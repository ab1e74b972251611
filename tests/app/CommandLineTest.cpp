// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Version.h"

namespace zindara {
namespace {

// What a stream received, read back after the call.
std::string contents(std::FILE* f) {
    // The stream was just written, so its position is at the end; C also requires a reposition
    // between writing and reading the same stream.
    std::rewind(f);
    std::string text;
    // c stays an int so that EOF differs from every byte value; it is narrowed to char only after
    // the test.
    for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) {
        text.push_back(static_cast<char>(c));
    }
    return text;
}

// Runs each row through readCommandLine with fresh temporary files in place of the standard
// streams, then compares the result's fields and both texts.
TEST(CommandLine, HelpVersionAndBadUsage) {
    struct Case {
        std::vector<std::string> args;
        bool run;
        int exitCode;
        const char* out;  // a part of standard output; empty: nothing at all
        const char* err;  // a part of standard error; empty: nothing at all
        const char* language = "";
    };
    // The rows keep pointers into this string, so it must outlive the table and stay unchanged.
    const std::string version = std::string("zindara ") + kVersionString + "\n";
    // A row checks one part of each stream, which is why -h appears twice. In "-xV" the first bad
    // letter decides, so the valid V prints no version. Language values are matched to a supported
    // one: "de_AT.UTF-8" gives "de", "pt" gives "pt_BR" and "C" gives "en", while "xx" is refused
    // with code 2.
    const Case cases[] = {
        {{}, true, 0, "", ""},
        {{"--help"}, false, 0, "Usage: zindara", ""},
        {{"-h"}, false, 0, "--version", ""},
        {{"--version"}, false, 0, version.c_str(), ""},
        {{"-V"}, false, 0, version.c_str(), ""},
        {{"--bogus"}, false, 2, "", "unknown option '--bogus'\nUsage: zindara"},
        {{"--help=yes"}, false, 2, "", "unknown option '--help=yes'"},
        {{"-x"}, false, 2, "", "unknown option '-x'"},
        {{"-xV"}, false, 2, "", "unknown option '-x'"},
        {{"level3"}, false, 2, "", "unexpected argument 'level3'\nUsage: zindara"},
        {{"-h"}, false, 0, "Languages: en de", ""},
        {{"--language", "de"}, true, 0, "", "", "de"},
        {{"--language=pt_BR"}, true, 0, "", "", "pt_BR"},
        {{"-l", "de_AT.UTF-8"}, true, 0, "", "", "de"},
        {{"--language", "pt"}, true, 0, "", "", "pt_BR"},
        {{"--language", "en_GB"}, true, 0, "", "", "en"},
        {{"--language", "C"}, true, 0, "", "", "en"},
        {{"--language", "xx"}, false, 2, "", "no language 'xx'\nUsage: zindara"},
        {{"--language"}, false, 2, "", "option '--language' needs a value"},
        {{"-l"}, false, 2, "", "option '-l' needs a value"},
        {{"--language", "de", "more"}, false, 2, "", "unexpected argument 'more'"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"zindara"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // These pointers lead into the strings of args, which therefore must not grow or change
        // until the call returns.
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        // Ends the array with a null as a real argv does. It is not counted: for "--language de"
        // args.size() is 3 and argv holds 4 pointers.
        argv.push_back(nullptr);
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        ASSERT_NE(out, nullptr);
        ASSERT_NE(err, nullptr);
        const CommandLine result =
            readCommandLine(static_cast<int>(args.size()), argv.data(), out, err);
        // Labels a failure with the first argument only, so the rows starting with "--language"
        // share one label.
        const std::string what = args.size() > 1 ? args[1] : "(none)";
        EXPECT_EQ(result.run, c.run) << what;
        EXPECT_EQ(result.exitCode, c.exitCode) << what;
        EXPECT_EQ(result.language, c.language) << what;
        const std::string said = contents(out);
        const std::string complained = contents(err);
        // Silence needs its own branch, since find("") succeeds at position 0 in any text and
        // would let unexpected output pass.
        if (c.out[0] == '\0') {
            EXPECT_EQ(said, "") << what;
        } else {
            EXPECT_NE(said.find(c.out), std::string::npos) << what << ": " << said;
        }
        if (c.err[0] == '\0') {
            EXPECT_EQ(complained, "") << what;
        } else {
            EXPECT_NE(complained.find(c.err), std::string::npos) << what << ": " << complained;
        }
        std::fclose(out);
        std::fclose(err);
    }
}

// The game itself leaves before it opens anything, with the code the option asks for.
TEST(CommandLine, TheGameProgramLeavesWithTheCode) {
    // The program must already be built in this folder; if the shell cannot find it, it exits with
    // 127, which matches none of the expected codes.
    const std::string game = std::string(ZINDARA_BINARY_DIR) + "/zindara";
    struct Case {
        const char* args;
        int code;
    };
    for (const Case c : {Case{"--version", 0}, Case{"--help", 0}, Case{"--bogus", 2}}) {
        // system() returns a wait status, not the exit code: on Linux an exit with 2 arrives as
        // 512, and WEXITSTATUS turns it back into 2.
        const int status = std::system((game + " " + c.args + " >/dev/null 2>&1").c_str());
        // The exit code has a meaning only after a normal exit, so a run ended by a signal stops
        // the test here.
        ASSERT_TRUE(WIFEXITED(status)) << c.args;
        EXPECT_EQ(WEXITSTATUS(status), c.code) << c.args;
    }
}

}  // namespace
}  // namespace zindara
