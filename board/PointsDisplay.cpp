// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/PointsDisplay.h"

#include <cstdio>

#include "platform/Picture.h"

namespace zindara {

namespace {
// Keeps a running score and a list of drifting "+N" popups, and draws both. The constructor
// measures glyph and digit cells from the loaded pictures. addPoints and addPopup change state
// without drawing; updatePoints then draws each popup, moves it, ages it and drops it when it is
// spent, so popup speed and lifetime follow the number of updatePoints calls.
constexpr int kScorePanelId = 204;
constexpr int kScoreDigitsId = 205;

std::string formatTotal(std::int32_t total) {
    char text[24];
    std::snprintf(text, sizeof text, "%010ld", static_cast<long>(total));
    return std::string(text).substr(0, 10);
}
}  // namespace

PointsDisplay::PointsDisplay(Rasterizer& rasterizer, int fontId, int glyphHeight, Pixel colorKey)
    : font_(loadKeyedPicture(fontId, colorKey)),
      panel_(loadKeyedPicture(kScorePanelId, colorKey)),
      digits_(loadKeyedPicture(kScoreDigitsId, colorKey)),
      glyphHeight_(glyphHeight),
      screenWidth_(rasterizer.backBuffer().width()),
      scoreText_(formatTotal(0)) {
    // The font row has eleven columns, the ten digits and a plus sign, so a picture 231 pixels
    // wide gives glyphs of 21. Without a usable picture the header's defaults stay.
    if (font_ && font_->width() / 11 > 0) {
        glyphWidth_ = font_->width() / 11;
        if (glyphHeight_ > 0) {
            styleCount_ = font_->height() / glyphHeight_;
        }
    }
    if (digits_ && digits_->width() / 10 > 0) {
        digitWidth_ = digits_->width() / 10;
    }
}

void PointsDisplay::addPoints(std::int32_t n) {
    // Added as unsigned because signed overflow is undefined; a sum past the 32-bit range wraps.
    total_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(total_) +
                                       static_cast<std::uint32_t>(n));
    scoreText_ = formatTotal(total_);
}

void PointsDisplay::addPopup(int style, int x, int y, int fade, int dx, int dy, int hold,
                             std::int32_t value) {
    char digits[16];
    const int length = std::snprintf(digits, sizeof digits, "%ld", static_cast<long>(value));
    // The extra glyph is the plus sign: the value 12 at 21 pixels a glyph takes 63, so on a screen
    // 240 wide x is held at 177 or less.
    const int width = (length + 1) * glyphWidth_;
    if (x + width > screenWidth_) {
        x = screenWidth_ - width;
    } else if (x < 0) {
        x = 0;
    }
    Popup p;
    p.style = static_cast<std::uint8_t>(style);
    p.x = static_cast<std::int16_t>(x);
    p.y = static_cast<std::int16_t>(y);
    p.dx = static_cast<std::int8_t>(dx);
    p.dy = static_cast<std::int8_t>(dy);
    p.value = value;
    p.fade = static_cast<std::uint8_t>(fade);
    p.hold = static_cast<std::uint8_t>(hold);
    popups_.push_front(p);
    // The oldest popup not yet marked gives way. It is marked, not erased, so updatePoints still
    // draws it once more and the list can briefly exceed the limit.
    if (popups_.size() > kMaxPopups) {
        for (auto it = popups_.rbegin(); it != popups_.rend(); ++it) {
            if (it->expired == 0) {
                it->expired = 1;
                break;
            }
        }
    }
}

void PointsDisplay::updatePoints(Rasterizer& rasterizer) {
    for (auto it = popups_.begin(); it != popups_.end();) {
        Popup& p = *it;
        int alpha = 255;
        if (p.hold > 0) {
            --p.hold;
        } else {
            // Age also counts the held frames, so the fade does not begin at 255: with fade 5 and
            // hold 30 the first faded frame has alpha 105, and zero comes at age 51.
            alpha = 255 - p.fade * p.age;
            if (alpha < 0) {
                alpha = 0;
            }
            rasterizer.setBlending(alpha);
        }
        if (font_) {
            char text[16];
            std::snprintf(text, sizeof text, "+%ld", static_cast<long>(p.value));
            const int row = p.style < styleCount_ ? p.style : 0;
            for (int i = 0; text[i] != '\0'; ++i) {
                const char c = text[i];
                const int column = c >= '0' && c <= '9' ? c - '0' : (c == '+' ? 10 : 0);
                const Rect src{column * glyphWidth_, row * glyphHeight_, (column + 1) * glyphWidth_,
                               (row + 1) * glyphHeight_};
                rasterizer.blit(p.x + glyphWidth_ * i, p.y, *font_, &src);
            }
        }
        // A popup still in its hold sets no blending itself and relies on this reset, as does the
        // score panel below.
        rasterizer.setBlending(255);
        p.x = static_cast<std::int16_t>(p.x + p.dx);
        p.y = static_cast<std::int16_t>(p.y + p.dy);
        ++p.age;
        if (alpha == 0 || p.expired != 0) {
            it = popups_.erase(it);
        } else {
            ++it;
        }
    }
    if (panel_ && digits_) {
        rasterizer.blit(88, 296, *panel_);
        for (int i = 0; i < 10 && i < static_cast<int>(scoreText_.size()); ++i) {
            const char c = scoreText_[i];
            const int d = c >= '1' && c <= '9' ? c - '0' : 0;
            const Rect src{d * digitWidth_, 0, (d + 1) * digitWidth_, digits_->height()};
            rasterizer.blit(95 + 14 * i, 299, *digits_, &src);
        }
    }
}

}  // namespace zindara
