// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/SdlClock.h"

#include <SDL.h>

namespace zindara {

// Passes time and waiting straight to SDL; the 32-bit millisecond count wraps after about 49 days.
std::uint32_t SdlClock::millis() {
    return SDL_GetTicks();
}

void SdlClock::sleep(std::uint32_t ms) {
    SDL_Delay(ms);
}

}  // namespace zindara
