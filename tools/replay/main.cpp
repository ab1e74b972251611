// zindara-replay: runs the game without a window, driven by commands on standard input.
#include <fstream>
#include <iostream>
#include <string>

#include "tools/replay/Replay.h"
#include "tools/replay/SilentSoundKit.h"

int main(int argc, char** argv) {
    zindara::ReplayOptions options;
    std::string error;
    if (!zindara::parseReplayOptions(argc, argv, options, error)) {
        std::cerr << "zindara-replay: " << error << '\n';
        return 2;
    }
    zindara::SilentSoundKit soundKit;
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
