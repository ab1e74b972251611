#pragma once

#include <cstdint>

#include "platform/Rasterizer.h"
#include "platform/SoundKit.h"

namespace zindara {

class SettingsFile;

// The screen shown whenever no game runs. (Stand-in until the front end lands.)
class FrontEnd {
public:
    FrontEnd(Rasterizer& rasterizer, int returningFromGame, SettingsFile& settings,
             SoundKit& soundKit);
    virtual ~FrontEnd();
    FrontEnd(const FrontEnd&) = delete;
    FrontEnd& operator=(const FrontEnd&) = delete;

    void updateAndDraw(Rasterizer& rasterizer);
    void onStylusDown(int x, int y);
    void onStylusUp(int x, int y);

    // Set by the front end, never cleared; read by the shell.
    std::uint8_t startGameRequested = 0;
    std::uint8_t practiceModeChosen = 0;
    std::uint8_t quitRequested = 0;
    int tick = 0;
};

}  // namespace zindara
