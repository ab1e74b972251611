// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <deque>
#include <functional>
#include <utility>

#include "platform/Game.h"

namespace zindara {

// Where the program's resources arrive after its start, holds the game back until what it
// needs is in: no frame runs, and input waits in order, so the game plays the same frames as
// with everything there, only later. `arrived` says whether every stage up to one is in.
class ResourceGate {
  public:
    using Arrived = std::function<bool(int stage)>;
    using Input = std::function<void(Game&)>;

    explicit ResourceGate(Arrived arrived) : arrived_(std::move(arrived)) {}

    // An input event: given to the game at once, or kept until what it may need is in.
    void input(Game& game, Input event);
    // Before a frame: gives the game the kept input it now can take; true when the frame may
    // run, false while it must wait.
    bool frameMayRun(Game& game);
    // Whether the last frameMayRun or input held the game back.
    bool holding() const { return holding_; }
    // The game started again: what it was given before is void.
    void clear();

  private:
    Arrived arrived_;
    std::deque<Input> kept_;
    bool holding_ = false;
};

}  // namespace zindara
