// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

#include "platform/Pixel.h"

namespace zindara {

// The answers of the back-to-menu sign, in the screen's order: YES at its lower left, NO at its
// lower right.
enum class BackMenuAnswer : std::uint8_t { Yes, No };

// Where an answer takes a tap (right and bottom exclusive, so both drawn edges count).
Rect backMenuAnswerArea(BackMenuAnswer answer);

// The answer under a tap, if any.
std::optional<BackMenuAnswer> backMenuAnswerAt(int x, int y);

// The keyboard's highlight on the sign: shown when a key or button opened it or an arrow moved
// it, hidden by a tap. It starts on YES, the first answer in the screen's order, so Enter on a sign
// whose highlight has not moved answers YES, as Y does.
struct BackMenuHighlight {
    BackMenuAnswer answer = BackMenuAnswer::Yes;
    std::uint8_t shown = 0;
};

}  // namespace zindara
