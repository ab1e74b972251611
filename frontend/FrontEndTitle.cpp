// SPDX-License-Identifier: GPL-3.0-or-later
// The opening: splash, sunset sea, the title burning in, the pirate, the fade to the menu page,
// and the seagull that crosses every screen from the title on.
#include "frontend/FrontEnd.h"
#include "frontend/ScreenDraw.h"
#include "frontend/Timeline.h"
#include "platform/Random.h"

namespace zindara {

namespace {

// Draws the background of the front end for one tick and moves the seagull. backgroundStep picks
// what to paint from the tick's phase and hands the burning title and the pirate to titleBurnIn
// and pirateStep. Fades are computed from the tick, but the sea, flames, pirate and gull run on
// member counters that move once per call, so a repeated call speeds them up. seagullStep works
// apart from the phases and calls launchSeagull when a flight ends.
constexpr int kPirateX = 150;
constexpr int kPirateY = 220;
constexpr int kPirateFrameSize = 91;
constexpr int kCryEvery = 20;  // frames of flight between the seagull's chances to cry

}  // namespace

// Samples every fifth pixel row (0, 5, ... 315) for its first and last column that is not the
// colour key. Zero means "none yet", which is why the scan starts at column 1. The edges are
// stored in 8 bits, so columns must stay below 256.
TitleEdges computeTitleEdges(const Surface& title, int screenWidth, Pixel colorKey) {
    TitleEdges edges;
    for (int r = 0; r < 64; ++r) {
        for (int x = 1; x < screenWidth; ++x) {
            if (title.pixel(x, 5 * r) == colorKey) {
                continue;
            }
            if (edges.left[r] == 0) {
                edges.left[r] = static_cast<std::uint8_t>(x);
            } else {
                edges.right[r] = static_cast<std::uint8_t>(x);
            }
        }
    }
    return edges;
}

void FrontEnd::backgroundStep(Rasterizer& r) {
    if (within(Phase::kSplashIn, tick)) {
        blitAt(r, 0, 0, splash_.get(), 255);
        fillScreenBlack(r, 255 - 5 * (since(Phase::kSplashIn, tick) + 1));
        return;
    }
    if (within(Phase::kSplashShown, tick)) {
        return;  // the back buffer keeps the splash
    }
    if (within(Phase::kSplashOut, tick)) {
        blitAt(r, 0, 0, splash_.get(), 255);
        fillScreenBlack(r, 5 * (since(Phase::kSplashOut, tick) + 1));
        return;
    }
    // Ticks before the sea that no splash phase claims leave the back buffer as it is.
    if (tick < firstTick(Phase::kSeaIn)) {
        return;
    }
    // The sea repaints the whole background, so whatever lies over it must be drawn again on each
    // tick. A tick that matches no branch below shows the sea alone.
    blitAt(r, 0, 0, sunset_[sunsetFrame_].get(), 255);
    if (++sunsetFrame_ >= sunset_.size()) {
        sunsetFrame_ = 0;
    }
    if (within(Phase::kSeaIn, tick)) {
        fillScreenBlack(r, 255 - 5 * since(Phase::kSeaIn, tick));
    } else if (within(Phase::kBurnIn, tick)) {
        titleBurnIn(r);
    } else if (tick >= firstTick(Phase::kPirateIn) && tick < firstTick(Phase::kTitleOut)) {
        blitAt(r, 0, 0, page_.get(), 255);
        if (within(Phase::kPirateIn, tick)) {
            const Rect frame0{0, 0, kPirateFrameSize, kPirateFrameSize};
            blitAt(r, kPirateX, kPirateY, pirate_.get(), 5 * (since(Phase::kPirateIn, tick) + 1),
                   &frame0);
        } else {
            pirateStep(r);
        }
    } else if (within(Phase::kTitleOut, tick)) {
        // Falls by 15 a tick: 241, 226, 211. The page-in branch climbs from 15 the same way, over
        // the same page_.
        blitAt(r, 0, 0, page_.get(), 241 - 15 * since(Phase::kTitleOut, tick));
    } else if (within(Phase::kPageIn, tick)) {
        blitAt(r, 0, 0, page_.get(), 15 * (since(Phase::kPageIn, tick) + 1));
    } else if (tick >= firstTick(Phase::kMenuArrives)) {
        blitAt(r, 0, 0, page_.get(), 255);
    }
}

void FrontEnd::titleBurnIn(Rasterizer& r) {
    // Counts steps of 5 pixels: at 10 the title shows down to y 50 and the flames cover y 30 to
    // 50, stretched between the edges sampled at y 50.
    ++burnRow_;
    if (page_ && flames_) {
        const Rect uncovered{0, 0, kScreenWidth, 5 * burnRow_};
        r.blit(0, 0, *page_, &uncovered);
        // The edge tables end at index 63, so the last step uncovers the title without flames.
        if (burnRow_ < 64) {
            const Rect flameRow{0, 20 * flameRow_, flames_->width(), 20 * flameRow_ + 20};
            const TitleEdges& edges = titleEdges();
            const Rect band{edges.left[burnRow_], 5 * (burnRow_ - 4), edges.right[burnRow_],
                            5 * burnRow_};
            r.blitStretched(band, *flames_, &flameRow);
        }
    }
    if (++flameRow_ >= 4) {
        flameRow_ = 0;
    }
}

void FrontEnd::pirateStep(Rasterizer& r) {
    if (pirateIdle_ > 0) {
        --pirateIdle_;
    } else {
        // Each frame lasts four calls: three raise the sub-tick and the fourth changes the frame,
        // which starts a sound on frames 1 and 4 just once.
        if (pirateSubTick_ < 3) {
            ++pirateSubTick_;
        } else {
            ++pirateFrame_;
            if (pirateFrame_ == 1) {
                play(kPirateFrame1);
            } else if (pirateFrame_ == 4) {
                play(kPirateFrame4);
            }
            pirateSubTick_ = 0;
        }
        // Frame 12 is never drawn: it wraps to 0, which then stands still for 255 calls.
        if (pirateFrame_ == 12) {
            pirateFrame_ = 0;
            pirateIdle_ = 255;
        }
    }
    if (pirate_) {
        const Rect frame{kPirateFrameSize * pirateFrame_, 0, kPirateFrameSize * (pirateFrame_ + 1),
                         kPirateFrameSize};
        r.blit(kPirateX, kPirateY, *pirate_, &frame);
    }
}

// Sets a new start, speed and drift but leaves flying and the wing frame alone, so a relaunched
// gull keeps flapping in step.
void FrontEnd::launchSeagull() {
    const int side = randomRange(0, 2);
    if (side == 1) {
        seagull_.x = -randomRange(200, 400);
        seagull_.dx = randomRange(1, 4);
    } else {
        seagull_.x = randomRange(200, 400);
        seagull_.dx = -randomRange(1, 4);
    }
    seagull_.y = randomRange(0, kScreenHeight);
    // Always one pixel a frame, drifting towards the middle.
    seagull_.dy = seagull_.y > kScreenHeight / 2 ? -randomRange(1, 2) : randomRange(1, 2);
    seagull_.tick = 0;
}

void FrontEnd::seagullStep(Rasterizer& r) {
    if (!seagull_.flying || !seagullPicture_) {
        return;
    }
    ++seagull_.tick;
    if (seagull_.tick % kCryEvery == 0 && randomRange(0, 3) == 1) {
        playRandomCry();
    }
    seagull_.x += seagull_.dx;
    seagull_.y += seagull_.dy;
    // The strip's upper row serves flight to the right, the lower row flight to the left.
    const int row = seagull_.dx >= 0 ? 0 : 1;
    const Rect frame{Seagull::kSize * seagull_.frame, Seagull::kSize * row,
                     Seagull::kSize * seagull_.frame + Seagull::kSize,
                     Seagull::kSize * row + Seagull::kSize};
    r.blit(seagull_.x, seagull_.y, *seagullPicture_, &frame);
    if (++seagull_.frame >= 8) {
        seagull_.frame = 0;
    }
    // Only the side the gull flies towards ends the flight; without the test of dx, one starting
    // far out on the left could count as gone at once.
    if ((seagull_.dx > 0 && seagull_.x > kScreenWidth + Seagull::kSize) ||
        (seagull_.dx < 0 && seagull_.x < -Seagull::kSize)) {
        launchSeagull();
    }
}

}  // namespace zindara
