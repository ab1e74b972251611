// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/MenuButtonSet.h"

#include <utility>

namespace zindara {

// Cuts animated buttons from one strip, finds where they can be hit and turns press and release
// into handler calls. add stores a button, and setVisible or find measures it once. press marks
// the button under the point; release reports a click only if the point is still on that button,
// then clears all marks. A set without a strip never gets a button, so the measuring code can use
// the strip unchecked.
HitRect buttonHitRect(const Surface& strip, int row, int rowHeight, int frameWidth, Pixel colorKey,
                      int x, int y) {
    // Starting values lie outside any real extent so the first opaque pixel replaces them. With x
    // = 10, y = 200, opaque columns 4 to 90 and lowest offset 45, the result is 14 to 100 across
    // and 220 to 245 down.
    int minColumn = 999;
    int maxColumn = 0;
    int maxOffset = 0;
    const int bandTop = row * rowHeight;
    for (int column = 0; column < frameWidth; ++column) {
        for (int offset = 0; offset < rowHeight; ++offset) {
            if (strip.pixel(column, bandTop + offset) == colorKey) {
                continue;
            }
            if (column < minColumn) {
                minColumn = column;
            }
            if (column > maxColumn) {
                maxColumn = column;
            }
            if (offset > maxOffset) {
                maxOffset = offset;
            }
        }
    }
    // An empty frame leaves left > right, which nothing can hit.
    return HitRect{x + minColumn, x + maxColumn, y + 20, y + maxOffset};
}

MenuButtonSet::MenuButtonSet(Rasterizer& target, std::unique_ptr<Surface> strip, int rowHeight,
                             int frameWidth, Pixel colorKey, Handler onClick, Handler onPress)
    : target_(target),
      strip_(std::move(strip)),
      rowHeight_(rowHeight),
      frameWidth_(frameWidth),
      colorKey_(colorKey),
      onClick_(std::move(onClick)),
      onPress_(std::move(onPress)) {
    if (strip_ && frameWidth_ > 0) {
        strip_->setColorKey(colorKey_);
        // Whole frames only: a strip 500 wide with frames of 120 gives 4, and the rest is not
        // shown.
        framesPerRow_ = strip_->width() / frameWidth_;
    }
}

MenuButtonSet::~MenuButtonSet() = default;

void MenuButtonSet::add(int id, int row, int x, int y) {
    if (!strip_) {
        return;
    }
    MenuButton button;
    button.x = x;
    button.y = y;
    button.id = static_cast<std::uint8_t>(id);
    button.row = static_cast<std::uint8_t>(row);
    // Front insertion lets a later button win where two overlap. It also shifts the others, so a
    // pointer from find does not outlive an add.
    buttons_.insert(buttons_.begin(), button);
}

// Only the normal row's first frame is measured, so the hit area stays the same while the button
// animates or is held.
void MenuButtonSet::measure(MenuButton& button) const {
    if (button.measured) {
        return;
    }
    const HitRect hit =
        buttonHitRect(*strip_, button.row, rowHeight_, frameWidth_, colorKey_, button.x, button.y);
    button.hitLeft = hit.left;
    button.hitRight = hit.right;
    button.hitTop = hit.top;
    button.hitBottom = hit.bottom;
    button.measured = 1;
}

void MenuButtonSet::setVisible(int id, bool visible) {
    for (MenuButton& button : buttons_) {
        if (button.id == id) {
            button.visible = visible ? 1 : 0;
            if (visible) {
                measure(button);
            }
            return;
        }
    }
}

const MenuButton* MenuButtonSet::find(int id) const {
    for (MenuButton& button : buttons_) {
        if (button.id == id) {
            measure(button);
            return &button;
        }
    }
    return nullptr;
}

void MenuButtonSet::draw() {
    if (!strip_) {
        return;
    }
    for (MenuButton& button : buttons_) {
        if (!button.visible) {
            continue;
        }
        // The pressed look is the next row down, so the row after a button's own must be kept for
        // it.
        const int band = button.row + button.pressed;
        const Rect source{button.frame * frameWidth_, band * rowHeight_,
                          (button.frame + 1) * frameWidth_, (band + 1) * rowHeight_};
        target_.blit(button.x, button.y, *strip_, &source);
        ++button.frame;
        if (button.frame >= framesPerRow_) {
            button.frame = 0;
        }
    }
}

void MenuButtonSet::press(int x, int y) {
    for (MenuButton& button : buttons_) {
        if (button.visible && button.contains(x, y)) {
            // Copied so the handler gets a plain number; the loop ends after the call and does not
            // touch the vector again, whatever the handler did to it.
            const int id = button.id;
            button.pressed = 1;
            if (onPress_) {
                onPress_(id);
            }
            return;
        }
    }
}

void MenuButtonSet::release(int x, int y) {
    int clicked = -1;
    for (const MenuButton& button : buttons_) {
        if (button.pressed) {
            // Visibility is tested again because the button may have been hidden while held, which
            // cancels the click.
            if (button.visible && button.contains(x, y)) {
                clicked = button.id;
            }
            break;
        }
    }
    // The handler may hide buttons or move the owner on; the flags are cleared afterwards all the
    // same, so nothing it does can leave a button held.
    if (clicked >= 0 && onClick_) {
        onClick_(clicked);
    }
    for (MenuButton& button : buttons_) {
        button.pressed = 0;
    }
}

}  // namespace zindara
