// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace zindara {

// Monotonic millisecond clock. The game reads time only through this, so tests and the replay
// tool can run it on a virtual clock.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::uint32_t millis() = 0;
    virtual void sleep(std::uint32_t ms) = 0;
};

// Advances only when somebody sleeps on it (or a test moves it), which makes runs repeatable.
class VirtualClock : public Clock {
  public:
    explicit VirtualClock(std::uint32_t start = 0) : now_(start) {}
    std::uint32_t millis() override { return now_; }
    void sleep(std::uint32_t ms) override { now_ += ms; }
    void advance(std::uint32_t ms) { now_ += ms; }

  private:
    std::uint32_t now_;
};

}  // namespace zindara
