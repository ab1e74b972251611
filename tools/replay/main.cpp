// SPDX-License-Identifier: GPL-3.0-or-later
// zindara-replay: runs the game without a window, driven by commands on standard input.
#include <fstream>
#include <iostream>
#include <string>

#include "platform/headless/RecordingSoundKit.h"
#include "tools/replay/Replay.h"

int main(int argc, char** argv) {
    zindara::ReplayOptions options;
    std::string error;
    if (!zindara::parseReplayOptions(argc, argv, options, error)) {
        std::cerr << "zindara-replay: " << error << '\n';
        return 2;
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
    }
    replay.quit();
    return 0;
}
