// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Clock.h"

namespace zindara {

// The game's millisecond clock on SDL's tick counter.
class SdlClock : public Clock {
  public:
    std::uint32_t millis() override;
    void sleep(std::uint32_t ms) override;
};

}  // namespace zindara
