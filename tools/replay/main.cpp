// SPDX-License-Identifier: GPL-3.0-or-later
// zindara-replay: runs the game without a window, driven by commands on standard input.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "app/CommandLine.h"
#include "platform/headless/RecordingSoundKit.h"
#include "tools/replay/Replay.h"

namespace {

// A sound log that stopped taking lines (a full disk) makes the run a failure, not a short log.
bool soundLogFailed(const std::ofstream& log, const std::string& path) {
    if (log.good()) {
        return false;
    }
    std::cerr << "zindara-replay: cannot write the sound log '" << path << "'"
              << (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string()) << '\n';
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    zindara::ReplayOptions options;
    std::string error;
    if (!zindara::parseReplayOptions(argc, argv, options, error)) {
        std::cerr << "zindara-replay: " << error << '\n';
        return 2;
    }
    if (options.language.empty()) {
        options.language = zindara::environmentLanguage();
    }
    zindara::RecordingSoundKit soundKit;
    soundKit.useEmbeddedResources(true);  // a sound the game lacks fails to load, as in the game
    soundKit.useEmbeddedLengths(true);    // and one-shot sounds end when their samples do
    std::ofstream soundLog;
    if (!options.soundLogPath.empty()) {
        soundLog.open(options.soundLogPath);
        if (!soundLog) {
            std::cerr << "zindara-replay: cannot write the sound log '" << options.soundLogPath
                      << "'\n";
            return 2;
        }
        soundKit.setLogSink([&soundLog](const std::string& line) { soundLog << line << '\n'; });
    }
    zindara::Replay replay(options, soundKit, std::cout);
    std::string line;
    long long number = 0;
    while (!replay.finished() && std::getline(std::cin, line)) {
        ++number;
        if (!replay.execute(line, error)) {
            std::cerr << "zindara-replay: line " << number << ": " << error << '\n';
            return 2;
        }
        if (soundLogFailed(soundLog, options.soundLogPath)) {
            return 2;
        }
    }
    replay.quit();
    errno = 0;
    if (soundLog.is_open()) {
        soundLog.close();
        if (soundLogFailed(soundLog, options.soundLogPath)) {
            return 2;
        }
    }
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "zindara-replay: cannot write to standard output"
                  << (errno != 0 ? std::string(": ") + std::strerror(errno) : "") << '\n';
        return 2;
    }
    return 0;
}
