// SPDX-License-Identifier: GPL-3.0-or-later
// Zindara: program entry.
#include <cstdio>
#include <string>

#include "app/CommandLine.h"
#include "app/PuzzleApp.h"
#include "app/WindowSettings.h"
#include "platform/SingleInstance.h"
#include "platform/sdl/SdlFrame.h"
#include "platform/sdl/SdlSoundKit.h"

int main(int argc, char** argv) {
    using namespace zindara;
    const CommandLine command = readCommandLine(argc, argv, stdout, stderr);
    if (!command.run) {
        return command.exitCode;
    }
    // Held until the process ends; a second start asks this one for its window and leaves.
    const std::unique_ptr<SingleInstance> instance = SingleInstance::acquireGameLock();
    if (!instance) {
        return 0;
    }
    SdlSoundKit soundKit;
    SdlFrame frame(kWindowTitle, soundKit);
    frame.watchInstance(instance.get());
    SettingsFile settings(kSettingsFileName, true);
    settings.SetKey(kSettingsKey);
    frame.setPlacement(loadWindowPlacement(settings));
    frame.whenDisplayLost([&](const char* why) {
        // The game has kept what a close keeps; the window's size goes after it, as on a close.
        storeWindowPlacement(settings, frame.placement());
        std::fprintf(stderr,
                     "Zindara lost its display (%s) and ends; a NORMAL MODE game in play is kept "
                     "for LOAD.\n",
                     why);
    });
    PuzzleApp app(
        frame, AppOptions({}, command.language.empty() ? environmentLanguage() : command.language));
    const int result = frame.run(app);
    if (result == SdlFrame::kEnded) {
        // After the game's own last write, so the two never overlap.
        storeWindowPlacement(settings, frame.placement());
    }
    if (result == SdlFrame::kNoDisplay) {
        std::fprintf(stderr,
                     "Zindara needs a graphical desktop, and no display could be opened (%s).\n",
                     frame.lastError().c_str());
        return 1;
    }
    if (result == SdlFrame::kNoWindow) {
        std::fprintf(stderr, "Zindara could not open its window (%s).\n",
                     frame.lastError().c_str());
        return 1;
    }
    return 0;
}
