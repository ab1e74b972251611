#include "frontend/FrontEnd.h"

namespace zindara {

FrontEnd::FrontEnd(Rasterizer&, int, SettingsFile&, SoundKit&) {}
FrontEnd::~FrontEnd() = default;

void FrontEnd::updateAndDraw(Rasterizer& rasterizer) {
    ++tick;
    rasterizer.fillRect(Rect{0, 0, 240, 320}, rgb565(200, 170, 110));
}

void FrontEnd::onStylusDown(int, int) {}
void FrontEnd::onStylusUp(int, int) {}

}  // namespace zindara
