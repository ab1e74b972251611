// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ResourceGate.h"

#include <utility>

namespace zindara {

// Keeps input in arrival order: an event runs at once only when nothing is queued ahead of it, and
// otherwise waits for frameMayRun to hand it over.
void ResourceGate::input(Game& game, Input event) {
    if (kept_.empty() && arrived_(game.inputResourceStage())) {
        event(game);
        return;
    }
    kept_.push_back(std::move(event));
    holding_ = true;
}

bool ResourceGate::frameMayRun(Game& game) {
    while (!kept_.empty() && arrived_(game.inputResourceStage())) {
        // Off the queue before it runs, so an event that calls clear does not destroy itself
        // midway.
        const Input event = std::move(kept_.front());
        kept_.pop_front();
        event(game);
    }
    holding_ = !kept_.empty() || !arrived_(game.resourceStage());
    return !holding_;
}

void ResourceGate::clear() {
    kept_.clear();
    holding_ = false;
}

}  // namespace zindara
