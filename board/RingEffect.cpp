// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/RingEffect.h"

#include <algorithm>
#include <iterator>

namespace zindara {

// Draws rings that close in on a point, one step for each drawRings call. addRing starts a ring at
// radius 50, and drawRings draws it, takes 7 off the radius and unlinks it once the radius is no
// longer positive, keeping the previous node at hand because a singly linked list can erase only
// after a node.
RingEffect::RingEffect(Rasterizer&) {
    for (std::size_t i = 0; i < colors_.size(); ++i) {
        colors_[i] = rgb565(255, 255, static_cast<std::uint8_t>(255 - 4 * i));
    }
}

std::size_t RingEffect::ringCount() const {
    return static_cast<std::size_t>(std::distance(rings_.begin(), rings_.end()));
}

void RingEffect::addRing(int x, int y) {
    rings_.push_front(Ring{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 50, 0});
}

void RingEffect::drawRings(Rasterizer& rasterizer) {
    auto previous = rings_.before_begin();
    for (auto it = rings_.begin(); it != rings_.end();) {
        Ring& ring = *it;
        // A ring lives eight frames, so its index stops at 49; the min only guards the table.
        Pixel color = colors_[std::min<std::size_t>(ring.colorIndex, colors_.size() - 1)];
        // Faint outer outlines come first: k = 15 has alpha 15 at radius + 30, and k = 0 is opaque
        // at the radius itself.
        for (int k = 15; k >= 0; --k) {
            rasterizer.setBlending(255 - 16 * k);
            rasterizer.drawCircle(ring.x, ring.y, ring.radius + 2 * k, color);
        }
        rasterizer.setBlending(255);
        ring.radius = static_cast<std::int16_t>(ring.radius - 7);
        ring.colorIndex = static_cast<std::uint8_t>(ring.colorIndex + 7);
        if (ring.radius <= 0) {
            it = rings_.erase_after(previous);
        } else {
            previous = it++;
        }
    }
}

}  // namespace zindara
