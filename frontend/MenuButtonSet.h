// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Pixel.h"
#include "platform/Rasterizer.h"
#include "platform/Surface.h"

namespace zindara {

// One image button cut from the strip. The hit rectangle is inclusive on every edge; it is worked
// out when the button is first shown or found, since it needs the strip's pixels, which a lazy
// picture decodes only then (the title's strip takes about 20 ms, before its first picture).
struct MenuButton {
    int x = 0;
    int y = 0;
    int hitLeft = 0;
    int hitRight = 0;
    int hitTop = 0;
    int hitBottom = 0;
    std::uint8_t id = 0;
    std::uint8_t row = 0;
    std::uint8_t visible = 0;
    std::uint8_t frame = 0;
    std::uint8_t pressed = 0;
    std::uint8_t measured = 0;

    bool contains(int px, int py) const {
        return px >= hitLeft && px <= hitRight && py >= hitTop && py <= hitBottom;
    }
};

// Where a button at (x, y) on `row` of the strip can be hit: the opaque extent of the row's
// first frame, but never its upper 20 pixels (the flames above the caption are not the button).
struct HitRect {
    int left;
    int right;
    int top;
    int bottom;
};
HitRect buttonHitRect(const Surface& strip, int row, int rowHeight, int frameWidth, Pixel colorKey,
                      int x, int y);

// Animated image buttons cut from one strip picture: row r is a caption's normal look, row r + 1
// its pressed look, each row holding the animation frames side by side.
class MenuButtonSet {
  public:
    using Handler = std::function<void(int id)>;

    // A null strip gives a set that holds no buttons.
    MenuButtonSet(Rasterizer& target, std::unique_ptr<Surface> strip, int rowHeight, int frameWidth,
                  Pixel colorKey, Handler onClick, Handler onPress);
    virtual ~MenuButtonSet();
    MenuButtonSet(const MenuButtonSet&) = delete;
    MenuButtonSet& operator=(const MenuButtonSet&) = delete;

    void add(int id, int row, int x, int y);
    void setVisible(int id, bool visible);
    void draw();
    void press(int x, int y);
    void release(int x, int y);

    bool hasStrip() const { return strip_ != nullptr; }
    int framesPerRow() const { return framesPerRow_; }
    // In search order: the button added last comes first. Only the shown ones, and those found
    // before, have their hit rectangles.
    const std::vector<MenuButton>& buttons() const { return buttons_; }
    const MenuButton* find(int id) const;

  private:
    void measure(MenuButton& button) const;

    Rasterizer& target_;
    std::unique_ptr<Surface> strip_;
    int rowHeight_;
    int frameWidth_;
    Pixel colorKey_;
    int framesPerRow_ = 0;
    Handler onClick_;
    Handler onPress_;
    mutable std::vector<MenuButton> buttons_;
};

}  // namespace zindara
